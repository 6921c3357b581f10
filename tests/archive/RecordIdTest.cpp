/*
 * Checks that ParseRecordId gives an id only for plain decimal text, with an optional leading
 * minus, and none for empty text, surrounding spaces, trailing letters or values beyond 64 bits.
 */
#include <gtest/gtest.h>

#include "archive/RecordId.h"

namespace {

struct RecordIdCase {
  const char* text;
  std::optional<int64_t> id;
};

TEST(RecordIdTest, OnlyDecimalTextNamesARecord) {
  const RecordIdCase cases[] = {
      {"1", 1},
      {"2147483647", 2147483647},
      {"0", 0},
      {"-5", -5},
      {"", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"1a", std::nullopt},
      {"abc", std::nullopt},
      {"99999999999999999999", std::nullopt},
  };
  for (const RecordIdCase& test : cases) {
    EXPECT_EQ(ParseRecordId(test.text), test.id) << '"' << test.text << '"';
  }
}

}  // namespace
