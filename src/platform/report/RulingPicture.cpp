#include "platform/report/RulingPicture.h"
namespace report {
QImage RulingPicture(Ruling) { return {}; }
} // namespace report
