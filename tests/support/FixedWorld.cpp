/*
 * Points the program's date, address and exit hooks at this object's members while it lives, and
 * resets them when it goes.
 */
#include "support/FixedWorld.h"

#include "platform/Clock.h"
#include "platform/LocalIp.h"
#include "platform/ProgramExit.h"
#include "support/TestDefaults.h"

FixedWorld::FixedWorld() {
  SetCurrentDateTextSource([this] { return date; });
  SetLocalIpSource([this] { return ip; });
  SetProgramExitHandler([this](int code) { exitCodes.push_back(code); });
}

FixedWorld::~FixedWorld() {
  SetCurrentDateTextSource({});
  SetLocalIpSource({});
  InstallTestExitHandler();
}
