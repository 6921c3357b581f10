#include "accounts/AccountStore.h"

#include <sodium.h>

#include <string_view>

#include "accounts/PasswordHasher.h"

namespace {

constexpr std::string_view kHashPrefix = "$argon2id$";

// A hash of a text that is nobody's password, made with the same limits as the stored
// hashes. Checking a password against it costs what checking a real account costs, so
// the time of a refusal does not tell whether the account exists.
constexpr const char* kNobodysHash =
    "$argon2id$v=19$m=65536,t=2,p=1$vDWGIZvXo7XG7xbnKfVQZA$"
    "09duTM92bfuS2DgDhqFmUFUI6yocY2HcMuS8hVr62KQ";

}  // namespace

const std::vector<TableFile::Field>& AccountStore::Fields() {
  static const std::vector<TableFile::Field> fields = {
      {kAccountField, 512},           {kPasswordField, 512},           {kRightsField, 20},
      {kRememberedAccountField, 512}, {kRememberedPasswordField, 512}, {kLogicField, 20},
  };
  return fields;
}

bool AccountStore::FieldHolds(std::string_view fieldName, const std::string& text) {
  for (const TableFile::Field& field : Fields()) {
    if (field.name == fieldName) return TableFile::HoldsExactly(text, field.width);
  }
  return false;
}

std::string AccountStore::HashPassword(const std::string& password) {
  return PasswordHasher::Current().Hash(password);
}

bool AccountStore::IsPasswordHash(const std::string& stored) {
  return stored.starts_with(kHashPrefix);
}

bool AccountStore::PasswordMatches(const std::string& stored, const std::string& password) {
  if (IsPasswordHash(stored)) return PasswordHasher::Current().Verify(stored, password);
  // A plain password from a store written elsewhere: compared byte for byte, in constant
  // time over equal lengths.
  return stored.size() == password.size() &&
         sodium_memcmp(stored.data(), password.data(), stored.size()) == 0;
}

bool AccountStore::Open(const std::filesystem::path& file) { return table_.Open(file); }

bool AccountStore::IsOpen() const { return table_.IsOpen(); }

std::string AccountStore::RememberedAccount() {
  table_.GoToRecord(1);
  return table_.ReadField(kRememberedAccountField);
}

bool AccountStore::WriteRememberedAccount(const std::string& account) {
  table_.GoToRecord(1);
  if (table_.AtEnd()) return false;
  return table_.WriteField(kRememberedAccountField, account);
}

AccountStore::SignInResult AccountStore::CheckSignIn(const std::string& account,
                                                     const std::string& password) {
  const int count = table_.RecordCount();
  if (count == 0) return SignInResult::NoRecords;
  // An empty name or password never signs in, even against a record left blank.
  if (account.empty() || password.empty()) return SignInResult::NoMatch;

  bool hashChecked = false;
  for (int number = 1; number <= count; ++number) {
    table_.GoToRecord(number);
    if (table_.AtEnd()) break;
    // A record marked deleted is an account that no longer exists.
    if (table_.IsDeleted() || table_.ReadField(kAccountField) != account) continue;
    const std::string stored = table_.ReadField(kPasswordField);
    hashChecked = hashChecked || IsPasswordHash(stored);
    if (!PasswordMatches(stored, password)) continue;
    if (!IsPasswordHash(stored)) {
      // The plain value is replaced now; if hashing or writing fails the sign-in still
      // stands and the next one tries again. The record may have moved while the hash was
      // made: it is found again as a record of this name that still holds the plain
      // password that was checked; one changed meanwhile is left as it is.
      const std::string hash = HashPassword(password);
      if (!hash.empty()) {
        table_.UnderLock([&] {
          return table_.Find([&](TableFile& table) {
            return !table.IsDeleted() && table.ReadField(kAccountField) == account &&
                   table.ReadField(kPasswordField) == stored;
          }) && table_.WriteField(kPasswordField, hash);
        });
      }
    }
    return SignInResult::SignedIn;
  }
  // An unknown account costs the same check as a wrong password.
  if (!hashChecked) PasswordMatches(kNobodysHash, password);
  return SignInResult::NoMatch;
}

std::vector<AccountStore::ListedAccount> AccountStore::ListAccounts() {
  std::vector<ListedAccount> accounts;
  for (table_.GoFirst(); !table_.AtEnd(); table_.Skip()) {
    if (table_.IsDeleted()) continue;
    accounts.push_back({table_.CurrentRecordNumber(), table_.ReadField(kAccountField)});
  }
  return accounts;
}

bool AccountStore::AccountExists(const std::string& account) { return GoToAccount(account); }

AccountStore::Registration AccountStore::RegisterAccount(const std::string& account,
                                                       const std::string& password) {
  // A name already taken is refused at once, without the time a hash takes.
  if (AccountExists(account)) return Registration::NameExists;
  // What the store cannot hold as typed is not written at all: cut at a NUL, `admin<NUL>x`
  // would read back as a second `admin`.
  if (!FieldHolds(kAccountField, account) || !FieldHolds(kPasswordField, password)) {
    return Registration::Failed;
  }
  // Hashed before the lock is taken: every other writer of the store would wait for it.
  const std::string hash = HashPassword(password);
  if (hash.empty()) return Registration::Failed;
  Registration outcome = Registration::Failed;
  table_.UnderLock([&] {
    if (AccountExists(account)) {
      outcome = Registration::NameExists;
    } else if (table_.AppendRecordWith({account, hash, kOrdinaryRights})) {
      outcome = Registration::Appended;
    }
    return true;
  });
  return outcome;
}

bool AccountStore::GoToAccount(const std::string& account) {
  return table_.Find([&account](TableFile& table) {
    return !table.IsDeleted() && table.ReadField(kAccountField) == account;
  });
}

bool AccountStore::ChangePassword(const std::string& account, const std::string& newPassword) {
  if (newPassword.empty() || !FieldHolds(kPasswordField, newPassword)) return false;
  const std::string hash = HashPassword(newPassword);
  if (hash.empty()) return false;
  // 帐号 is left out: only the password changes.
  return table_.UnderLock(
      [&] { return GoToAccount(account) && table_.ModifyRecord({std::nullopt, hash}); });
}

bool AccountStore::DeleteAccount(const std::string& account) {
  return table_.UnderLock(
      [&] { return GoToAccount(account) && table_.DeleteRecord() && table_.PurgeDeleted(); });
}
