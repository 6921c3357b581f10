/*
 * Checks how AppSettingsFile reads and writes switches and colours in date/date.ini, and how
 * SystemSettings reads GuestLogin from its own file, each test in a fresh temporary folder. Text
 * is converted from the UTF-8 source to GBK before it is written, except in the last test, which
 * writes raw bytes.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "app/AppSettingsFile.h"
#include "app/SystemSettings.h"
#include "platform/Files.h"
#include "platform/Gbk.h"

namespace {

class AppSettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = dir_.path().toStdString();
    // The date/ folder must exist before any settings file is written into it.
    std::filesystem::create_directory(folder_ / "date");
  }

  void WriteDateIni(const std::string& utf8Text) {
    // Converts the UTF-8 source text to GBK bytes before writing.
    ASSERT_TRUE(WriteWholeFileAtomically(AppSettingsFile::PathIn(folder_), *ToGbk(utf8Text)));
  }

  QTemporaryDir dir_;
  std::filesystem::path folder_;
};

TEST_F(AppSettingsFileTest, OnlyTheExactTextTrueSwitchesOn) {
  struct Case {
    const char* stored;
    bool on;
  };
  // Only the value 真 with nothing around it switches on. Blanks, other words for true, an empty
  // value or the key in another letter case all read as off.
  const Case cases[] = {
      {"zc=真\r\n", true}, {"zc=假\r\n", false},   {"zc=真 \r\n", false}, {"zc= 真\r\n", false},
      {"zc=1\r\n", false}, {"zc=true\r\n", false}, {"zc=\r\n", false},    {"ZC=真\r\n", false},
  };
  for (const Case& c : cases) {
    WriteDateIni(std::string("[date]\r\n") + c.stored);
    EXPECT_EQ(AppSettingsFile::ReadSwitch(folder_, AppSettingsFile::kRegistrationAllowed), c.on)
        << c.stored;
  }
}

TEST_F(AppSettingsFileTest, MissingFileReadsEveryValueAsEmpty) {
  EXPECT_FALSE(AppSettingsFile::ReadSwitch(folder_, AppSettingsFile::kRegistrationAllowed));
  EXPECT_FALSE(AppSettingsFile::ReadSwitch(folder_, AppSettingsFile::kSkinOn));
  // With no file, colours read as 0.
  EXPECT_EQ(AppSettingsFile::ReadColour(folder_, AppSettingsFile::kListBackgroundColour), 0);
}

TEST_F(AppSettingsFileTest, ColoursConvertLikeWindowsTextToInteger) {
  struct Case {
    const char* stored;
    int colour;
  };
  // Leading digits count and the rest is ignored, so "12ab" gives 12. Empty text, or text with no
  // leading digits, gives 0.
  const Case cases[] = {
      {"16777215", 16777215}, {"255", 255}, {"0", 0}, {"", 0}, {"abc", 0}, {"12ab", 12},
  };
  for (const Case& c : cases) {
    WriteDateIni(std::string("[date]\r\nColor=") + c.stored + "\r\n");
    EXPECT_EQ(AppSettingsFile::ReadColour(folder_, AppSettingsFile::kListBackgroundColour),
              c.colour)
        << c.stored;
  }
}

TEST_F(AppSettingsFileTest, WriteSwitchKeepsTheOtherKeys) {
  WriteDateIni("[date]\r\nColor=255\r\nzc=假\r\n主题模式=真\r\n");
  // WriteSwitch changes only zc; Color and the skin key keep their values.
  ASSERT_TRUE(AppSettingsFile::WriteSwitch(folder_, AppSettingsFile::kRegistrationAllowed, true));
  EXPECT_TRUE(AppSettingsFile::ReadSwitch(folder_, AppSettingsFile::kRegistrationAllowed));
  EXPECT_TRUE(AppSettingsFile::ReadSwitch(folder_, AppSettingsFile::kSkinOn));
  EXPECT_EQ(AppSettingsFile::ReadColour(folder_, AppSettingsFile::kListBackgroundColour), 255);
}

TEST_F(AppSettingsFileTest, GuestLoginNeedsTheExactTextTrue) {
  const auto systemIni = SystemSettings::PathIn(folder_);
  // Before any system.ini is written, guest login is off.
  EXPECT_FALSE(SystemSettings::GuestLoginAllowed(folder_));
  for (const auto& [stored, allowed] :
       {std::pair{"真", true}, std::pair{"假", false}, std::pair{"yes", false}}) {
    ASSERT_TRUE(WriteWholeFileAtomically(
        systemIni, *ToGbk(std::string("[system]\r\nGuestLogin=") + stored + "\r\n")));
    EXPECT_EQ(SystemSettings::GuestLoginAllowed(folder_), allowed) << stored;
  }
}

// date/system.ini edited by an editor that saves UTF-8: "真" still lets a guest in, and
// only "真" does.
TEST_F(AppSettingsFileTest, GuestLoginReadsTrueSavedAsUtf8) {
  const struct {
    const char* stored;  // the bytes after "GuestLogin="
    bool allowed;
  } cases[] = {
      {"\xD5\xE6", true},                   // GBK 真
      {"\xE7\x9C\x9F", true},               // UTF-8 真
      {"\xBC\xD9", false},                  // GBK 假
      {"\xE5\x81\x87", false},              // UTF-8 假
      {"\xE7\x9C\x9F ", false},             // UTF-8 真 and a blank
      {"\xE7\x9C\x9F\xE7\x9C\x9F", false},  // UTF-8 真真, GBK bytes as well
      {"", false},
  };
  for (const auto& c : cases) {
    // The bytes are written as given, with no conversion, so both encodings reach the reader. The
    // hex of the bytes labels each failing case.
    ASSERT_TRUE(
        WriteWholeFileAtomically(SystemSettings::PathIn(folder_),
                                 std::string("[system]\r\nGuestLogin=") + c.stored + "\r\n"));
    EXPECT_EQ(SystemSettings::GuestLoginAllowed(folder_), c.allowed)
        << QByteArray(c.stored).toHex().toStdString();
  }
}

}  // namespace
