#pragma once

#include <string>

#include "archive/PersonnelDatabase.h"

struct Session;

// The address an operation-log entry records: the one the login window took when it
// started, or the one asked of the machine at the moment of the entry.
enum class LoggedIp { TakenAtLogin, AskedNow };

// An entry of `kind` about `subject`, signed by the operator of this moment and dated
// with the session's time (when the main window opened), not the moment of the change.
OperationLogEntry MakeLogEntry(const Session& session, const char* kind, std::string subject,
                               LoggedIp ip);
