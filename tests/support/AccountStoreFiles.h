#pragma once

// Account store files for tests: written with chosen records, read back as they are on
// disk.
#include <filesystem>
#include <string>
#include <vector>

struct StoredAccount {
  std::string account;
  std::string password;  // plain: a store written elsewhere
  std::string rememberedAccount;
};

// Replaces the store file with these records, rights "普通".
void WriteAccountStore(const std::filesystem::path& file,
                       const std::vector<StoredAccount>& accounts);

// One record as a fresh reader of the file sees it.
struct AccountOnDisk {
  std::string account;
  std::string password;  // as stored: a hash, or a plain text from elsewhere
  std::string rights;
  std::string rememberedAccount;
  bool deleted;
};
std::vector<AccountOnDisk> AccountsOnDisk(const std::filesystem::path& file);

// True when a fresh store over the file accepts the sign-in.
bool SignsIn(const std::filesystem::path& file, const std::string& account,
             const std::string& password);
