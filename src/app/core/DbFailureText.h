#pragma once
// The login's report of a database it cannot use: the usual connection
// message, then what is wrong with data/local.db, where the file is, and
// where a copy of the day's data may be found.
#include "platform/core/DatabaseCheck.h"
#include <QString>

QString DatabaseFailureText(db::FileProblem problem);

// The connection message alone, as the login shows it.
extern const char *const ConnectFailureText;
