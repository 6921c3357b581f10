#include "platform/IniFile.h"

#include <QStringDecoder>
#include <QtGlobal>
#include <cerrno>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/Files.h"
#include "platform/Gbk.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// A settings file holds a few short keys; one larger than this is not a settings file the
// program wrote, and reads as unreadable (so as empty) rather than filling memory.
constexpr std::uintmax_t kIniFileByteLimit = 1024 * 1024;

bool IsUtf8(std::string_view bytes) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = decoder(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
  return !decoder.hasError();
}

// An editor that saves UTF-8 may begin the file with this mark.
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// What a line says: its GBK reading, or, for a line that is not GBK but UTF-8 (typed in
// an editor that saves UTF-8, "真" among them), the UTF-8 text. A line that is GBK is
// read as GBK, so no GBK file reads any differently; only a file that is marked as UTF-8
// reads its lines as UTF-8 first (the program's own lines in it are GBK, and not UTF-8).
std::optional<std::string> LineText(std::string_view bytes, bool markedUtf8) {
  if (markedUtf8 && IsUtf8(bytes)) return std::string(bytes);
  if (std::optional<std::string> text = FromGbk(bytes)) return text;
  if (IsUtf8(bytes)) return std::string(bytes);
  return std::nullopt;
}

// The file's content without its UTF-8 mark, and whether it had one.
std::pair<std::string_view, bool> WithoutUtf8Mark(std::string_view content) {
  if (!content.starts_with(kUtf8Mark)) return {content, false};
  return {content.substr(kUtf8Mark.size()), true};
}

// One line of the file as stored: its GBK bytes, its own line end (kept as found, so an
// untouched line is written back byte for byte) and, when it is valid GBK, its meaning in
// UTF-8. A line that is neither GBK nor UTF-8 is neither header nor key.
struct Line {
  std::string_view bytes;
  std::string_view end;
  bool isHeader = false;
  std::string section;  // headers only
  bool isKey = false;
  std::string key;  // key lines only
  std::string value;
};

// Splits at CR LF, LF or a lone CR. Splitting the raw bytes is safe because CR and LF
// never occur inside a GBK double-byte character. The content comes without its UTF-8
// mark.
std::vector<Line> ParseLines(std::string_view content, bool markedUtf8) {
  std::vector<Line> lines;
  while (!content.empty()) {
    Line line;
    const size_t breakAt = content.find_first_of("\r\n");
    size_t endLength = 0;
    if (breakAt != std::string_view::npos) {
      endLength = content.compare(breakAt, 2, "\r\n") == 0 ? 2 : 1;
    }
    const size_t lineLength = breakAt == std::string_view::npos ? content.size() : breakAt;
    line.bytes = content.substr(0, lineLength);
    line.end = content.substr(lineLength, endLength);
    content.remove_prefix(lineLength + endLength);

    if (const std::optional<std::string> text = LineText(line.bytes, markedUtf8)) {
      if (text->size() >= 2 && text->front() == '[' && text->back() == ']') {
        line.isHeader = true;
        line.section = text->substr(1, text->size() - 2);
      } else if (const size_t equals = text->find('='); equals != std::string::npos) {
        line.isKey = true;
        line.key = text->substr(0, equals);
        line.value = text->substr(equals + 1);
      }
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

bool IsBlank(std::string_view bytes) {
  return bytes.find_first_not_of(" \t") == std::string_view::npos;
}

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
    if (inFirstBlock && !IsBlank(line.bytes)) position.sectionLast = i;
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
  const std::optional<std::string> content = ReadWholeFile(file, kIniFileByteLimit);
  if (!content) return {};
  const auto [text, markedUtf8] = WithoutUtf8Mark(*content);
  const std::vector<Line> lines = ParseLines(text, markedUtf8);
  const Position position = Locate(lines, section, key);
  if (!position.keyLine) return {};
  return lines[*position.keyLine].value;
}

bool HasIniKey(const fs::path& file, const std::string& section, const std::string& key) {
  const std::optional<std::string> content = ReadWholeFile(file, kIniFileByteLimit);
  if (!content) return false;
  const auto [text, markedUtf8] = WithoutUtf8Mark(*content);
  return Locate(ParseLines(text, markedUtf8), section, key).keyLine.has_value();
}

bool WriteIniValue(const fs::path& file, const std::string& section, const std::string& key,
                   const std::string& value) {
  const std::optional<std::string> gbkSection = ToGbk(section);
  const std::optional<std::string> gbkKey = ToGbk(key);
  const std::optional<std::string> gbkValue = ToGbk(value);
  if (!Storable(section, key, value) || !gbkSection || !gbkKey || !gbkValue) {
    qWarning("cannot write key \"%s\" of %s: not storable as one GBK line", key.c_str(),
             file.c_str());
    return false;
  }

  // Read under the lock, so the rewrite is based on the file as the last writer left it.
  const StoreFileLock lock(file);
  if (!lock.Held()) return false;
  // A file that exists but cannot be read must not be replaced by one holding only the
  // new key.
  std::string content;
  std::error_code error;
  if (fs::exists(fs::symlink_status(file, error))) {
    std::optional<std::string> existing = ReadWholeFile(file, kIniFileByteLimit);
    if (!existing) return false;
    content = std::move(*existing);
  } else if (error && error != std::errc::no_such_file_or_directory) {
    ReportFileError("cannot look at", file, error.value());
    return false;
  }
  const auto [text, markedUtf8] = WithoutUtf8Mark(content);
  const std::vector<Line> lines = ParseLines(text, markedUtf8);
  const Position position = Locate(lines, section, key);

  const std::string keyLine = *gbkKey + "=" + *gbkValue;
  std::string out;
  out.reserve(content.size() + keyLine.size() + gbkSection->size() + 8);
  if (markedUtf8) out += kUtf8Mark;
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
  if (WriteWholeFileAtomically(file, out)) return true;
  ReportFileError("cannot write", file, errno);
  return false;
}
