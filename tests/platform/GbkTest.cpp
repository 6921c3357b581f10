#include <gtest/gtest.h>

#include <string>

#include "platform/Gbk.h"

namespace {

using namespace std::string_literals;

struct KnownBytes {
  std::string utf8;
  std::string gbk;
};

// GBK code points from the GB 2312 / GBK tables.
const KnownBytes kKnownBytes[] = {
    {"", ""},
    {"Color=255", "Color=255"},
    {"真", "\xD5\xE6"},
    {"中文", "\xD6\xD0\xCE\xC4"},
    {"主题模式=真", "\xD6\xF7\xCC\xE2\xC4\xA3\xCA\xBD=\xD5\xE6"},
    {"A张三b",
     "A\xD5\xC5\xC8\xFD"
     "b"},
    {"é", "\xA8\xA6"},
    {"a\0b"s, "a\0b"s},
};

TEST(GbkTest, ConvertsToAndFromKnownGbkBytes) {
  for (const KnownBytes& known : kKnownBytes) {
    SCOPED_TRACE(known.utf8);
    const std::optional<std::string> gbk = ToGbk(known.utf8);
    ASSERT_TRUE(gbk.has_value());
    EXPECT_EQ(*gbk, known.gbk);
    const std::optional<std::string> utf8 = FromGbk(known.gbk);
    ASSERT_TRUE(utf8.has_value());
    EXPECT_EQ(*utf8, known.utf8);
  }
}

TEST(GbkTest, LongTextRoundTripsWhole) {
  std::string text;
  for (int i = 0; i < 5000; ++i) text += (i % 7 == 0) ? "x" : "主题模式=真";
  const std::optional<std::string> gbk = ToGbk(text);
  ASSERT_TRUE(gbk.has_value());
  EXPECT_EQ(static_cast<int>(gbk->size()), TextByteLength(text));
  const std::optional<std::string> back = FromGbk(*gbk);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, text);
}

TEST(GbkTest, RejectsBytesThatAreNotGbk) {
  const std::string invalid[] = {
      "\xFF\xFF",          // no GBK byte is 0xFF
      "\xD5\x7F",          // 0x7F cannot follow a lead byte
      "\xD5",              // a lead byte with nothing after it
      "ab\x81",            // the same at the end of longer text
      "\xD5\xE6\xD5\x30",  // a valid character, then a broken one
  };
  for (const std::string& bytes : invalid) {
    SCOPED_TRACE(testing::PrintToString(bytes));
    EXPECT_FALSE(FromGbk(bytes).has_value());
  }
}

TEST(GbkTest, ToGbkRefusesInvalidUtf8AndUnrepresentableCharacters) {
  const std::string refused[] = {
      "\xFF",          // never in UTF-8
      "a\x80z",        // a stray continuation byte
      "\xC0\xAF",      // an overlong "/"
      "\xED\xA0\x80",  // an encoded surrogate
      "\xE4\xB8",      // a character cut short
      "😀",             // outside GBK
      "名字😀",         // outside GBK after representable text
      "한",            // Hangul has no place in GBK
  };
  for (const std::string& text : refused) {
    SCOPED_TRACE(testing::PrintToString(text));
    EXPECT_FALSE(ToGbk(text).has_value());
  }
  // A failure leaves nothing behind for the next conversion.
  EXPECT_EQ(ToGbk("真"), std::optional<std::string>("\xD5\xE6"));
}

struct LengthCase {
  std::string text;
  int bytes;
};

const LengthCase kLengths[] = {
    {"", 0},
    {"ABCDEFGHIJKLMNOPQ", 17},
    {"中华人民共和国万岁", 18},
    {"张三A1", 6},
    {"主题模式=真", 11},
    {"😀", 2},  // unrepresentable: one double-byte slot
    {"a😀b", 4},
    {"한글", 4},
    {"a\xFF"
     "b",
     4},                // a broken byte is measured like an unrepresentable character
    {"名\xE4\xB8", 4},  // a character cut short at the end
};

TEST(GbkTest, TextByteLengthCountsGbkBytes) {
  for (const LengthCase& c : kLengths) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(TextByteLength(c.text), c.bytes);
  }
}

TEST(GbkTest, TextByteLengthAgreesWithConvertedSize) {
  for (const KnownBytes& known : kKnownBytes) {
    SCOPED_TRACE(known.utf8);
    EXPECT_EQ(TextByteLength(known.utf8), static_cast<int>(known.gbk.size()));
  }
}

}  // namespace
