/*
 * Reads and writes the "date" section of date/date.ini under the program folder. Switches are
 * stored as the text 真 or 假, and colours are parsed from leading digits. Nothing is kept between
 * calls.
 */
#include "app/AppSettingsFile.h"

#include <charconv>

#include "platform/IniFile.h"

namespace AppSettingsFile {

namespace {
constexpr const char* kSection = "date";
constexpr const char* kTrue = "真";
constexpr const char* kFalse = "假";
}  // namespace

std::filesystem::path PathIn(const std::filesystem::path& programFolder) {
  return programFolder / "date" / "date.ini";
}

bool ReadSwitch(const std::filesystem::path& programFolder, const std::string& key) {
  // Any value other than 真, including a missing key, reads as off.
  return ReadIniValue(PathIn(programFolder), kSection, key) == kTrue;
}

int ReadColour(const std::filesystem::path& programFolder, const std::string& key) {
  const std::string text = ReadIniValue(PathIn(programFolder), kSection, key);
  // Like the Windows conversion: leading digits count, anything else makes 0.
  long long value = 0;
  const char* begin = text.data();
  const char* end = begin + text.size();
  while (begin != end && *begin == ' ') ++begin;
  // For " 12px" the leading space is skipped and value becomes 12; text with no leading digit
  // leaves value at 0.
  std::from_chars(begin, end, value);
  return static_cast<int>(value);
}

bool WriteSwitch(const std::filesystem::path& programFolder, const std::string& key, bool on) {
  return WriteIniValue(PathIn(programFolder), kSection, key, on ? kTrue : kFalse);
}

}  // namespace AppSettingsFile
