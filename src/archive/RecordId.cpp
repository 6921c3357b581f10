/*
 * Parses a record's decimal 编号 text into a 64-bit number.
 */
#include "archive/RecordId.h"

#include <charconv>

std::optional<int64_t> ParseRecordId(std::string_view text) {
  int64_t id = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, id);
  // Overflow, trailing characters, a leading '+' or a space all give none.
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return id;
}
