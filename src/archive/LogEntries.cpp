/*
 * Builds an operation-log entry from the session's signed-in operator and time, taking the address
 * from the session or asking the machine now.
 */
#include "archive/LogEntries.h"

#include "app/Session.h"
#include "platform/LocalIp.h"

OperationLogEntry MakeLogEntry(const Session& session, const char* kind, std::string subject,
                               LoggedIp ip) {
  return {kind, session.SignedInUser(),
          ip == LoggedIp::AskedNow ? LocalIpAddress() : session.localIp, std::move(subject),
          session.sessionTime};
}
