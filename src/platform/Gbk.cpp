#include "platform/Gbk.h"

#include <iconv.h>

#include <cerrno>
#include <cstddef>

namespace {

// One conversion descriptor per thread and direction: opening one costs far more than a
// short conversion, and a descriptor must not be shared between threads.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (Valid()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool Valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Back to the initial state; a failed call may have left it anywhere.
  void Reset() { iconv(cd_, nullptr, nullptr, nullptr, nullptr); }

  // Converts as much of `in` as it can, appending to `out`. Advances `in` past what was
  // converted. Returns 0 when all of it was converted, else the errno of the stop
  // (EILSEQ: a sequence that cannot be converted, EINVAL: an incomplete one at the end).
  int Convert(std::string_view& in, std::string& out) {
    char buffer[1024];
    while (!in.empty()) {
      char* inPtr = const_cast<char*>(in.data());
      size_t inLeft = in.size();
      char* outPtr = buffer;
      size_t outLeft = sizeof buffer;
      const size_t result = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
      const int error = result == static_cast<size_t>(-1) ? errno : 0;
      out.append(buffer, static_cast<size_t>(outPtr - buffer));
      in.remove_prefix(in.size() - inLeft);
      if (error == E2BIG) continue;
      if (error != 0) return error;
      // glibc counts irreversible conversions here; an exact conversion has none.
      if (result != 0) return EILSEQ;
    }
    return 0;
  }

 private:
  iconv_t cd_;
};

Converter& Utf8ToGbk() {
  thread_local Converter converter("GBK", "UTF-8");
  return converter;
}

Converter& GbkToUtf8() {
  thread_local Converter converter("UTF-8", "GBK");
  return converter;
}

std::optional<std::string> ConvertExactly(Converter& converter, std::string_view in) {
  if (!converter.Valid()) return std::nullopt;
  converter.Reset();
  std::string out;
  out.reserve(in.size() * 3 / 2 + 4);
  if (converter.Convert(in, out) != 0) return std::nullopt;
  return out;
}

// Bytes of the UTF-8 sequence starting at `text[0]` as announced by its lead byte and
// followed by continuation bytes; 1 for a stray byte.
size_t SequenceLength(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  size_t length = 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
  }
  if (length > text.size()) return 1;
  for (size_t i = 1; i < length; ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 1;
  }
  return length;
}

}  // namespace

std::optional<std::string> ToGbk(std::string_view utf8) {
  return ConvertExactly(Utf8ToGbk(), utf8);
}

std::optional<std::string> FromGbk(std::string_view gbk) {
  return ConvertExactly(GbkToUtf8(), gbk);
}

int TextByteLength(std::string_view utf8) {
  Converter& converter = Utf8ToGbk();
  if (!converter.Valid()) return 0;
  converter.Reset();
  int length = 0;
  std::string out;
  while (!utf8.empty()) {
    out.clear();
    const int error = converter.Convert(utf8, out);
    length += static_cast<int>(out.size());
    if (error == 0) break;
    // What GBK cannot hold (or a broken byte) takes a double-byte slot, so a length
    // limit measured here is never exceeded by the text once written.
    length += 2;
    if (error == EINVAL || utf8.empty()) break;  // an unfinished last character
    utf8.remove_prefix(SequenceLength(utf8));
    converter.Reset();
  }
  return length;
}
