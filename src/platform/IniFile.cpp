#include "platform/IniFile.h"

#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/Files.h"
#include "platform/Gbk.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// One line of the file as stored: its GBK bytes, its own line end (kept as found, so an
// untouched line is written back byte for byte) and its meaning in UTF-8.
struct Line {
  std::string_view bytes;
  std::string_view end;
  std::string text;
  bool isHeader = false;
  std::string section;  // headers only
  bool isKey = false;
  std::string key;  // key lines only
  std::string value;
};

// Splits on LF; a CR before it belongs to the line end. Splitting the raw bytes is safe
// because CR and LF never occur inside a GBK double-byte character. nullopt when a line
// is not valid GBK.
std::optional<std::vector<Line>> ParseLines(std::string_view content) {
  std::vector<Line> lines;
  while (!content.empty()) {
    Line line;
    const size_t newline = content.find('\n');
    std::string_view whole =
        newline == std::string_view::npos ? content : content.substr(0, newline + 1);
    content.remove_prefix(whole.size());
    size_t endLength = 0;
    if (!whole.empty() && whole.back() == '\n') ++endLength;
    if (whole.size() > endLength && whole[whole.size() - endLength - 1] == '\r') ++endLength;
    line.bytes = whole.substr(0, whole.size() - endLength);
    line.end = whole.substr(whole.size() - endLength);

    std::optional<std::string> text = FromGbk(line.bytes);
    if (!text) return std::nullopt;
    line.text = std::move(*text);
    if (line.text.size() >= 2 && line.text.front() == '[' && line.text.back() == ']') {
      line.isHeader = true;
      line.section = line.text.substr(1, line.text.size() - 2);
    } else if (const size_t equals = line.text.find('='); equals != std::string::npos) {
      line.isKey = true;
      line.key = line.text.substr(0, equals);
      line.value = line.text.substr(equals + 1);
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

bool IsBlank(const std::string& text) { return text.find_first_not_of(" \t") == std::string::npos; }

struct Position {
  std::optional<size_t> keyLine;      // first line with the key inside the section
  std::optional<size_t> sectionLast;  // last non-blank line of the section's first block
};

Position Locate(const std::vector<Line>& lines, const std::string& section,
                const std::string& key) {
  Position position;
  bool inSection = false;
  bool inFirstBlock = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    const Line& line = lines[i];
    if (line.isHeader) {
      inSection = line.section == section;
      inFirstBlock = inSection && !position.sectionLast;
      if (inFirstBlock) position.sectionLast = i;
      continue;
    }
    if (!inSection) continue;
    if (line.isKey && line.key == key) {
      position.keyLine = i;
      return position;
    }
    if (inFirstBlock && !IsBlank(line.text)) position.sectionLast = i;
  }
  return position;
}

// A line end, a "=" in a key or a key read back as a header would not survive the
// round trip through the file.
bool Storable(const std::string& section, const std::string& key, const std::string& value) {
  constexpr std::string_view kLineBreaks = "\r\n";
  return section.find_first_of(kLineBreaks) == std::string::npos &&
         key.find_first_of(kLineBreaks) == std::string::npos &&
         value.find_first_of(kLineBreaks) == std::string::npos &&
         key.find('=') == std::string::npos && (key.empty() || key.front() != '[');
}

}  // namespace

std::string ReadIniValue(const fs::path& file, const std::string& section, const std::string& key) {
  const std::optional<std::string> content = ReadWholeFile(file);
  if (!content) return {};
  const std::optional<std::vector<Line>> lines = ParseLines(*content);
  if (!lines) return {};
  const Position position = Locate(*lines, section, key);
  if (!position.keyLine) return {};
  return (*lines)[*position.keyLine].value;
}

bool WriteIniValue(const fs::path& file, const std::string& section, const std::string& key,
                   const std::string& value) {
  if (!Storable(section, key, value)) return false;
  const std::optional<std::string> gbkSection = ToGbk(section);
  const std::optional<std::string> gbkKey = ToGbk(key);
  const std::optional<std::string> gbkValue = ToGbk(value);
  if (!gbkSection || !gbkKey || !gbkValue) return false;

  // A file that exists but cannot be read must not be replaced by one holding only the
  // new key.
  std::string content;
  std::error_code error;
  if (fs::exists(fs::symlink_status(file, error))) {
    std::optional<std::string> existing = ReadWholeFile(file);
    if (!existing) return false;
    content = std::move(*existing);
  } else if (error && error != std::errc::no_such_file_or_directory) {
    return false;
  }
  const std::optional<std::vector<Line>> parsed = ParseLines(content);
  if (!parsed) return false;
  const std::vector<Line>& lines = *parsed;
  const Position position = Locate(lines, section, key);

  const std::string keyLine = *gbkKey + "=" + *gbkValue;
  std::string out;
  out.reserve(content.size() + keyLine.size() + gbkSection->size() + 8);
  for (size_t i = 0; i < lines.size(); ++i) {
    const Line& line = lines[i];
    if (position.keyLine == i) {
      out += keyLine;
      out += line.end;
      continue;
    }
    out += line.bytes;
    const bool insertAfter = !position.keyLine && position.sectionLast == i;
    const bool appendAfter = !position.keyLine && !position.sectionLast;
    // Only the last line can lack a line end; it gets one when a line is added after it.
    out += line.end.empty() && (insertAfter || appendAfter) ? kLineEnd : line.end;
    if (insertAfter) {
      out += keyLine;
      out += kLineEnd;
    }
  }
  if (!position.keyLine && !position.sectionLast) {
    out += "[" + *gbkSection + "]";
    out += kLineEnd;
    out += keyLine;
    out += kLineEnd;
  }
  return WriteWholeFileAtomically(file, out);
}
