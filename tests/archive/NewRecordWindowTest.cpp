/*
 * Drives the new-record form the way an operator reaches it, from the main window's menu, and
 * checks what the form shows, what it stores and what it leaves on disk. The fixture builds its
 * members in declaration order: a temporary program folder, a session, scripted dialogs and the
 * opened personnel database, then the main window. Each test opens the form through
 * OnNewRecordWindow and acts inside its callback while the form is open. Text goes in through the
 * kInputs table, pictures through scripted open-file answers, and each save answers two message
 * boxes in turn. Results are read back from the database rows, the operation log, the Image folder
 * and the main window's lists.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "archive/MainWindow.h"
#include "archive/NewRecordWindow.h"
#include "archive/PersonnelDatabase.h"
#include "archive/PhotoCopies.h"
#include "platform/Files.h"
#include "program/ProgramStores.h"
#include "support/Captions.h"
#include "support/OperatorActions.h"
#include "support/QtPrinting.h"
#include "support/RealFileDialogs.h"
#include "support/ScriptedDialogs.h"
#include "support/TempProgramFolder.h"
#include "support/WidgetDriving.h"

namespace fs = std::filesystem;
using Box = ScriptedDialogs::Box;

namespace {

// The 29 inputs of the form and the column each feeds.
struct Input {
  const char* control;
  PersonColumn column;
};
// Tests type a value built from each entry's index and expect that same index's value in the
// paired column, so reordering entries keeps every test consistent. Of the 29 inputs, four are
// multi-line boxes: 工作经历标签, 培训经历标签, 工作能力标签 and 备注.
const std::vector<Input> kInputs = {
    {"姓名显示标签", PersonColumn::Name},
    {"性别标签", PersonColumn::Sex},
    {"出生年月标签", PersonColumn::BirthDate},
    {"婚姻状况标签", PersonColumn::MaritalStatus},
    {"目前居住地标签", PersonColumn::Address},
    {"民族标签", PersonColumn::Ethnicity},
    {"户籍地标签", PersonColumn::Household},
    {"年龄标签", PersonColumn::Age},
    {"身份证标签", PersonColumn::IdNumber},
    {"文化程度标签", PersonColumn::Education},
    {"语言标签", PersonColumn::Languages},
    {"职位标签", PersonColumn::Position},
    {"入职时间标签", PersonColumn::EntryDate},
    {"岗位", PersonColumn::Department},
    {"食宿", PersonColumn::BoardLodging},
    {"承诺月薪标签", PersonColumn::PromisedSalary},
    {"联系电话标签", PersonColumn::Telephone},
    {"联系人标签", PersonColumn::ContactPerson},
    {"银行卡号标签", PersonColumn::BankCardNumber},
    {"银行名称标签", PersonColumn::BankName},
    {"收款人标签", PersonColumn::Payee},
    {"工作经历标签", PersonColumn::WorkHistory},
    {"毕业院校标签", PersonColumn::School},
    {"所学专业标签", PersonColumn::Major},
    {"最高学历标签", PersonColumn::HighestDegree},
    {"毕业时间标签", PersonColumn::GraduationDate},
    {"培训经历标签", PersonColumn::TrainingHistory},
    {"工作能力标签", PersonColumn::Abilities},
    {"备注", PersonColumn::Remarks},
};

// A picture slot: its preview, its path box and its "导入" button.
struct Slot {
  const char* picture;
  const char* pathBox;
  const char* button;
};
// Saves name the copies for the three slots <name>.dor, <name>证件一.dor and <name>证件二.dor, in the
// order head, ID front and ID back, as the save tests check.
const Slot kHead{"图片框1", "编辑框7", "按钮5"};
const Slot kIdFront{"图片框2", "编辑框2", "按钮4"};
const Slot kIdBack{"图片框3", "编辑框9", "按钮6"};

// Eighteen ASCII characters are eighteen bytes, exactly the shortest number the length check
// accepts.
const QString kValidId = QStringLiteral("110101199001011234");

// Every test gets a fresh program folder and database, so record counts, log counts and Image
// listings start at zero unless a test inserts first.
class NewRecordWindowTest : public ::testing::Test {
 protected:
  // A real picture file outside the program's Image/ folder.
  QString PictureFile(const QString& name, Qt::GlobalColor colour) {
    // The file is written under Gdocumentation rather than Image, so ImageFiles lists only the
    // copies the form makes and never the source pictures.
    return QString::fromStdString(
        WritePicture(folder / "Gdocumentation" / name.toStdString(), colour, "BMP"));
  }

  // The answer is queued before the click because the click opens the dialog, which consumes the
  // answer. An empty QString answers like a cancelled dialog, as
  // CancelledPickKeepsTheEarlierPathAndPreview relies on.
  void Pick(QWidget& window, const Slot& slot, const QString& file) {
    dialogs.ExpectOpenFile(file);
    Click(window, slot.button);
  }

  // Saves and answers "操作成功"/"操作失败" and then the question with `answer`.
  void SaveAndAnswer(QWidget& window, BoxAnswer answer) {
    // Answers are consumed in order: Ok dismisses the result box (操作成功 or 操作失败), then `answer`
    // goes to the 是否继续录入？ question.
    dialogs.ExpectBox(BoxAnswer::Ok);
    dialogs.ExpectBox(answer);
    Click(window, "按钮1");
  }

  // The first cell of each list row is parsed as the record's number and looked up again, so
  // records come back whole in list order. std::stoll throws on a non-numeric cell, and the lookup
  // is dereferenced on the assumption that every listed number is found.
  std::vector<PersonnelRecord> Persons() {
    std::vector<PersonnelRecord> persons;
    const TextTable rows = database.PersonListRows();
    for (int row = 0; row < rows.RowCount(); ++row) {
      persons.push_back(*database.FindPerson(std::stoll(rows.Cell(row, 0))));
    }
    return persons;
  }

  // Names come back in the directory's own order, so tests compare the listing only when it holds
  // at most one name, by its size, or against an earlier listing of the same folder.
  std::vector<std::string> ImageFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder / "Image")) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  std::string ImagePath(const std::string& name) const {
    return (folder / "Image" / name).string();
  }

  QAbstractItemModel& MainList(const char* name) {
    return *Control<QAbstractItemView>(main, name).model();
  }

  // Opens the form as the operator does, from the main window's menu, and runs `drive`
  // while it is open; a form still open afterwards is closed.
  void OnNewRecordWindow(const std::function<void(NewRecordWindow&)>& drive) {
    // Stays false if the menu item opened no form, so a test whose callback never ran fails
    // instead of passing with no checks at all.
    bool driven = false;
    // The zero-delay timer fires from the first event loop that runs after the menu item is
    // chosen, which is where the form is looked up and driven while it is showing.
    QTimer::singleShot(0, [&] {
      auto* window = main.findChild<NewRecordWindow*>();
      if (!window) return;
      driven = true;
      drive(*window);
      // Closing a form the callback left open lets ChooseMenuItem return and the test continue.
      if (window->isVisible()) window->reject();
    });
    ASSERT_TRUE(ChooseMenuItem(main, "newRecordAction"));
    EXPECT_TRUE(driven) << "the menu item opened no form";
  }

  TempProgramFolder folder;
  ProgramStores stores;
  // The session is stored in the stores and also kept as a reference; its operator, 录入员, is what
  // saves record as the operator and log.
  Session& session = stores.session = folder.MakeSession("录入员");
  ScriptedDialogs dialogs;
  PersonnelDatabase& database = stores.database;
  // The program opens the database just before it creates the main window.
  bool databaseOpened = stores.OpenDatabase();
  // Declared last, so it is built after the session exists and the database has been opened.
  MainWindow main{session, database, stores.reads};
};

TEST_F(NewRecordWindowTest, WindowShowsItsControlsWhereTheOperatorExpectsThem) {
  OnNewRecordWindow([&](NewRecordWindow& window) {
    EXPECT_EQ(window.windowTitle(), "新的人事档案");
    EXPECT_EQ(window.size(), QSize(885, 663));

    struct Placement {
      const char* control;
      QRect geometry;  // in the window's client area
    };
    const std::vector<Placement> placements = {
        {"分组框2", {0, 8, 472, 624}},       {"分组框3", {472, 8, 296, 624}},
        {"按钮1", {768, 16, 104, 32}},       {"按钮2", {768, 64, 104, 32}},
        {"标签1", {776, 104, 96, 552}},      {"姓名显示标签", {40, 48, 71, 24}},
        {"身份证标签", {129, 96, 126, 24}},  {"岗位", {282, 146, 68, 20}},
        {"工作经历标签", {8, 240, 456, 72}}, {"培训经历标签", {64, 384, 400, 72}},
        {"工作能力标签", {8, 479, 457, 72}}, {"备注", {8, 576, 456, 48}},
        {"图片框1", {478, 32, 280, 128}},    {"图片框2", {478, 200, 280, 172}},
        {"图片框3", {478, 420, 280, 172}},   {"编辑框7", {536, 164, 176, 20}},
        {"编辑框2", {536, 380, 176, 20}},    {"编辑框9", {536, 600, 176, 20}},
    };
    for (const Placement& placement : placements) {
      QWidget& control = Control<QWidget>(window, placement.control);
      // Each position is mapped to the window itself, so controls nested inside 分组框2 or 分组框3 are
      // compared in window coordinates together with their own size.
      EXPECT_EQ(QRect(control.mapTo(&window, QPoint(0, 0)), control.size()), placement.geometry)
          << placement.control;
    }
    for (const char* button : {"按钮5", "按钮4", "按钮6"}) {
      EXPECT_EQ(Control<QPushButton>(window, button).text(), "导入");
    }
    EXPECT_EQ(Control<QPushButton>(window, "按钮1").text(), "完成");
    EXPECT_EQ(Control<QPushButton>(window, "按钮2").text(), "重新编辑");
    EXPECT_EQ(Control<QLabel>(window, "标签1").text(), "新的人事档");
    // A fresh form starts with every input blank.
    for (const Input& input : kInputs)
      EXPECT_EQ(TextOf(window, input.control), "") << input.control;
    // The blank database has no departments; the operator may type one.
    QComboBox& departments = Control<QComboBox>(window, "岗位");
    EXPECT_TRUE(departments.isEditable());
    // Zero items because the fixture's database is blank; the department can still be typed
    // because the combo box is editable.
    EXPECT_EQ(departments.count(), 0);
  });
}

// Enter in a single-line box moves on to the next input and opens nothing; Escape does
// not throw the form away.
TEST_F(NewRecordWindowTest, EnterMovesOnAndEscapeKeepsTheForm) {
  OnNewRecordWindow([&](NewRecordWindow& window) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QList<QWidget*> boxes;
    for (QLineEdit* box : window.findChildren<QLineEdit*>()) {
      // An editable combo box owns a line edit and takes the focus itself, so the combo stands in
      // for its line edit. The count below is then 25 single-line inputs, including 岗位, plus the
      // three path boxes, giving 28.
      auto* combo = qobject_cast<QComboBox*>(box->parentWidget());
      boxes << (combo ? static_cast<QWidget*>(combo) : box);
    }
    ASSERT_EQ(boxes.size(), 29 - 4 + 3);  // the single-line inputs and the three path boxes
    for (QWidget* box : boxes) {
      SCOPED_TRACE(box->objectName().toStdString());
      QTest::mouseClick(box, Qt::LeftButton);
      // Each box must hold the focus before keys go to it; otherwise the keys would land elsewhere
      // and the checks below would prove nothing.
      ASSERT_EQ(QApplication::focusWidget(), box);
      // Keys are sent to the window, as real typing is, so they reach whichever widget has the
      // focus.
      QTest::keyClick(window.windowHandle(), Qt::Key_X);
      QTest::keyClick(window.windowHandle(), Qt::Key_Return);
      EXPECT_NE(QApplication::focusWidget(), box) << "Enter moves on";
      QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
      EXPECT_TRUE(window.isVisible());
    }
    // Each box still ends with the typed x, so neither Enter nor Escape cleared or replaced what
    // was typed.
    for (QWidget* box : boxes) {
      EXPECT_TRUE(TextOf(window, box->objectName().toUtf8().constData()).endsWith('x'))
          << box->objectName().toStdString();
    }
  });
  // No filter was recorded, so Enter opened no file dialog, for example through a default button.
  EXPECT_TRUE(dialogs.OpenFileFilters().empty()) << "no file dialog was opened";
}

// At the documented places every caption, the title's last character included, reads
// whole, and no box paints over a caption.
TEST_F(NewRecordWindowTest, EveryCaptionReadsWholeInTheTwelvePixelCjkFont) {
  OnNewRecordWindow([&](NewRecordWindow& window) {
    EXPECT_EQ(QFontInfo(window.font()).family(), "WenQuanYi Micro Hei");
    // Captions are judged in this exact font and pixel size; a different font would change which
    // captions fit.
    EXPECT_EQ(QFontInfo(window.font()).pixelSize(), 12);
    EXPECT_EQ(CaptionsNotReadWhole(window), QStringList());
  });
}

TEST_F(NewRecordWindowTest, SaveStoresTheFormLogsItAndOnYesRefillsTheMainWindow) {
  // A person already listed and selected in the main window: the card is refilled for it.
  PersonnelRecord listed;
  // A record that already exists and is selected in the list shows that the card keeps the
  // selected person after the main window is refilled.
  listed[PersonColumn::Name] = "已在册";
  ASSERT_TRUE(database.InsertPerson(listed));
  main.RefillPersonList();
  QAbstractItemView& personList = Control<QAbstractItemView>(main, "personList");
  personList.setCurrentIndex(personList.model()->index(0, 1));

  OnNewRecordWindow([&](NewRecordWindow& window) {
    for (size_t i = 0; i < kInputs.size(); ++i) {
      // Each input gets 值0 to 值28 by index, and then the name and ID number are replaced with
      // values the save accepts.
      Type(window, kInputs[i].control, QStringLiteral("值%1").arg(i));
    }
    Type(window, "姓名显示标签", "张三");
    Type(window, "身份证标签", kValidId);
    const QString head = PictureFile("head.bmp", Qt::red);
    const QString front = PictureFile("front.bmp", Qt::green);
    const QString back = PictureFile("back.bmp", Qt::blue);
    Pick(window, kHead, head);
    Pick(window, kIdFront, front);
    Pick(window, kIdBack, back);
    // Three dialogs were opened, one for each pick, and each was opened with an empty filter.
    EXPECT_EQ(dialogs.OpenFileFilters(), std::vector<QString>(3, QString()));
    for (const Slot& slot : {kHead, kIdFront, kIdBack})
      EXPECT_TRUE(ShowsPicture(window, slot.picture));

    SaveAndAnswer(window, BoxAnswer::Yes);

    EXPECT_EQ(dialogs.Boxes(), (std::vector<Box>{{"操作成功", 0}, {"是否继续录入？", 36}}));
    const std::vector<PersonnelRecord> persons = Persons();
    ASSERT_EQ(persons.size(), 2u);
    // The new record comes second, after the one inserted before the form opened.
    const PersonnelRecord& saved = persons[1];
    for (size_t i = 0; i < kInputs.size(); ++i) {
      const std::string expected = kInputs[i].column == PersonColumn::Name ? "张三"
                                   : kInputs[i].column == PersonColumn::IdNumber
                                       ? kValidId.toStdString()
                                       : "值" + std::to_string(i);
      EXPECT_EQ(saved[kInputs[i].column], expected) << kInputs[i].control;
    }
    EXPECT_EQ(saved[PersonColumn::Operator], "录入员");
    EXPECT_EQ(saved[PersonColumn::OperatorIp], "10.0.0.7");
    EXPECT_EQ(saved[PersonColumn::HeadPhotoPath], ImagePath("张三.dor"));
    EXPECT_EQ(saved[PersonColumn::IdFrontPhotoPath], ImagePath("张三证件一.dor"));
    EXPECT_EQ(saved[PersonColumn::IdBackPhotoPath], ImagePath("张三证件二.dor"));
    // Each copy must match its picked file byte for byte, so the copies are whole files placed in
    // Image.
    EXPECT_EQ(ReadWholeFile(saved[PersonColumn::HeadPhotoPath]), ReadWholeFile(head.toStdString()));
    EXPECT_EQ(ReadWholeFile(saved[PersonColumn::IdFrontPhotoPath]),
              ReadWholeFile(front.toStdString()));
    EXPECT_EQ(ReadWholeFile(saved[PersonColumn::IdBackPhotoPath]),
              ReadWholeFile(back.toStdString()));

    const TextTable log = database.OperationLogRows();
    ASSERT_EQ(log.RowCount(), 1);
    // The log row's first cell is skipped; the rest must be the action, the operator, the address,
    // the saved name and the session time.
    EXPECT_EQ(
        std::vector<std::string>(log.cells.begin() + 1, log.cells.end()),
        (std::vector<std::string>{"档案添加", "录入员", "10.0.0.7", "张三", session.sessionTime}));

    // Yes: the form is empty again, the window stays, and the main window shows the new row,
    // the log entry and, on its card, the person selected in its list.
    EXPECT_TRUE(window.isVisible());
    for (const Input& input : kInputs)
      EXPECT_EQ(TextOf(window, input.control), "") << input.control;
    for (const Slot& slot : {kHead, kIdFront, kIdBack}) {
      EXPECT_EQ(TextOf(window, slot.pathBox), "");
      EXPECT_FALSE(ShowsPicture(window, slot.picture));
    }
    QAbstractItemModel& people = MainList("personList");
    ASSERT_EQ(people.rowCount(), 2);
    EXPECT_EQ(people.index(1, 1).data().toString(), "张三");
    QAbstractItemModel& entries = MainList("logList");
    ASSERT_EQ(entries.rowCount(), 1);
    EXPECT_EQ(entries.index(0, 1).data().toString(), "档案添加");
    EXPECT_EQ(entries.index(0, 4).data().toString(), "张三");
    // The card still shows the person selected before saving, not the newly added one.
    EXPECT_EQ(Control<QLineEdit>(main, "cardNameBox").text(), "已在册");
  });
}

TEST_F(NewRecordWindowTest, AnswerOtherThanYesClosesTheWindowAndLeavesTheMainListsAlone) {
  OnNewRecordWindow([&](NewRecordWindow& window) {
    Type(window, "姓名显示标签", "李四");
    Type(window, "身份证标签", kValidId);

    SaveAndAnswer(window, BoxAnswer::No);

    // Any answer other than Yes closes the form.
    EXPECT_FALSE(window.isVisible());
    ASSERT_EQ(Persons().size(), 1u);
    EXPECT_EQ(database.OperationLogRows().RowCount(), 1);
    // The record and its log entry exist, but the main window was built before them and is not
    // refilled, so its lists stay empty.
    EXPECT_EQ(MainList("personList").rowCount(), 0);
    EXPECT_EQ(MainList("logList").rowCount(), 0);
  });
}

// Length is counted in GBK bytes: an ASCII character takes one byte and a Chinese character two.
// So 17 ASCII characters give 17 bytes and are refused, 8 Chinese characters give 16 bytes and are
// refused, and 9 give 18 and are accepted.
TEST_F(NewRecordWindowTest, IdNumberShorterThanEighteenGbkBytesIsRefusedBeforeAnyCopy) {
  struct Case {
    const char* what;
    QString idNumber;
    bool accepted;
  };
  const std::vector<Case> cases = {
      {"17 ASCII characters", QString(17, u'1'), false},
      {"18 ASCII characters", QString(18, u'1'), true},
      {"19 ASCII characters", QString(19, u'1'), true},
      {"nine Chinese characters", QString(9, u'证'), true},
      {"eight Chinese characters", QString(8, u'证'), false},
      {"empty", QString(), false},
  };
  const QString picture = PictureFile("head.bmp", Qt::red);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clearing the boxes per case lets Boxes() hold only the current case's messages.
    dialogs.ClearBoxes();
    const size_t personsBefore = Persons().size();
    const std::vector<std::string> imageFilesBefore = ImageFiles();
    OnNewRecordWindow([&](NewRecordWindow& window) {
      Type(window, "姓名显示标签", "王五");
      Type(window, "身份证标签", c.idNumber);
      Pick(window, kHead, picture);

      if (c.accepted) {
        SaveAndAnswer(window, BoxAnswer::No);
        EXPECT_EQ(dialogs.Boxes(), (std::vector<Box>{{"操作成功", 0}, {"是否继续录入？", 36}}));
        ASSERT_EQ(Persons().size(), personsBefore + 1);
        EXPECT_EQ(Persons().back()[PersonColumn::IdNumber], c.idNumber.toStdString());
      } else {
        // The refusal box takes the default answer; the two-box save path is never reached.
        dialogs.ExpectBox();
        Click(window, "按钮1");
        EXPECT_EQ(dialogs.Boxes(), (std::vector<Box>{{"身份证长度不正确", 16}}));
        EXPECT_EQ(Persons().size(), personsBefore);
        // A refused number stops the save before any picture is copied into Image.
        EXPECT_EQ(ImageFiles(), imageFilesBefore);
        // The form is kept for correcting the number.
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(TextOf(window, "姓名显示标签"), "王五");
        EXPECT_EQ(TextOf(window, kHead.pathBox), picture);
      }
    });
  }
  // Only the three accepted cases save, and each adds exactly one log row.
  EXPECT_EQ(database.OperationLogRows().RowCount(), 3);
}

TEST_F(NewRecordWindowTest, QuotesAndPercentSignsInEveryInputAreStoredExactly) {
  OnNewRecordWindow([&](NewRecordWindow& window) {
    for (size_t i = 0; i < kInputs.size(); ++i) {
      // Appending the index makes every column's value different, so a value saved into the wrong
      // column fails.
      Type(window, kInputs[i].control, QStringLiteral("O'Neil %1% _\"';--").arg(i));
    }
    // kValidId comes after the prefix, so the number is longer than 18 bytes and passes the length
    // check.
    const QString idNumber = QStringLiteral("'%' OR 1=1 --%1").arg(kValidId);
    Type(window, "身份证标签", idNumber);

    SaveAndAnswer(window, BoxAnswer::Yes);

    const std::vector<PersonnelRecord> persons = Persons();
    ASSERT_EQ(persons.size(), 1u);
    for (size_t i = 0; i < kInputs.size(); ++i) {
      const QString expected = kInputs[i].column == PersonColumn::IdNumber
                                   ? idNumber
                                   : QStringLiteral("O'Neil %1% _\"';--").arg(i);
      EXPECT_EQ(persons[0][kInputs[i].column], expected.toStdString()) << kInputs[i].control;
    }
    // Name is kInputs[0], so index 0 appears in both lists, which the Yes answer refilled.
    EXPECT_EQ(MainList("personList").index(0, 1).data().toString(), "O'Neil 0% _\"';--");
    EXPECT_EQ(MainList("logList").index(0, 4).data().toString(), "O'Neil 0% _\"';--");
  });
}

TEST_F(NewRecordWindowTest, PersonsOfTheSameNameKeepTheirOwnPhotos) {
  OnNewRecordWindow([&](NewRecordWindow& window) {
    const std::vector<std::vector<QString>> picks = {
        {PictureFile("a1.bmp", Qt::red), PictureFile("a2.bmp", Qt::green),
         PictureFile("a3.bmp", Qt::blue)},
        {PictureFile("b1.bmp", Qt::cyan), PictureFile("b2.bmp", Qt::magenta),
         PictureFile("b3.bmp", Qt::yellow)},
    };
    for (const std::vector<QString>& files : picks) {
      // The form is empty again after each Yes, so the second person is typed in full, with the
      // same name.
      Type(window, "姓名显示标签", "同名");
      Type(window, "身份证标签", kValidId);
      Pick(window, kHead, files[0]);
      Pick(window, kIdFront, files[1]);
      Pick(window, kIdBack, files[2]);
      SaveAndAnswer(window, BoxAnswer::Yes);
    }

    const std::vector<PersonnelRecord> persons = Persons();
    ASSERT_EQ(persons.size(), 2u);
    // The second person's copies get (2) placed before .dor, so the first person's copies are not
    // overwritten; the content comparison below checks both.
    const std::vector<std::vector<std::string>> expectedCopies = {
        {"同名.dor", "同名证件一.dor", "同名证件二.dor"},
        {"同名(2).dor", "同名证件一(2).dor", "同名证件二(2).dor"},
    };
    const PersonColumn photoColumns[] = {
        PersonColumn::HeadPhotoPath, PersonColumn::IdFrontPhotoPath, PersonColumn::IdBackPhotoPath};
    for (size_t person = 0; person < 2; ++person) {
      for (size_t photo = 0; photo < 3; ++photo) {
        const std::string& stored = persons[person][photoColumns[photo]];
        EXPECT_EQ(stored, ImagePath(expectedCopies[person][photo]));
        EXPECT_EQ(ReadWholeFile(stored), ReadWholeFile(picks[person][photo].toStdString()));
      }
    }
  });
}

TEST_F(NewRecordWindowTest, SlotWithoutACopyableFileStoresAnEmptyPath) {
  OnNewRecordWindow([&](NewRecordWindow& window) {
    Type(window, "姓名显示标签", "赵六");
    Type(window, "身份证标签", kValidId);
    Pick(window, kHead, PictureFile("head.bmp", Qt::red));
    // The front path names no file; the back slot stays empty.
    Type(window, kIdFront.pathBox,
         QString::fromStdString((folder / "Gdocumentation" / "无.bmp").string()));

    SaveAndAnswer(window, BoxAnswer::No);

    const std::vector<PersonnelRecord> persons = Persons();
    ASSERT_EQ(persons.size(), 1u);
    EXPECT_EQ(persons[0][PersonColumn::HeadPhotoPath], ImagePath("赵六.dor"));
    // Both a missing file and an empty slot store an empty path, and only the head picture gets a
    // copy.
    EXPECT_EQ(persons[0][PersonColumn::IdFrontPhotoPath], "");
    EXPECT_EQ(persons[0][PersonColumn::IdBackPhotoPath], "");
    EXPECT_EQ(ImageFiles(), std::vector<std::string>{"赵六.dor"});
  });
}

// The copies may be ID-card scans: other local users may not read them, whatever the
// picked files allow.
TEST_F(NewRecordWindowTest, CopiesInImageAreReadableByTheirOwnerOnly) {
  OnNewRecordWindow([&](NewRecordWindow& window) {
    Type(window, "姓名显示标签", "钱七");
    Type(window, "身份证标签", kValidId);
    for (const auto& [slot, file] : {std::pair{kHead, "head.bmp"}, std::pair{kIdFront, "front.bmp"},
                                     std::pair{kIdBack, "back.bmp"}}) {
      const QString picture = PictureFile(file, Qt::red);
      // The sources are readable by everyone, so a copy that kept the source's permissions would
      // fail the 0600 check below.
      fs::permissions(picture.toStdString(), fs::perms(0644));
      Pick(window, slot, picture);
    }
    SaveAndAnswer(window, BoxAnswer::No);

    ASSERT_EQ(ImageFiles().size(), 3u);
    for (const std::string& name : ImageFiles()) {
      EXPECT_EQ(fs::status(ImagePath(name)).permissions(), fs::perms(0600)) << name;
    }
  });
}

// A picture file is read whole to be shown and copied: one over the bound of a photo is
// treated as a file that cannot be read, one at the bound as any other.
TEST_F(NewRecordWindowTest, PictureFileOverItsBoundIsNeitherShownNorCopied) {
  // Real pictures, padded with a hole that costs no disk: decoders skip what follows.
  const auto paddedPicture = [&](const char* name, std::uintmax_t size) {
    const QString picture = PictureFile(name, Qt::red);
    // Growing the file pads it with zero bytes after the picture's own data, which decoders
    // ignore, so only the size differs.
    fs::resize_file(picture.toStdString(), size);
    return picture;
  };
  OnNewRecordWindow([&](NewRecordWindow& window) {
    Type(window, "姓名显示标签", "孙八");
    Type(window, "身份证标签", kValidId);
    // One byte over kPhotoFileByteLimit is neither shown nor copied; exactly at the limit is both
    // shown and copied.
    Pick(window, kHead, paddedPicture("over.bmp", kPhotoFileByteLimit + 1));
    Pick(window, kIdFront, paddedPicture("at.bmp", kPhotoFileByteLimit));
    EXPECT_FALSE(ShowsPicture(window, kHead.picture));
    EXPECT_TRUE(ShowsPicture(window, kIdFront.picture));

    SaveAndAnswer(window, BoxAnswer::No);

    const std::vector<PersonnelRecord> persons = Persons();
    ASSERT_EQ(persons.size(), 1u);
    EXPECT_EQ(persons[0][PersonColumn::HeadPhotoPath], "");
    EXPECT_EQ(persons[0][PersonColumn::IdFrontPhotoPath], ImagePath("孙八证件一.dor"));
    EXPECT_EQ(ImageFiles(), std::vector<std::string>{"孙八证件一.dor"});
    // The copy keeps the full padded size, so nothing is cut off at the limit.
    EXPECT_EQ(fs::file_size(ImagePath("孙八证件一.dor")), kPhotoFileByteLimit);
  });
}

TEST_F(NewRecordWindowTest, NameWithPathPartsKeepsItsCopiesInsideImage) {
  OnNewRecordWindow([&](NewRecordWindow& window) {
    Type(window, "姓名显示标签", "../../出逃");
    Type(window, "身份证标签", kValidId);
    Pick(window, kHead, PictureFile("head.bmp", Qt::red));
    Pick(window, kIdBack, PictureFile("back.bmp", Qt::blue));

    SaveAndAnswer(window, BoxAnswer::No);

    const std::vector<PersonnelRecord> persons = Persons();
    ASSERT_EQ(persons.size(), 1u);
    // The name is stored as typed; only the copies' file names are kept inside Image.
    EXPECT_EQ(persons[0][PersonColumn::Name], "../../出逃");
    for (PersonColumn column : {PersonColumn::HeadPhotoPath, PersonColumn::IdBackPhotoPath}) {
      const fs::path copy = persons[0][column];
      EXPECT_EQ(copy.parent_path(), folder / "Image");
      EXPECT_TRUE(FileExists(copy));
    }
    EXPECT_EQ(ImageFiles().size(), 2u);
    // Image/../../ would resolve to the temporary folder's parent, and no copy may appear there.
    EXPECT_FALSE(fs::exists(folder.Path().parent_path() / "出逃.dor"));
  });
}

TEST_F(NewRecordWindowTest, FailedInsertLeavesNoCopiesAndNoLogAndYesStillEmptiesTheForm) {
  OnNewRecordWindow([&](NewRecordWindow& window) {
    // Fifty-one characters are more than the name column holds, so the insert fails.
    Type(window, "姓名显示标签", QString(51, u'长'));  // longer than 人事名 takes
    Type(window, "身份证标签", kValidId);
    Pick(window, kHead, PictureFile("head.bmp", Qt::red));

    SaveAndAnswer(window, BoxAnswer::Yes);

    EXPECT_EQ(dialogs.Boxes(), (std::vector<Box>{{"操作失败", 0}, {"是否继续录入？", 36}}));
    EXPECT_TRUE(Persons().empty());
    EXPECT_EQ(database.OperationLogRows().RowCount(), 0);
    // The failed insert leaves no copy in Image, whether the copies were never made or were
    // removed afterwards.
    EXPECT_TRUE(ImageFiles().empty());
    EXPECT_TRUE(window.isVisible());
    // A Yes answer empties the form even after a failure.
    EXPECT_EQ(TextOf(window, "姓名显示标签"), "");
    EXPECT_EQ(TextOf(window, kHead.pathBox), "");
  });
}

TEST_F(NewRecordWindowTest, ResetEmptiesInputsPicturesAndPathsButKeepsDepartmentChoices) {
  OnNewRecordWindow([&](NewRecordWindow& window) {
    QComboBox& departments = Control<QComboBox>(window, "岗位");
    // The items are added by the test because the blank database supplies none; the reset button
    // must not remove them.
    departments.addItems({"人事部", "财务部"});
    for (const Input& input : kInputs) Type(window, input.control, "文字");
    Pick(window, kHead, PictureFile("head.bmp", Qt::red));
    Pick(window, kIdFront, PictureFile("front.bmp", Qt::green));
    Pick(window, kIdBack, PictureFile("back.bmp", Qt::blue));

    // 按钮2 only resets the form: nothing is saved and nothing is copied.
    Click(window, "按钮2");

    for (const Input& input : kInputs)
      EXPECT_EQ(TextOf(window, input.control), "") << input.control;
    for (const Slot& slot : {kHead, kIdFront, kIdBack}) {
      EXPECT_EQ(TextOf(window, slot.pathBox), "") << slot.pathBox;
      EXPECT_FALSE(ShowsPicture(window, slot.picture)) << slot.picture;
    }
    EXPECT_EQ(departments.count(), 2);
    EXPECT_TRUE(Persons().empty());
    EXPECT_TRUE(ImageFiles().empty());
  });
}

TEST_F(NewRecordWindowTest, CancelledPickKeepsTheEarlierPathAndPreview) {
  OnNewRecordWindow([&](NewRecordWindow& window) {
    const QString picture = PictureFile("head.bmp", Qt::red);
    Pick(window, kIdFront, picture);
    // An empty answer acts like a cancelled dialog and must leave the earlier path and preview in
    // place.
    Pick(window, kIdFront, QString());

    EXPECT_EQ(TextOf(window, kIdFront.pathBox), picture);
    EXPECT_TRUE(ShowsPicture(window, kIdFront.picture));
  });
}

}  // namespace

// A paste of a megabyte without a space into a multi-line box is cut to what the box's
// column holds, a character counting as the database counts it (a surrogate pair is one),
// a full box takes no more typing, and the form saves what it shows.
TEST_F(NewRecordWindowTest, ALongPasteIsCutToWhatTheBoxsColumnHoldsAndTheFormSaves) {
  // Each paste is one unit repeated, with no spaces, to about a megabyte of UTF-16 units, and the
  // box must keep exactly `limit` units.
  struct Case {
    const char* box;
    PersonColumn column;
    QString unit;  // the pasted text repeats it
    int limit;     // the column's length in characters
  };
  const Case cases[] = {
      {"工作经历标签", PersonColumn::WorkHistory, "x", 255},
      {"培训经历标签", PersonColumn::TrainingHistory, "训", 255},
      {"工作能力标签", PersonColumn::Abilities, QString::fromUcs4(U"\U00020000", 1), 50},
      {"备注", PersonColumn::Remarks, "x", 255},
  };
  OnNewRecordWindow([&](NewRecordWindow& window) {
    for (const Case& item : cases) {
      SCOPED_TRACE(item.box);
      const QString full = item.unit.repeated(item.limit);
      PasteAtEnd(window, item.box, item.unit.repeated((1 << 20) / item.unit.size()));
      // Compared whole, but a failure prints only the lengths: the texts are long.
      EXPECT_EQ(TextOf(window, item.box).size(), full.size());
      EXPECT_TRUE(TextOf(window, item.box) == full);
      // A key pressed in a full box must not add a character.
      QTest::keyClick(&Control<QWidget>(window, item.box), Qt::Key_Y);
      EXPECT_TRUE(TextOf(window, item.box) == full) << "typing into the full box";
    }
    Type(window, "姓名显示标签", "张三");
    Type(window, "身份证标签", kValidId);
    SaveAndAnswer(window, BoxAnswer::No);
  });
  // The first box is 操作成功, so text cut to the column's limit is accepted when saved.
  EXPECT_EQ(dialogs.Boxes().front(), (Box{"操作成功", 0}));
  const std::vector<PersonnelRecord> persons = Persons();
  ASSERT_EQ(persons.size(), 1u);
  for (const Case& item : cases) {
    // Each stored column matches what the box showed, cut at the same character count.
    EXPECT_EQ(persons[0][item.column], item.unit.repeated(item.limit).toStdString()) << item.box;
  }
}

// "导入" opens the real open-file dialog, which speaks Chinese whatever the machine's
// language: its captions and buttons, and the size, type and date of every entry.
TEST_F(NewRecordWindowTest, PictureDialogShowsAFolderInChinese) {
  const fs::path browsed = folder / "pictures";
  // The folder holds a subfolder and two files, whose rows are read back below.
  MakeBrowsedFolder(browsed);
  // Held until the end of the test, so the click below opens the real dialog instead of a scripted
  // one.
  const RealFileDialogs real;
  FileDialogTexts texts;
  OnNewRecordWindow([&](NewRecordWindow& window) {
    // Reading is set up before the click because the dialog opens inside the click; the texts are
    // collected and the dialog is cancelled.
    ReadNextFileDialog(browsed, texts);
    Click(window, kHead.button);
    EXPECT_EQ(TextOf(window, kHead.pathBox), "") << "cancelled: no path";
  });
  ASSERT_TRUE(texts.seen);
  EXPECT_EQ(texts.title, "打开");
  EXPECT_EQ(texts.labels, (QStringList{"查找范围：", "文件名称(&N)：", "文件类型："}));
  EXPECT_EQ(texts.buttons, (QStringList{"取消", "打开(&O)"}));
  EXPECT_EQ(texts.columns, (QStringList{"名称", "体积", "类型", "修改日期"}));
  // Each row maps an entry's name to its size, type and date; a folder shows an empty size.
  EXPECT_EQ(texts.rows, (std::map<QString, QStringList>{
                            {"旧照片", {"", "文件夹", "2023/3/5 14:07"}},
                            {"名单.txt", {"16 字节", "纯文本文档", "2023/3/5 14:07"}},
                            {"照片.jpg", {"2.93 KB", "JPEG 图像", "2023/3/5 14:07"}},
                        }));
  EXPECT_FALSE(texts.toolTips.isEmpty());
  for (const QString& tip : texts.toolTips) {
    // No tooltip may contain a Latin letter, so every tooltip was shown in Chinese.
    EXPECT_FALSE(tip.contains(QRegularExpression("[A-Za-z]"))) << tip.toStdString();
  }
}
