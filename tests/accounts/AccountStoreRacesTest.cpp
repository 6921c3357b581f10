// Changes of the account store made by several processes at once: each one acts on the
// account it names, whatever the others did to the store meanwhile.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "accounts/AccountStore.h"
#include "accounts/PasswordHasher.h"
#include "platform/TableFile.h"
#include "support/AccountStoreFiles.h"
#include "support/TempProgramFolder.h"

namespace {

// Runs `work` in a child process; its result is the child's exit code.
pid_t StartChild(const std::function<int()>& work) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(work());
  return child;
}

// The exit code of a child that ended normally, else -1.
int ExitCodeOf(pid_t child) {
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Another program deleting an account by its name, as the table's own operations do it.
bool DeleteByName(const std::filesystem::path& file, const std::string& account) {
  TableFile table;
  return table.Open(file) && table.Find([&](TableFile& t) {
    return !t.IsDeleted() && t.ReadField(AccountStore::kAccountField) == account;
  }) && table.DeleteRecord() && table.PurgeDeleted();
}

// Hashes as the real hasher does, but the first hash waits until another process has done
// its work: the other process's change falls exactly into the time a hash takes.
class HasherThatLetsAnotherProcessIn : public SodiumPasswordHasher {
 public:
  // `work` runs in a child process while the first hash is under way.
  explicit HasherThatLetsAnotherProcessIn(const std::function<bool()>& work) {
    if (::pipe(start_) != 0 || ::pipe(done_) != 0) return;
    child_ = StartChild([&] {
      char go = 0;
      if (::read(start_[0], &go, 1) != 1) return 2;
      const bool worked = work();
      return ::write(done_[1], "x", 1) == 1 && worked ? 0 : 3;
    });
    ::close(start_[0]);
    ::close(done_[1]);
    PasswordHasher::Install(this);
  }
  ~HasherThatLetsAnotherProcessIn() override {
    PasswordHasher::Install(nullptr);
    ::close(start_[1]);  // a child never let in ends here
    ::close(done_[0]);
    if (child_ > 0) ExitCodeOf(child_);
  }

  std::string Hash(const std::string& password) override {
    if (!letIn_) {
      letIn_ = true;
      char done = 0;
      childWorked_ = ::write(start_[1], "g", 1) == 1 && ::read(done_[0], &done, 1) == 1;
    }
    return SodiumPasswordHasher::Hash(password);
  }

  bool ChildWorked() const { return childWorked_; }

 private:
  int start_[2] = {-1, -1};
  int done_[2] = {-1, -1};
  pid_t child_ = -1;
  bool letIn_ = false;
  bool childWorked_ = false;
};

class AccountStoreRacesTest : public ::testing::Test {
 protected:
  std::filesystem::path File() const { return folder_ / "zh.edb"; }

  std::vector<std::string> NamesOnDisk() const {
    std::vector<std::string> names;
    for (const AccountOnDisk& account : AccountsOnDisk(File())) {
      if (!account.deleted) names.push_back(account.account);
    }
    return names;
  }

  TempProgramFolder folder_;
};

// The accounts window lists boss as record 3; while the new password is hashed, another
// program deletes clerk and guest moves up to record 3.
TEST_F(AccountStoreRacesTest, APasswordChangeReachesItsAccountAlthoughAnotherWasDeletedMeanwhile) {
  WriteAccountStore(File(), {{"admin", "715", "admin"},
                             {"clerk", "pw", ""},
                             {"boss", "top", ""},
                             {"guest", "g", ""}});
  AccountStore store;
  ASSERT_TRUE(store.Open(File()));
  {
    HasherThatLetsAnotherProcessIn deleter([&] { return DeleteByName(File(), "clerk"); });
    EXPECT_TRUE(store.ChangePassword("boss", "new"));
    ASSERT_TRUE(deleter.ChildWorked());
  }
  EXPECT_EQ(NamesOnDisk(), (std::vector<std::string>{"admin", "boss", "guest"}));
  EXPECT_TRUE(SignsIn(File(), "boss", "new"));
  EXPECT_TRUE(SignsIn(File(), "guest", "g")) << "guest's password was not touched";
  EXPECT_FALSE(SignsIn(File(), "guest", "new"));
  EXPECT_TRUE(SignsIn(File(), "admin", "715"));
}

// A plain password from elsewhere is replaced by its hash at sign-in; another program
// deletes the first account while that hash is made.
TEST_F(AccountStoreRacesTest, ASignInUpgradeHashesTheSignedInAccountAlthoughAnotherWasDeleted) {
  WriteAccountStore(File(), {{"old", "o", "old"}, {"clerk", "pw", ""}, {"boss", "top", ""}});
  AccountStore store;
  ASSERT_TRUE(store.Open(File()));
  {
    HasherThatLetsAnotherProcessIn deleter([&] { return DeleteByName(File(), "old"); });
    EXPECT_EQ(store.CheckSignIn("clerk", "pw"), AccountStore::SignInResult::SignedIn);
    ASSERT_TRUE(deleter.ChildWorked());
  }
  const std::vector<AccountOnDisk> accounts = AccountsOnDisk(File());
  ASSERT_EQ(accounts.size(), 2u);
  EXPECT_EQ(accounts[0].account, "clerk");
  EXPECT_TRUE(AccountStore::IsPasswordHash(accounts[0].password));
  EXPECT_EQ(accounts[1].account, "boss");
  EXPECT_EQ(accounts[1].password, "top") << "boss keeps his own password";
  EXPECT_TRUE(SignsIn(File(), "clerk", "pw"));
  EXPECT_FALSE(SignsIn(File(), "boss", "pw"));
}

// A sign-in whose account got a new password while the old one was hashed leaves the new
// password in place.
TEST_F(AccountStoreRacesTest, ASignInUpgradeLeavesAPasswordChangedMeanwhile) {
  WriteAccountStore(File(), {{"admin", "715", "admin"}, {"clerk", "pw", ""}});
  AccountStore store;
  ASSERT_TRUE(store.Open(File()));
  {
    HasherThatLetsAnotherProcessIn changer([&] {
      TableFile table;
      return table.Open(File()) && (table.GoToRecord(2), true) &&
             table.WriteField(AccountStore::kPasswordField, "changed");
    });
    EXPECT_EQ(store.CheckSignIn("clerk", "pw"), AccountStore::SignInResult::SignedIn);
    ASSERT_TRUE(changer.ChildWorked());
  }
  EXPECT_TRUE(SignsIn(File(), "clerk", "changed"));
  EXPECT_FALSE(SignsIn(File(), "clerk", "pw"));
}

// Two processes delete accounts, each its own, one after another as fast as they can; the
// accounts between them are kept. Every deletion must remove the account it names.
TEST_F(AccountStoreRacesTest, DeletionsInTwoProcessesRemoveOnlyTheAccountsTheyName) {
  constexpr int kPerProcess = 100;
  std::vector<StoredAccount> accounts;
  std::vector<std::string> kept;
  for (int i = 0; i < kPerProcess; ++i) {
    accounts.push_back({"p" + std::to_string(i), "pw", ""});
    accounts.push_back({"c" + std::to_string(i), "pw", ""});
    if (i % 10 == 0) {
      kept.push_back("k" + std::to_string(i));
      accounts.push_back({kept.back(), "pw", ""});
    }
  }
  WriteAccountStore(File(), accounts);

  std::vector<pid_t> deleters;
  for (const char* prefix : {"p", "c"}) {
    deleters.push_back(StartChild([&] {
      AccountStore store;
      if (!store.Open(File())) return 2;
      int failed = 0;
      for (int i = 0; i < kPerProcess; ++i) {
        if (!store.DeleteAccount(prefix + std::to_string(i))) ++failed;
      }
      return failed > 100 ? 100 : failed;
    }));
  }
  for (const pid_t deleter : deleters) {
    EXPECT_EQ(ExitCodeOf(deleter), 0) << "deletions that found their account gone";
  }
  EXPECT_EQ(NamesOnDisk(), kept);
}

// Three processes register one name at the same moment: one account of that name results,
// and the other two are told that it exists.
TEST_F(AccountStoreRacesTest, ThreeProcessesRegisteringOneNameLeaveOneAccountOfIt) {
  WriteAccountStore(File(), {{"admin", "715", "admin"}});
  for (int trial = 0; trial < 5; ++trial) {
    SCOPED_TRACE(trial);
    const std::string name = "new" + std::to_string(trial);
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    std::vector<pid_t> registrars;
    for (int i = 0; i < 3; ++i) {
      registrars.push_back(StartChild([&] {
        ::close(start[1]);
        char go = 0;
        (void)::read(start[0], &go, 1);  // returns when the parent closes its end
        AccountStore store;
        if (!store.Open(File())) return 9;
        switch (store.RegisterAccount(name, "pw" + std::to_string(i))) {
          case AccountStore::Registration::Appended:
            return 0;
          case AccountStore::Registration::NameExists:
            return 1;
          case AccountStore::Registration::Failed:
            return 2;
        }
        return 3;
      }));
    }
    ::close(start[0]);
    ::close(start[1]);  // all three start together
    std::multiset<int> outcomes;
    for (const pid_t registrar : registrars) outcomes.insert(ExitCodeOf(registrar));
    EXPECT_EQ(outcomes, (std::multiset<int>{0, 1, 1})) << "one appended, two told it exists";
    const std::vector<std::string> names = NamesOnDisk();
    EXPECT_EQ(std::count(names.begin(), names.end(), name), 1);
  }
  EXPECT_EQ(NamesOnDisk().size(), 6u);
}

}  // namespace
