/*
 * Tests how the main window's record card shows a person. Each test fills the database through the
 * fixture before a window opens, selects a row in the person list and chooses
 * showFullRecordAction, then reads back the card's text controls, its photo labels and the Card()
 * view. kCardTextControls and the three parallel photo arrays tie each control to the record
 * column it must show, so ExpectCardShows can compare a whole record in one call. Some tests
 * change the file through a second connection before the window opens, or through the window's own
 * connection while it is open. These cover NULL columns, vanished persons and unreadable pictures.
 */
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QGroupBox>
#include <QTabWidget>
#include <QTest>
#include <fstream>

#include "archive/MainWindow.h"
#include "archive/MainWindowFixture.h"
#include "support/Captions.h"
#include "support/QtPrinting.h"

namespace {

// The three photo arrays are parallel: index 0, 1 and 2 name the same photo in each, so a loop
// from 0 to 2 pairs a CardPhoto, its label control and its stored path column.
constexpr CardPhoto kPhotos[] = {CardPhoto::Head, CardPhoto::IdFront, CardPhoto::IdBack};
const char* const kPhotoControls[] = {"cardHeadPhoto", "cardIdFrontPhoto", "cardIdBackPhoto"};
constexpr PersonColumn kPhotoColumns[] = {
    PersonColumn::HeadPhotoPath, PersonColumn::IdFrontPhotoPath, PersonColumn::IdBackPhotoPath};

class MainWindowRecordCardTest : public MainWindowFixture {
 protected:
  // A person with three real pictures: red head, green front, blue back.
  PersonnelRecord PersonWithPictures(const std::string& name) {
    // Starts from MakePerson's values and overwrites only the three path columns with what
    // WritePicture returns for files it writes under Image. The distinct colours let a test tell
    // which picture reached which label.
    PersonnelRecord person = MakePerson(name);
    person[PersonColumn::HeadPhotoPath] =
        WritePicture(folder / "Image" / (name + "头像.png"), Qt::red, "PNG");
    person[PersonColumn::IdFrontPhotoPath] =
        WritePicture(folder / "Image" / (name + "证件一.png"), Qt::green, "PNG");
    person[PersonColumn::IdBackPhotoPath] =
        WritePicture(folder / "Image" / (name + "证件二.png"), Qt::blue, "PNG");
    return person;
  }

  // photo is an index into kPhotoControls, 0 to 2. A label that holds no picture yields a null
  // pixmap, which the emptiness checks below rely on.
  static QPixmap PictureShown(const MainWindow& window, int photo) {
    return Find<QLabel>(window, kPhotoControls[photo])->pixmap();
  }

  // The card shows exactly this person's 31 texts and photo paths.
  static void ExpectCardShows(const MainWindow& window, const PersonnelRecord& person) {
    // Texts are compared per control against the column its table entry names. The photos are
    // compared as the card's stored paths, not as the labels' pictures, so this passes even when a
    // picture could not be loaded.
    for (const CardTextControl& card : kCardTextControls) {
      EXPECT_EQ(CardText(window, card), person[card.column]) << card.control;
    }
    for (int photo = 0; photo < 3; ++photo) {
      EXPECT_EQ(window.Card().PhotoPath(kPhotos[photo]), person[kPhotoColumns[photo]]);
    }
  }

  static QTabWidget& Tabs(const MainWindow& window) {
    return *Find<QTabWidget>(window, "modeTabs");
  }
};

// Checks the widget tree the other tests rely on. Both groups sit directly under recordCard, and
// each text control sits directly under the text group with its exact geometry and the Qt class
// its kind names. Each photo label sits under the picture group.
TEST_F(MainWindowRecordCardTest, CardControlsStandInTheirGroups) {
  auto window = OpenWindow();
  auto* card = Find<QGroupBox>(*window, "recordCard");
  auto* textGroup = Find<QGroupBox>(*window, "分组框13");
  auto* pictureGroup = Find<QGroupBox>(*window, "分组框3");
  EXPECT_EQ(card->title(), "");
  EXPECT_EQ(textGroup->title(), "文字档案");
  EXPECT_EQ(pictureGroup->title(), "图片档案");
  EXPECT_EQ(textGroup->parentWidget(), card);
  EXPECT_EQ(pictureGroup->parentWidget(), card);
  for (const CardTextControl& control : kCardTextControls) {
    SCOPED_TRACE(control.control);
    QWidget* widget = Find<QWidget>(*window, control.control);
    EXPECT_EQ(widget->parentWidget(), textGroup);
    EXPECT_EQ(widget->geometry(), control.place);
    switch (control.kind) {
      case CardControlKind::Line:
        EXPECT_TRUE(qobject_cast<QLineEdit*>(widget));
        break;
      case CardControlKind::MultiLine:
        EXPECT_TRUE(qobject_cast<QPlainTextEdit*>(widget));
        break;
      case CardControlKind::Label:
        // ASSERT stops the test here, before the cast result is dereferenced on the next line.
        ASSERT_TRUE(qobject_cast<QLabel*>(widget));
        // A stored value is shown as it is, never read as markup.
        EXPECT_EQ(qobject_cast<QLabel*>(widget)->textFormat(), Qt::PlainText);
        break;
    }
  }
  for (const char* picture : kPhotoControls) {
    EXPECT_EQ(Find<QLabel>(*window, picture)->parentWidget(), pictureGroup) << picture;
  }
}

// At the documented places every caption of the card (and of the rest of the window)
// reads whole, and no box paints over a caption. The page-filling "X" labels are no
// captions: the frame's tests place them.
TEST_F(MainWindowRecordCardTest, EveryCaptionReadsWholeInTheTwelvePixelCjkFont) {
  auto window = OpenWindow();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  // Opening the card page first puts its captions on screen, so they are measured as they are
  // shown.
  ASSERT_TRUE(ChooseMenuItem(*window, "showFullRecordAction"));
  // QFontInfo reports the font actually resolved, not the one requested, so a missing family fails
  // here rather than showing up as odd caption widths.
  EXPECT_EQ(QFontInfo(window->font()).family(), "WenQuanYi Micro Hei");
  EXPECT_EQ(QFontInfo(window->font()).pixelSize(), 12);
  EXPECT_EQ(CaptionsNotReadWhole(*window, {"标签1", "标签2"}), QStringList());
}

TEST_F(MainWindowRecordCardTest, ShowFullRecordFillsEveryValueAndPictureOfTheSelectedPerson) {
  PersonnelRecord second = PersonWithPictures("乙");
  // Shown exactly as stored: blanks, line breaks and text that looks like markup.
  second[PersonColumn::Remarks] = " 第一行\n第二行 ";
  // 操作人 is shown in a QLabel, so angle brackets in this value must reach the card as literal text.
  second[PersonColumn::Operator] = "<b>管理员</b>";
  AddToDatabase({PersonWithPictures("甲"), second});
  auto window = OpenWindow();
  // Row 1 is 乙, the second person. A card filled from row 0 or from the first record would fail
  // the checks below.
  SelectPersonRow(*window, 1);

  ASSERT_TRUE(ChooseMenuItem(*window, "showFullRecordAction"));

  EXPECT_EQ(Tabs(*window).currentIndex(), 1);
  ExpectCardShows(*window, second);
  // The order red, green, blue follows PersonWithPictures' head, front and back, which is also the
  // index order of kPhotoControls. The top-left pixel tells the three pictures apart.
  const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
  for (int photo = 0; photo < 3; ++photo) {
    const QPixmap picture = PictureShown(*window, photo);
    ASSERT_FALSE(picture.isNull()) << kPhotoControls[photo];
    EXPECT_EQ(picture.toImage().pixelColor(0, 0), colours[photo]) << kPhotoControls[photo];
  }
}

TEST_F(MainWindowRecordCardTest, AFillReplacesTypedTextAndOnlyAFillChangesTheCard) {
  const PersonnelRecord first = MakePerson("甲");
  AddToDatabase({first, MakePerson("乙")});
  auto window = OpenWindow();
  SelectPersonRow(*window, 0);
  ASSERT_TRUE(ChooseMenuItem(*window, "showFullRecordAction"));

  // Every Line and MultiLine box is typed over, so after the refill each of them must have been
  // overwritten, not merely left alone.
  for (const CardTextControl& card : kCardTextControls) TypeIntoCard(*window, card, "typed");
  SelectPersonRow(*window, 1);
  EXPECT_EQ(CardText(*window, kCardTextControls[0]), "typed") << "a selection alone fills nothing";

  SelectPersonRow(*window, 0);
  // FillRecordCard is called directly after reselecting row 0, so the expected record is 甲.
  window->FillRecordCard();
  ExpectCardShows(*window, first);
}

// What the card offers other windows: the record it was filled from, as read then, and an
// emptying that leaves no record, text or picture behind.
TEST_F(MainWindowRecordCardTest, TheCardKeepsTheRecordItShowsUntilItIsCleared) {
  const PersonnelRecord second = PersonWithPictures("乙");
  AddToDatabase({MakePerson("甲"), second});
  auto window = OpenWindow();
  EXPECT_FALSE(window->Card().Shown());
  SelectPersonRow(*window, 1);
  ASSERT_TRUE(ChooseMenuItem(*window, "showFullRecordAction"));
  TypeIntoCard(*window, kCardTextControls[0], "typed");

  // Shown() keeps the values read at fill time. The name box was typed over, yet person.values
  // still equals the stored record, while PersonName() follows the box.
  const std::optional<RecordCard::ShownRecord>& shown = window->Card().Shown();
  ASSERT_TRUE(shown);
  // The test expects 乙, inserted second into the fresh file, to carry record id 2.
  EXPECT_EQ(shown->recordId, 2);
  EXPECT_EQ(shown->person.values, second.values) << "as read, not as typed since";
  EXPECT_EQ(window->Card().PersonName(), "typed");
  for (CardPhoto photo : kPhotos) EXPECT_TRUE(window->Card().ShowsPicture(photo));

  // After Clear, a default PersonnelRecord serves as the expected record, so every text control
  // must read empty and every photo path must be empty too.
  window->Card().Clear();
  EXPECT_FALSE(window->Card().Shown());
  ExpectCardShows(*window, PersonnelRecord{});
  for (int photo = 0; photo < 3; ++photo) {
    EXPECT_TRUE(PictureShown(*window, photo).isNull());
    EXPECT_FALSE(window->Card().ShowsPicture(kPhotos[photo]));
  }
}

// With no current row the menu still switches to tab 1, but fills nothing.
TEST_F(MainWindowRecordCardTest, WithNothingSelectedThePageSwitchesAndTheCardStaysEmpty) {
  AddToDatabase({MakePerson("甲")});
  auto window = OpenWindow();
  ASSERT_TRUE(ChooseMenuItem(*window, "showFullRecordAction"));
  EXPECT_EQ(Tabs(*window).currentIndex(), 1);
  ExpectCardShows(*window, PersonnelRecord{});
  for (int photo = 0; photo < 3; ++photo) EXPECT_TRUE(PictureShown(*window, photo).isNull());
}

TEST_F(MainWindowRecordCardTest, APersonWhoIsGoneLeavesTheCardOnTheEarlierPerson) {
  const PersonnelRecord first = PersonWithPictures("甲");
  AddToDatabase({first, MakePerson("乙")});
  auto window = OpenWindow();
  SelectPersonRow(*window, 0);
  ASSERT_TRUE(ChooseMenuItem(*window, "showFullRecordAction"));

  // 乙 is selected and then recycled through the window's own connection, leaving a current row
  // whose record is gone. The second fill must keep 甲's texts and pictures rather than blank the
  // card.
  SelectPersonRow(*window, 1);
  ASSERT_EQ(database.RecyclePerson(*database.FindPerson(2), {MakePerson("乙"), kSessionDate}),
            PersonnelDatabase::RecycleResult::Recycled);
  ASSERT_TRUE(ChooseMenuItem(*window, "showFullRecordAction"));

  ExpectCardShows(*window, first);
  for (int photo = 0; photo < 3; ++photo) EXPECT_FALSE(PictureShown(*window, photo).isNull());
}

TEST_F(MainWindowRecordCardTest, PhotosThatCannotBeReadShowEmptyAndKeepTheirStoredPaths) {
  PersonnelRecord person = MakePerson("乙");
  // Three unreadable cases: an empty head path, a path to a file that does not exist, and this
  // file, which exists but holds text instead of an image.
  const std::filesystem::path notAPicture = folder / "Image" / "乙证件二.png";
  std::ofstream(notAPicture) << "not a picture";
  person[PersonColumn::HeadPhotoPath] = "";
  person[PersonColumn::IdFrontPhotoPath] = (folder / "Image" / "missing.png").string();
  person[PersonColumn::IdBackPhotoPath] = notAPicture.string();
  AddToDatabase({PersonWithPictures("甲"), person});
  auto window = OpenWindow();
  // Filling first with 甲, whose pictures do load, shows that the later fill empties each label
  // rather than leaving the earlier picture in place.
  SelectPersonRow(*window, 0);
  ASSERT_TRUE(ChooseMenuItem(*window, "showFullRecordAction"));

  SelectPersonRow(*window, 1);
  ASSERT_TRUE(ChooseMenuItem(*window, "showFullRecordAction"));

  // The stored paths still come through Card().PhotoPath even though no picture could be read from
  // them.
  ExpectCardShows(*window, person);
  for (int photo = 0; photo < 3; ++photo) {
    EXPECT_TRUE(PictureShown(*window, photo).isNull()) << kPhotoControls[photo];
  }
}

TEST_F(MainWindowRecordCardTest, ColumnsWithoutAValueShowAsEmptyText) {
  AddToDatabase({PersonWithPictures("甲")});
  // A file written by another program: no value at all in some columns.
  ASSERT_TRUE(SecondConnection()
                  .Execute("UPDATE 全局浏览 SET 备注 = NULL, 操作人 = NULL, 基本头像 = NULL, "
                           "身份证正面 = NULL, 身份证反面 = NULL")
                  .ok);
  // The window opens only after the NULLs are written, so its first read of the table sees them.
  auto window = OpenWindow();
  SelectPersonRow(*window, 0);
  ASSERT_TRUE(ChooseMenuItem(*window, "showFullRecordAction"));

  // The expected record is MakePerson's with the five nulled columns emptied: NULL must read as
  // empty text.
  PersonnelRecord expected = MakePerson("甲");
  for (PersonColumn column :
       {PersonColumn::Remarks, PersonColumn::Operator, PersonColumn::HeadPhotoPath,
        PersonColumn::IdFrontPhotoPath, PersonColumn::IdBackPhotoPath}) {
    expected[column] = "";
  }
  ExpectCardShows(*window, expected);
  for (int photo = 0; photo < 3; ++photo) EXPECT_TRUE(PictureShown(*window, photo).isNull());
}

// The card's multi-line boxes take typing too: a long paste is cut to the length of the
// column each shows, as on the record forms.
TEST_F(MainWindowRecordCardTest, ALongPasteIntoAMultiLineBoxIsCutToItsColumnsLength) {
  auto window = OpenWindow();
  ASSERT_TRUE(ChooseMenuItem(*window, "showFullRecordAction"));
  for (const CardTextControl& card : kCardTextControls) {
    if (card.kind != CardControlKind::MultiLine) continue;
    // Abilities is capped at 50 characters and the other multi-line columns at 255. The paste of 1
    // << 20 = 1,048,576 'z' characters exceeds both, so each box must keep exactly limit of them.
    const int limit = card.column == PersonColumn::Abilities ? 50 : 255;
    PasteAtEnd(*window, card.control, QString(1 << 20, QChar('z')));
    EXPECT_EQ(TextOf(*window, card.control).size(), limit) << card.control;
    // A plain == inside EXPECT_TRUE prints no values on failure, so a box that kept the whole
    // paste does not dump a megabyte of text into the log.
    EXPECT_TRUE(TextOf(*window, card.control) == QString(limit, QChar('z'))) << card.control;
  }
}

}  // namespace
