/*
 * Tests AccountStore on a zh.edb written afresh for each test with admin, clerk and boss: listing
 * with record numbers, exact-name lookup, registration with hashed passwords, password changes and
 * deletion. Results are read back from the file itself through AccountsOnDisk and SignsIn, and
 * every refused change must leave the file's bytes as they were. A parameterized suite runs names
 * and passwords at the edge of the 512-byte field through registration.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "accounts/AccountStore.h"
#include "platform/Files.h"
#include "support/AccountStoreFiles.h"
#include "support/TempProgramFolder.h"

using namespace std::string_literals;

namespace {

using Listed = std::pair<int, std::string>;

// folder_ is declared before store_, so the folder is made first and outlives the store.
class AccountRecordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteAccountStore(File(),
                      {{"admin", "715", "admin"}, {"clerk", "pw", ""}, {"boss", "top", ""}});
    ASSERT_TRUE(store_.Open(File()));
  }

  std::filesystem::path File() const { return folder_ / "zh.edb"; }

  std::vector<Listed> Listing() {
    std::vector<Listed> listed;
    for (const auto& [number, account] : store_.ListAccounts())
      listed.emplace_back(number, account);
    return listed;
  }

  std::string Bytes() const { return ReadWholeFile(File()).value_or(""); }

  TempProgramFolder folder_;
  AccountStore store_;
};

// The deletion mark is made through a second TableFile handle, so the store must see on the file a
// mark it did not make itself.
TEST_F(AccountRecordsTest, ListsAccountsInRecordOrderWithTheirNumbersLeavingDeletedOnesOut) {
  EXPECT_EQ(Listing(), (std::vector<Listed>{{1, "admin"}, {2, "clerk"}, {3, "boss"}}));
  EXPECT_TRUE(store_.Table().AtEnd());

  TableFile other;  // a record marked deleted but not yet purged is no account
  ASSERT_TRUE(other.Open(File()));
  other.GoToRecord(2);
  ASSERT_TRUE(other.DeleteRecord());
  EXPECT_EQ(Listing(), (std::vector<Listed>{{1, "admin"}, {3, "boss"}}));
  EXPECT_FALSE(store_.AccountExists("clerk"));
}

// Moving the table first shows the search does not start at the current record; the refused names
// differ by case, a trailing blank, emptiness or a missing letter.
TEST_F(AccountRecordsTest, AnAccountExistsOnlyByAnExactNameWhereverTheTableStood) {
  store_.Table().GoToRecord(4);  // at end: the search still examines every record
  EXPECT_TRUE(store_.AccountExists("admin"));
  store_.Table().GoToRecord(3);
  EXPECT_TRUE(store_.AccountExists("clerk"));
  for (const char* other : {"Admin", "admin ", "", "cler"}) {
    EXPECT_FALSE(store_.AccountExists(other)) << other;
  }
}

// The stored password is a hash, yet it signs in with the typed text and with that text only.
TEST_F(AccountRecordsTest, AppendingWritesTheWholeRecordLastWithAHashedPassword) {
  ASSERT_EQ(store_.RegisterAccount("张三", "密码1"), AccountStore::Registration::Appended);
  const auto accounts = AccountsOnDisk(File());
  ASSERT_EQ(accounts.size(), 4u);
  const AccountOnDisk& added = accounts.back();
  EXPECT_EQ(added.account, "张三");
  EXPECT_TRUE(AccountStore::IsPasswordHash(added.password));
  EXPECT_EQ(added.rights, "普通");
  EXPECT_EQ(added.rememberedAccount, "");
  EXPECT_FALSE(added.deleted);
  EXPECT_TRUE(SignsIn(File(), "张三", "密码1"));
  EXPECT_FALSE(SignsIn(File(), "张三", "密码2"));
}

// The two refusals and the duplicate leave every byte unchanged; 512 bytes, the field's exact
// size, is the first length appended.
TEST_F(AccountRecordsTest, AnAppendThatCannotBeWrittenWholeAddsNothing) {
  const std::string before = Bytes();
  using Registration = AccountStore::Registration;
  EXPECT_EQ(store_.RegisterAccount(std::string(513, 'a'), "pw"),  // longer than its field
            Registration::Failed);
  EXPECT_EQ(store_.RegisterAccount("smile \xF0\x9F\x98\x80", "pw"),  // no GBK form
            Registration::Failed);
  EXPECT_EQ(store_.RegisterAccount("clerk", "pw"), Registration::NameExists);
  EXPECT_EQ(Bytes(), before);
  EXPECT_EQ(store_.RegisterAccount(std::string(512, 'a'), "pw"),  // exactly fills it
            Registration::Appended);
  EXPECT_EQ(AccountsOnDisk(File()).size(), 4u);
}

// Names and passwords at the edge of what the 512-byte slots hold as typed.
struct StoredTextCase {
  const char* what;
  std::string text;
  bool stored;
};

// Prints only the label, as the texts may hold NUL or bytes that are not UTF-8.
void PrintTo(const StoredTextCase& c, std::ostream* out) { *out << c.what; }

std::string Repeated(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// The s suffix keeps the bytes after a NUL in the string. A Chinese character takes two bytes in
// GBK: 510 bytes plus 张 make 512 and are kept, 511 plus 张 make 513 and are refused; likewise 256
// such characters (512) pass and 257 (514) do not.
const StoredTextCase kStoredTexts[] = {
    {"NUL after a taken name", "admin\0x"s, false},
    {"NUL first", "\0admin"s, false},
    {"NUL last", "admin\0"s, false},
    {"NUL alone", "\0"s, false},
    {"NUL between Chinese characters", "张三\0李四"s, false},
    {"no GBK form", "admin\xF0\x9F\x98\x80", false},
    {"dropped by the conversion", "admin\U000E0041", false},  // a tag character
    {"not UTF-8", "admin\xff", false},
    {"513 ASCII bytes", std::string(513, 'a'), false},
    {"511 bytes and a two-byte character", std::string(511, 'a') + "张", false},
    {"257 two-byte characters", Repeated("张", 257), false},
    {"512 ASCII bytes", std::string(512, 'a'), true},
    {"256 two-byte characters", Repeated("张", 256), true},
    {"510 bytes and a two-byte character", std::string(510, 'a') + "张", true},
    {"trailing blanks", "admin  ", true},
    {"a tab inside", "ad\tmin", true},
};

class AccountStoredTextTest : public AccountRecordsTest,
                              public ::testing::WithParamInterface<StoredTextCase> {};

// The checks on admin catch a text such as "admin\0x" being cut and taken as admin.
TEST_P(AccountStoredTextTest, ANameIsRegisteredOnlyIfItReadsBackAsTyped) {
  const StoredTextCase& c = GetParam();
  const std::string before = Bytes();
  EXPECT_EQ(AccountStore::FieldHolds(AccountStore::kAccountField, c.text), c.stored);
  using Registration = AccountStore::Registration;
  EXPECT_EQ(store_.RegisterAccount(c.text, "new"),
            c.stored ? Registration::Appended : Registration::Failed);
  if (c.stored) {
    ASSERT_EQ(AccountsOnDisk(File()).size(), 4u);
    EXPECT_EQ(AccountsOnDisk(File()).back().account, c.text);
    EXPECT_TRUE(SignsIn(File(), c.text, "new"));
  } else {
    EXPECT_EQ(Bytes(), before);
  }
  // Whatever was refused, the administrator signs in only with its own password.
  EXPECT_TRUE(SignsIn(File(), "admin", "715"));
  EXPECT_FALSE(SignsIn(File(), "admin", "new"));
}

// Each text is tried as a new account's password and as clerk's new one; on a refusal clerk still
// signs in with pw.
TEST_P(AccountStoredTextTest, APasswordIsTakenOnlyIfItsFieldHoldsItAsTyped) {
  const StoredTextCase& c = GetParam();
  const std::string before = Bytes();
  EXPECT_EQ(AccountStore::FieldHolds(AccountStore::kPasswordField, c.text), c.stored);
  using Registration = AccountStore::Registration;
  EXPECT_EQ(store_.RegisterAccount("新人", c.text),
            c.stored ? Registration::Appended : Registration::Failed);
  EXPECT_EQ(store_.ChangePassword("clerk", c.text), c.stored);
  if (c.stored) {
    EXPECT_TRUE(SignsIn(File(), "新人", c.text));
    EXPECT_TRUE(SignsIn(File(), "clerk", c.text));
    EXPECT_FALSE(SignsIn(File(), "clerk", "pw"));
  } else {
    EXPECT_EQ(Bytes(), before);
    EXPECT_TRUE(SignsIn(File(), "clerk", "pw"));
  }
}

// Names each instance from its label, every character that is not a letter or digit turned into an
// underscore: "NUL first" becomes NUL_first.
INSTANTIATE_TEST_SUITE_P(EdgesOfTheSlot, AccountStoredTextTest, ::testing::ValuesIn(kStoredTexts),
                         [](const ::testing::TestParamInfo<StoredTextCase>& info) {
                           std::string name;
                           for (const char ch : std::string(info.param.what)) {
                             name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           }
                           return name;
                         });

// admin and boss keep 715 and top as the fixture wrote them, so only clerk's record changed.
TEST_F(AccountRecordsTest, ChangingAPasswordReplacesOnlyThatPassword) {
  ASSERT_TRUE(store_.ChangePassword("clerk", "new"));
  EXPECT_TRUE(SignsIn(File(), "clerk", "new"));
  EXPECT_FALSE(SignsIn(File(), "clerk", "pw"));
  const auto accounts = AccountsOnDisk(File());
  EXPECT_EQ(accounts[1].account, "clerk");
  EXPECT_EQ(accounts[0].password, "715");
  EXPECT_EQ(accounts[2].password, "top");
}

// After another store deletes admin and clerk moves up to record 1, changes must find accounts by
// name: the gone admin and an empty password for clerk are refused with the file untouched.
TEST_F(AccountRecordsTest, AChangeFindsItsAccountWhereverItNowStandsAndLeavesAGoneOneAlone) {
  AccountStore other;  // another program deletes admin: clerk moves up to record 1
  ASSERT_TRUE(other.Open(File()));
  ASSERT_TRUE(other.DeleteAccount("admin"));

  const std::string before = Bytes();
  EXPECT_FALSE(store_.ChangePassword("admin", "new"));
  EXPECT_FALSE(store_.DeleteAccount("admin"));
  EXPECT_FALSE(store_.ChangePassword("clerk", ""));
  EXPECT_EQ(Bytes(), before);

  ASSERT_TRUE(store_.ChangePassword("boss", "new"));
  EXPECT_TRUE(SignsIn(File(), "boss", "new"));
  EXPECT_TRUE(SignsIn(File(), "clerk", "pw"));
  ASSERT_TRUE(store_.DeleteAccount("clerk"));
  EXPECT_EQ(Listing(), (std::vector<Listed>{{1, "boss"}}));
}

// Deletion purges: the rest renumber from 1, and with all three gone the table holds no records
// and a sign-in reports NoRecords.
TEST_F(AccountRecordsTest, DeletingPurgesAndNumbersTheRestAgainFromOne) {
  ASSERT_TRUE(store_.DeleteAccount("admin"));
  EXPECT_EQ(Listing(), (std::vector<Listed>{{1, "clerk"}, {2, "boss"}}));
  EXPECT_EQ(store_.RememberedAccount(), "");  // the former record 2's
  ASSERT_TRUE(store_.DeleteAccount("boss"));
  ASSERT_TRUE(store_.DeleteAccount("clerk"));
  EXPECT_TRUE(Listing().empty());
  EXPECT_EQ(store_.Table().RecordCount(), 0);
  EXPECT_EQ(store_.CheckSignIn("admin", "715"), AccountStore::SignInResult::NoRecords);
}

}  // namespace
