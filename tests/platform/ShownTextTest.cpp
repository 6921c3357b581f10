#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "platform/ShownText.h"
#include "platform/StoredText.h"

namespace {

// Each case gives the stored text and what the single-line and multi-line forms are expected to
// show.
struct ShownCase {
  const char* what;
  QString stored;
  QString singleLine;
  QString multiLine;
};

// Built from a QChar so the NUL is part of the string rather than the end of a C string.
const QString kNul(QChar(u'\0'));

const ShownCase kShownCases[] = {
    {"plain text", QStringLiteral("张三 Li"), QStringLiteral("张三 Li"), QStringLiteral("张三 Li")},
    {"empty", QString(), QString(), QString()},
    {"NUL inside", QStringLiteral("张三") + kNul + "x", QStringLiteral("张三\u2400x"),
     QStringLiteral("张三\u2400x")},
    {"NUL first and last", kNul + "a" + kNul, QStringLiteral("\u2400a\u2400"),
     QStringLiteral("\u2400a\u2400")},
    {"tab and line breaks", QStringLiteral("a\tb\r\nc"), QStringLiteral("a\u2409b\u240d\u240ac"),
     QStringLiteral("a\tb\r\nc")},
    {"other C0 controls", QStringLiteral("\x01\x1b\x1f"), QStringLiteral("\u2401\u241b\u241f"),
     QStringLiteral("\u2401\u241b\u241f")},
    {"DEL", QStringLiteral("a\x7f"), QStringLiteral("a\u2421"), QStringLiteral("a\u2421")},
    {"C1 controls", QStringLiteral("a\u0080\u0085\u009f"), QStringLiteral("a\ufffd\ufffd\ufffd"),
     QStringLiteral("a\ufffd\ufffd\ufffd")},
    {"the characters beside them stay", QStringLiteral(" ~\u00a0"), QStringLiteral(" ~\u00a0"),
     QStringLiteral(" ~\u00a0")},
};

TEST(ShownTextTest, ControlCharactersGetVisibleStandInsAndNothingIsDropped) {
  for (const ShownCase& c : kShownCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ShownText(c.stored), c.singleLine);
    EXPECT_EQ(ShownText(c.stored, ShownLines::MultiLine), c.multiLine);
    EXPECT_EQ(ShownText(c.stored).size(), c.stored.size());
  }
}

// Each kind of control shows the stand-ins and, untouched, gives the stored text back;
// typed over, it gives what it shows.
TEST(ShownTextTest, AControlGivesBackTheStoredTextUntilTheOperatorChangesIt) {
  QWidget form;
  auto* edit = new QLineEdit(&form);
  auto* multiLine = new QPlainTextEdit(&form);
  auto* combo = new QComboBox(&form);
  combo->setEditable(true);
  auto* label = new QLabel(&form);
  const QString stored = QStringLiteral("a\r\nb") + kNul + "c";
  // The same stored text goes into a single-line edit, a multi-line edit, an editable combo and a
  // label. Each must give it back unchanged through StoredTextOf.
  for (QWidget* control : std::initializer_list<QWidget*>{edit, multiLine, combo, label}) {
    SCOPED_TRACE(control->metaObject()->className());
    ShowStoredText(*control, stored);
    EXPECT_EQ(StoredTextOf(*control), stored);
  }
  EXPECT_EQ(edit->text(), QStringLiteral("a\u240d\u240ab\u2400c"));
  EXPECT_EQ(label->text(), QStringLiteral("a\u240d\u240ab\u2400c"));
  EXPECT_EQ(combo->currentText(), QStringLiteral("a\u240d\u240ab\u2400c"));
  // The multi-line edit shows a real line break, and CR LF appears in its plain text as a single
  // newline. Once typed into, it therefore gives back this text, not the stored one.
  EXPECT_EQ(multiLine->toPlainText(), QStringLiteral("a\nb\u2400c"));

  form.show();
  QTest::keyClicks(edit, "d");
  EXPECT_EQ(StoredTextOf(*edit), QStringLiteral("a\u240d\u240ab\u2400cd"));
  multiLine->setFocus();
  multiLine->moveCursor(QTextCursor::End);
  QTest::keyClicks(multiLine, "d");
  EXPECT_EQ(StoredTextOf(*multiLine), QStringLiteral("a\nb\u2400cd"));

  // A choice in the combo stands for its stored text until it is typed over.
  AddStoredItem(*combo, QStringLiteral("部") + kNul);
  combo->setCurrentIndex(0);
  EXPECT_EQ(combo->currentText(), QStringLiteral("部\u2400"));
  EXPECT_EQ(StoredTextOf(*combo), QStringLiteral("部") + kNul);
  combo->setEditText(QStringLiteral("部门"));
  EXPECT_EQ(StoredTextOf(*combo), QStringLiteral("部门"));
}

}  // namespace
