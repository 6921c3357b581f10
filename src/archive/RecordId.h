#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// A record's 编号 as the lists and the card hold it: decimal text. Anything else (empty
// text included) names no record.
std::optional<int64_t> ParseRecordId(std::string_view text);
