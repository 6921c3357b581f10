#pragma once

#include <filesystem>
#include <optional>
#include <string>

// The three data files the program can write afresh: the empty personnel database,
// the account store holding the administrator, and the default settings.
namespace Templates {

// "date/date.ini" as shipped: nine GBK lines ending in CR LF, 105 bytes.
std::string DefaultSettingsText();

// "zh.edb" with one record: 帐号 "admin", 密码 the hash of `adminPassword`,
// 记住帐号 "admin" and 逻辑 "真"; 2,640 bytes. nullopt for an empty password and when
// the password cannot be hashed.
std::optional<std::string> AccountStoreTemplate(const std::string& adminPassword);

// "Date.mdb" with the five tables and no rows, encrypted with `databasePassword`.
bool WriteBlankDatabase(const std::filesystem::path& file, const std::string& databasePassword);

}  // namespace Templates
