// Addresses held as text are taken as a browser takes them.
#include <gtest/gtest.h>

#include <QString>
#include <QUrl>

#include "platform/WebAddress.h"

namespace {

// One row: the text handed to ParseWebAddress and the encoded address expected back.
struct AddressCase {
  const char* what;
  QString text;
  QString address;  // the address parsed from the text; empty when it is no web address
};

// gtest finds this by argument lookup and prints each case by its what, not as raw bytes.
void PrintTo(const AddressCase& c, std::ostream* out) { *out << c.what; }

const AddressCase kCases[] = {
    {"plain", "http://links.example/a", "http://links.example/a"},
    {"CR LF at the end", "http://links.example/a\r\n", "http://links.example/a"},
    {"blanks, tabs and controls at both ends", QString(" \t\x01http://links.example/a \x1f\n"),
     "http://links.example/a"},
    {"tabs and line breaks inside", "ht\ttp://links.ex\r\nample/a\nb", "http://links.example/ab"},
    {"a blank inside is kept, encoded", "http://links.example/a b", "http://links.example/a%20b"},
    {"https", "https://links.example/", "https://links.example/"},
    {"a line break before a file: address", "\r\nfile:///etc/passwd", ""},
    {"javascript: split by a line break", "java\nscript:alert(1)", ""},
    {"only blanks and line breaks", " \r\n\t ", ""},
    {"empty", "", ""},
};

class WebAddressTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(WebAddressTest, ParsesAsABrowserDoes) {
  const QUrl url = ParseWebAddress(GetParam().text);
  // A rejected url is compared as empty text, so a parsed file: or javascript: address counts as
  // none; toEncoded percent-encodes, so "a b" compares as "a%20b".
  EXPECT_EQ(IsWebAddress(url) ? QString::fromLatin1(url.toEncoded()) : QString(),
            GetParam().address);
}

// Runs ParsesAsABrowserDoes once per row of kCases, ten runs numbered 0 to 9.
INSTANTIATE_TEST_SUITE_P(Cases, WebAddressTest, ::testing::ValuesIn(kCases));

}  // namespace
