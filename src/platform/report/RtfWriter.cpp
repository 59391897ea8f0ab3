#include "platform/report/ReportExport.h"
