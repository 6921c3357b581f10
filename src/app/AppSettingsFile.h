#pragma once

#include <filesystem>
#include <string>

// "date/date.ini", section "date": the registration and skin switches and the colours
// of the two main lists. Read afresh at every access; a missing value reads as empty.
namespace AppSettingsFile {

inline constexpr const char* kRegistrationAllowed = "zc";
inline constexpr const char* kSkinOn = "主题模式";
inline constexpr const char* kListBackgroundColour = "Color";
inline constexpr const char* kTextBackgroundColour = "TextColor";
inline constexpr const char* kTextColour = "Text";

std::filesystem::path PathIn(const std::filesystem::path& programFolder);

// True only when the key holds exactly "真".
bool ReadSwitch(const std::filesystem::path& programFolder, const std::string& key);

// The key as a Windows colour value (red in the low byte); empty or malformed text is 0.
int ReadColour(const std::filesystem::path& programFolder, const std::string& key);

bool WriteSwitch(const std::filesystem::path& programFolder, const std::string& key, bool on);

}  // namespace AppSettingsFile
