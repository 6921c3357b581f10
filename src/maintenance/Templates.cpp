#include "maintenance/Templates.h"

#include "accounts/AccountStore.h"
#include "archive/PersonnelDatabase.h"
#include "platform/Gbk.h"

namespace Templates {

namespace {
// The store's time stamp: 2020-01-01 00:00 as an OLE automation date.
constexpr double kTemplateTimeStamp = 43831.0;
// A LAN address of twelve characters: nothing reads it.
constexpr const char* kTemplateLanAddress = "192.168.1.10";
}  // namespace

std::string DefaultSettingsText() {
  const std::string lines[] = {
      "[date]",
      "Color=16777215",
      "TextColor=16777215",
      "tex=真",
      "Text=0",
      "CFG=真",
      std::string("ip=") + kTemplateLanAddress,
      "zc=真",
      "主题模式=真",
  };
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return *ToGbk(text);
}

std::optional<std::string> AccountStoreTemplate(const std::string& adminPassword) {
  if (adminPassword.empty()) return std::nullopt;
  // A store whose administrator has an empty password would let nobody sign in.
  const std::string hash = AccountStore::HashPassword(adminPassword);
  if (hash.empty()) return std::nullopt;
  const std::vector<std::string> admin = {"admin", hash, "", "admin", "", "真"};
  return TableFile::NewTableBytes(AccountStore::Fields(), {admin}, kTemplateTimeStamp);
}

bool WriteBlankDatabase(const std::filesystem::path& file, const std::string& databasePassword) {
  return PersonnelDatabase::CreateBlank(file, databasePassword);
}

}  // namespace Templates
