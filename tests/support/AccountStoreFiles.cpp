/*
 * Builds account store files for tests and reads them back as they are on disk. WriteAccountStore
 * turns each StoredAccount into one six-field record and writes the whole table in one atomic
 * step. AccountsOnDisk walks a freshly opened TableFile, and SignsIn asks a new AccountStore over
 * the same file.
 */
#include "support/AccountStoreFiles.h"

#include <gtest/gtest.h>

#include "accounts/AccountStore.h"
#include "platform/Files.h"

void WriteAccountStore(const std::filesystem::path& file,
                       const std::vector<StoredAccount>& accounts) {
  std::vector<std::vector<std::string>> records;
  for (const StoredAccount& stored : accounts) {
    // The six texts must line up with AccountStore::Fields(); the last two are left empty.
    records.push_back({stored.account, stored.password, "普通", stored.rememberedAccount, "", ""});
  }
  const auto bytes = TableFile::NewTableBytes(AccountStore::Fields(), records, 45000.0);
  // ASSERT_TRUE returns from this void function on failure, so a failed build writes no file.
  ASSERT_TRUE(bytes);
  ASSERT_TRUE(WriteWholeFileAtomically(file, *bytes));
}

std::vector<AccountOnDisk> AccountsOnDisk(const std::filesystem::path& file) {
  TableFile table;
  EXPECT_TRUE(table.Open(file)) << file;
  std::vector<AccountOnDisk> accounts;
  // Deleted records are kept in the list with their flag, not skipped.
  for (table.GoFirst(); !table.AtEnd(); table.Skip()) {
    accounts.push_back({table.ReadField(AccountStore::kAccountField),
                        table.ReadField(AccountStore::kPasswordField),
                        table.ReadField(AccountStore::kRightsField),
                        table.ReadField(AccountStore::kRememberedAccountField), table.IsDeleted()});
  }
  return accounts;
}

bool SignsIn(const std::filesystem::path& file, const std::string& account,
             const std::string& password) {
  AccountStore store;
  return store.Open(file) &&
         store.CheckSignIn(account, password) == AccountStore::SignInResult::SignedIn;
}
