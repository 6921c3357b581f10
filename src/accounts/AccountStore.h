#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/TableFile.h"

// The operator accounts in "zh.edb": one record per account with the text fields
// 帐号, 密码, 权限, 记住帐号, 记住密码 and 逻辑. Record 1's 记住帐号 is the account
// shown at the next start. Passwords are kept as Argon2id hashes; a plain password
// found in a store written elsewhere is accepted once and then replaced by its hash.
class AccountStore {
 public:
  static constexpr const char* kAccountField = "帐号";
  static constexpr const char* kPasswordField = "密码";
  static constexpr const char* kRightsField = "权限";
  static constexpr const char* kRememberedAccountField = "记住帐号";
  static constexpr const char* kRememberedPasswordField = "记住密码";
  static constexpr const char* kLogicField = "逻辑";

  static constexpr const char* kFileName = "zh.edb";

  // The six fields with their widths (512, 512, 20, 512, 512, 20 bytes).
  static const std::vector<TableFile::Field>& Fields();

  // True when the named field can hold `text` so that it reads back exactly as given (no
  // NUL, GBK, within the field's width; see TableFile::HoldsExactly). A password is
  // measured as the plain text its field is laid out for, though the store keeps its
  // hash: an account's password is always one the store's own layout can express.
  static bool FieldHolds(std::string_view fieldName, const std::string& text);

  // Empty text when hashing failed.
  static std::string HashPassword(const std::string& password);
  // True when `stored` (a hash, or a plain password from elsewhere) accepts `password`.
  static bool PasswordMatches(const std::string& stored, const std::string& password);
  static bool IsPasswordHash(const std::string& stored);

  bool Open(const std::filesystem::path& file);
  bool IsOpen() const;
  // Why the store last failed to open, read or change; empty until then.
  const std::string& LastError() const { return table_.LastError(); }

  // 记住帐号 of record 1; empty text when the store is closed or empty.
  std::string RememberedAccount();
  // Writes `account` into record 1's 记住帐号.
  bool WriteRememberedAccount(const std::string& account);

  enum class SignInResult {
    SignedIn,   // a record matched; a plain password there is now hashed
    NoMatch,    // records were checked, none matched
    NoRecords,  // the store is closed or holds no record
  };
  // Scans from record 1 for the first record whose 帐号 equals `account` byte for byte
  // and whose password accepts `password`; the password is checked only there. When no
  // record of that name holds a hash, the password is checked against a fixed hash all
  // the same: an unknown account takes as long to refuse as a wrong password.
  SignInResult CheckSignIn(const std::string& account, const std::string& password);

  // The table itself, for the windows that list, register and change accounts.
  TableFile& Table() { return table_; }

  // --- the accounts as the registration and accounts windows see them ---

  // The rights a registration gives.
  static constexpr const char* kOrdinaryRights = "普通";

  struct ListedAccount {
    int recordNumber;
    std::string account;
  };
  // Every account (records marked deleted left out) in record order, unsorted.
  std::vector<ListedAccount> ListAccounts();

  // True when some account's 帐号 equals `account` byte for byte; every record is
  // examined, wherever the table stood.
  bool AccountExists(const std::string& account);

  enum class Registration {
    Appended,    // the account is the store's last record
    NameExists,  // an account of that name exists; nothing was written
    Failed,      // the name or password cannot be stored as typed, the password could not
                 // be hashed or the store not written; nothing added
  };
  // Registers an account whole, in one write: 帐号, the hash of `password` and the rights
  // "普通". The check that the name is free and the append are made under the store's lock,
  // so two programs registering one name at once cannot both add it. A name or password
  // that would read back otherwise than typed (a NUL would end it early) is refused after
  // the name check and before anything is written, so it can never pose as another
  // account.
  Registration RegisterAccount(const std::string& account, const std::string& password);

  // The record numbers shown in a list move when another program changes the store, so
  // the next two find the account by its name at the moment of the change, under the
  // store's lock (the first live record of that name). False when there is none.

  // Replaces the account's password with the hash of `newPassword`; false, and nothing
  // written, for a password the store cannot hold as typed.
  bool ChangePassword(const std::string& account, const std::string& newPassword);
  // Deletes the account and purges the store: the records after it move up by one.
  bool DeleteAccount(const std::string& account);

 private:
  // Makes the first live record whose 帐号 is `account` current; false when there is none.
  bool GoToAccount(const std::string& account);

  TableFile table_;
};
