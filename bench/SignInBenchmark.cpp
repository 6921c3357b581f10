// Time of the account store's answer to a sign-in: an unknown account must take as long
// to refuse as a wrong password, or the time tells which accounts exist.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "accounts/AccountStore.h"
#include "maintenance/ProgramFolderLayout.h"

namespace {

void BM_CheckSignIn(benchmark::State& state, const std::string& account,
                    const std::string& password, AccountStore::SignInResult expected) {
  QTemporaryDir dir;
  std::string error;
  if (!LayOutProgramFolder(dir.path().toStdString(), error)) qFatal("%s", error.c_str());
  AccountStore store;
  if (!store.Open(dir.path().toStdString() + "/" + AccountStore::kFileName)) qFatal("no store");
  for (auto _ : state) {
    if (store.CheckSignIn(account, password) != expected) state.SkipWithError("wrong answer");
  }
}

using Result = AccountStore::SignInResult;
BENCHMARK_CAPTURE(BM_CheckSignIn, UnknownAccount, "nobody", "715", Result::NoMatch)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CheckSignIn, WrongPassword, "admin", "716", Result::NoMatch)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CheckSignIn, RightPassword, "admin", "715", Result::SignedIn)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
