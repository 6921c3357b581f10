#pragma once

#include <optional>
#include <string>
#include <string_view>

// Every text of the program is UTF-8 in memory; files and records written for the
// outside world hold GBK. These convert at that boundary.

// UTF-8 to GBK; nullopt when the text holds a character that GBK cannot represent
// or is not valid UTF-8.
std::optional<std::string> ToGbk(std::string_view utf8);

// GBK to UTF-8; nullopt when the bytes are not valid GBK.
std::optional<std::string> FromGbk(std::string_view gbk);

// The number of bytes the text takes in GBK: 1 for ASCII, 2 for a Chinese character.
// A character that GBK cannot represent counts as 2, as it would in a double-byte code.
int TextByteLength(std::string_view utf8);
