/*
 * Tests EditRecordWindow, which lists every person, loads the chosen one into a form of 29 inputs
 * and three photos, and saves changes back. The fixture builds a temporary program folder, opens
 * the database before constructing MainWindow, and adds two persons whose pictures are copied into
 * Image/. Each test opens the window from a menu, chooses a row, types, picks photos through
 * ScriptedDialogs and saves with 按钮1. The checks cover layout and font, that nothing loads until
 * the operator chooses, exact saves with one log row, control characters, photo replacement and
 * deletion of old copies, failing saves, and paste limits. The local IP source is replaced for
 * each test.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QFontInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "archive/EditRecordWindow.h"
#include "archive/MainWindow.h"
#include "archive/PersonnelDatabase.h"
#include "archive/PhotoCopies.h"
#include "platform/Files.h"
#include "platform/LocalIp.h"
#include "program/ProgramStores.h"
#include "support/Captions.h"
#include "support/OperatorActions.h"
#include "support/QtPrinting.h"
#include "support/ScriptedDialogs.h"
#include "support/TempProgramFolder.h"
#include "support/WidgetDriving.h"

namespace fs = std::filesystem;
using Box = ScriptedDialogs::Box;

namespace {

// The 29 inputs of the form and the column each shows and feeds.
struct Input {
  const char* control;
  PersonColumn column;
};
// The order matters where a test indexes it. Input i gets text ending in i, so 姓名显示标签 (index 0)
// and 备注 (index 28) are checked by their numbers.
const std::vector<Input> kInputs = {
    {"姓名显示标签", PersonColumn::Name},
    {"性别", PersonColumn::Sex},
    {"出生", PersonColumn::BirthDate},
    {"婚姻", PersonColumn::MaritalStatus},
    {"目前居住地标签", PersonColumn::Address},
    {"民族标签", PersonColumn::Ethnicity},
    {"户籍地标签", PersonColumn::Household},
    {"年龄标签", PersonColumn::Age},
    {"身份证", PersonColumn::IdNumber},
    {"文化", PersonColumn::Education},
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

// A photo: its preview, its path box, its "修改" button and its column.
struct Slot {
  const char* picture;
  const char* pathBox;
  const char* button;
  PersonColumn column;
};
const Slot kHead{"图片框1", "编辑框1", "按钮2", PersonColumn::HeadPhotoPath};
const Slot kIdFront{"图片框2", "编辑框7", "按钮5", PersonColumn::IdFrontPhotoPath};
const Slot kIdBack{"图片框3", "编辑框2", "按钮4", PersonColumn::IdBackPhotoPath};
// Head, ID front, ID back: AddPerson pairs these slots by index with its photo kinds.
const Slot kSlots[] = {kHead, kIdFront, kIdBack};

// The filter string expected in the window's open-file call. The real dialog shows it as the two
// name filters checked later.
const QString kPictureFilter = "JPG图片(*.JPG)|*.JPG|BMP图片(*.BMP)|*.BMP";

class EditRecordWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Replaced so that the address logged at save is the fixture's localIp. TearDown restores the
    // default with an empty source.
    SetLocalIpSource([this] { return localIp; });
    first = AddPerson("张三", {"z1.bmp", "z2.bmp", "z3.bmp"});
    second = AddPerson("李四", {"l1.bmp", "l2.bmp", "l3.bmp"});
    // The main window was constructed before these persons existed, so its person list is refilled
    // to show them.
    main.RefillPersonList();
  }
  void TearDown() override { SetLocalIpSource({}); }

  // A real picture file outside the program's Image/ folder, of a colour of its own.
  std::string PictureFile(const std::string& name) {
    // The colour comes from a hash of the name, so each file has its own content. The files go
    // under a folder outside Image/.
    return WritePicture(folder / "Gdocumentation" / name,
                        QColor::fromRgb(uint(std::hash<std::string>{}(name))), "BMP");
  }

  // A person entered as the new-record window enters one: copies of three pictures in
  // Image/, their paths in the photo columns.
  int64_t AddPerson(const std::string& name, const std::vector<std::string>& pictures) {
    PhotoCopies copies(database, folder.Path());
    PersonnelRecord person;
    // Every input gets "<name>的<control>", so each cell is distinguishable; Name then overrides
    // its own cell.
    for (const Input& input : kInputs) person[input.column] = name + "的" + input.control;
    person[PersonColumn::Name] = name;
    person[PersonColumn::Operator] = "录入员";
    person[PersonColumn::OperatorIp] = "10.0.0.1";
    const PhotoKind kinds[] = {PhotoKind::Head, PhotoKind::IdFront, PhotoKind::IdBack};
    for (int photo = 0; photo < 3; ++photo) {
      // MakeCopy copies the picture for this person and kind, and the column stores the path it
      // returns.
      person[kSlots[photo].column] =
          copies.MakeCopy(name, kinds[photo], PictureFile(pictures[photo]));
    }
    EXPECT_TRUE(database.InsertPerson(person));
    const TextTable rows = database.PersonListRows();
    // The new person's 编号 is taken from column 0 of the last row in the person list.
    return std::stoll(rows.Cell(rows.RowCount() - 1, 0));
  }

  PersonnelRecord Person(int64_t id) { return *database.FindPerson(id); }

  void Recycle(int64_t id) {
    // RecyclePerson takes the row as found and a recycled copy with a date, and it must report
    // Recycled.
    ASSERT_EQ(database.RecyclePerson(*database.FindPerson(id), {Person(id), "2024-05-01"}),
              PersonnelDatabase::RecycleResult::Recycled);
  }

  enum class OpenedBy { Menu, SideMenu };

  // Opens the window as the operator does, from the main window's menu or side menu, and
  // waits until it is the active window with its focus given.
  EditRecordWindow& OpenWindow(OpenedBy by = OpenedBy::Menu) {
    // Deletes any window left from an earlier call so that ShownWindow finds only the new one. The
    // QPointer is null if there was none or it already closed on its own.
    delete window.data();
    EXPECT_TRUE(by == OpenedBy::Menu ? ChooseMenuItem(main, "editRecordAction")
                                     : ChooseSideMenuItem(main, 1, 2));
    window = ShownWindow<EditRecordWindow>();
    if (!window) throw std::runtime_error("the command opened no edit window");
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    return *window;
  }

  QTreeView& RecordList() { return Control<QTreeView>(*window, "超级列表框1"); }

  // Clicks the list row of the person with this 编号.
  void Choose(int64_t id) {
    QAbstractItemModel& model = *RecordList().model();
    for (int row = 0; row < model.rowCount(); ++row) {
      // Rows are matched by the 编号 in column 0, so the chosen row does not depend on row order.
      if (model.index(row, 0).data().toString() == QString::number(id)) {
        ClickRow(RecordList(), row);
        ASSERT_EQ(RecordList().currentIndex().row(), row);
        return;
      }
    }
    // Reached only when no row carries this 编号.
    FAIL() << "no list row for " << id;
  }

  void ExpectEmptyForm() {
    for (const Input& input : kInputs)
      EXPECT_EQ(TextOf(*window, input.control), "") << input.control;
    for (const Slot& slot : kSlots) {
      EXPECT_EQ(TextOf(*window, slot.pathBox), "") << slot.pathBox;
      EXPECT_FALSE(ShowsPicture(*window, slot.picture)) << slot.picture;
    }
  }

  void Pick(const Slot& slot, const std::string& file) {
    // Queues the path the open-file dialog will return; an empty path acts as a cancelled pick.
    dialogs.ExpectOpenFile(QString::fromStdString(file));
    Click(*window, slot.button);
  }

  void SaveExpectingSuccess() {
    dialogs.ExpectBox();
    Click(*window, "按钮1");
    // Only the last box is checked, so earlier boxes in the same test do not affect it.
    EXPECT_EQ(dialogs.Boxes().back(), (Box{"操作成功", 64}));
  }

  void SaveExpectingFailure() {
    dialogs.ExpectBox();
    Click(*window, "按钮1");
    // The whole list is compared, so the failure must be the only box since the last ClearBoxes.
    EXPECT_EQ(dialogs.Boxes(), (std::vector<Box>{{"操作失败,请选择档案，错误代码017", 16}}));
  }

  std::string ImagePath(const std::string& name) const {
    return (folder / "Image" / name).string();
  }

  QAbstractItemModel& MainList(const char* name) { return *Control<QAbstractItemView>(main, name).model(); }

  TempProgramFolder folder;
  ProgramStores stores;
  // The session is made by the folder and stored in `stores`. `database` refers to the same
  // store's database, so the main window, the edit window and the tests share it.
  Session& session = stores.session = folder.MakeSession("修改员");
  ScriptedDialogs dialogs;
  PersonnelDatabase& database = stores.database;
  // The program opens the database just before it creates the main window.
  bool databaseOpened = stores.OpenDatabase();
  MainWindow main{session, database, stores.reads};
  std::string localIp = "192.168.1.20";
  QPointer<EditRecordWindow> window;
  int64_t first = 0;
  int64_t second = 0;
};

TEST_F(EditRecordWindowTest, WindowIsATopLevelBesideTheMainWindowWithItsLayout) {
  OpenWindow();
  EXPECT_EQ(window->windowTitle(), "档案修改窗口");
  EXPECT_EQ(window->size(), QSize(888, 695));
  EXPECT_TRUE(window->isWindow());
  EXPECT_EQ(window->parentWidget(), &main);
  EXPECT_TRUE(window->testAttribute(Qt::WA_DeleteOnClose));

  struct Placement {
    const char* control;
    QRect geometry;
  };
  const std::vector<Placement> placements = {
      {"超级列表框1", {168, 0, 616, 112}}, {"分组框1", {0, 0, 168, 120}},
      {"分组框2", {0, 120, 472, 544}},     {"分组框3", {472, 120, 312, 544}},
      {"按钮1", {792, 624, 80, 32}},       {"标签1", {784, 0, 96, 592}},
  };
  for (const Placement& placement : placements) {
    QWidget& control = Control<QWidget>(*window, placement.control);
    // The position is mapped to window coordinates because the controls sit inside group boxes,
    // where geometry() would be relative to the box.
    EXPECT_EQ(QRect(control.mapTo(window, QPoint(0, 0)), control.size()), placement.geometry)
        << placement.control;
  }
  EXPECT_EQ(Control<QPushButton>(*window, "按钮1").text(), "保存修改");
  for (const Slot& slot : kSlots) {
    EXPECT_EQ(Control<QPushButton>(*window, slot.button).text(), "修改");
    EXPECT_EQ(Control<QLineEdit>(*window, slot.pathBox).width(), 176);
  }

  // All seven columns show, 编号 included, with these fixed widths.
  const QStringList headers = {"编号", "姓名", "性别", "职位", "所属部门", "身份证", "地址"};
  const int widths[] = {50, 50, 50, 50, 60, 150, 200};
  QAbstractItemModel& model = *RecordList().model();
  ASSERT_EQ(model.columnCount(), 7);
  for (int column = 0; column < 7; ++column) {
    EXPECT_EQ(model.headerData(column, Qt::Horizontal).toString(), headers[column]);
    EXPECT_EQ(RecordList().header()->sectionSize(column), widths[column]) << column;
    EXPECT_FALSE(RecordList().isColumnHidden(column));
  }
}

// Only the operator's choice loads a record: neither the window's opening with the focus
// on the list nor Tab into the list chooses one; a key that moves the current row after
// the list was entered does.
TEST_F(EditRecordWindowTest, OpensWithNoRecordChosenUntilTheOperatorChoosesOne) {
  for (const OpenedBy by : {OpenedBy::Menu, OpenedBy::SideMenu}) {
    SCOPED_TRACE(by == OpenedBy::Menu ? "menu" : "side menu");
    dialogs.ClearBoxes();
    OpenWindow(by);
    EXPECT_FALSE(RecordList().currentIndex().isValid());
    ExpectEmptyForm();
    // Saving with nothing chosen must fail and write no log row.
    SaveExpectingFailure();
    EXPECT_EQ(database.OperationLogRows().RowCount(), 0);

    // Clicking the name box moves the focus off the list so that the backward Tab enters it.
    QTest::mouseClick(&Control<QLineEdit>(*window, "姓名显示标签"), Qt::LeftButton);
    ASSERT_TRUE(TabInto(*window, RecordList(), /*backwards=*/true));
    EXPECT_FALSE(RecordList().currentIndex().isValid());
    ExpectEmptyForm();

    // Down with no current row makes row 0 current and loads 张三; the next Down moves to 李四.
    QTest::keyClick(window->windowHandle(), Qt::Key_Down);
    EXPECT_EQ(TextOf(*window, "姓名显示标签"), "张三");
    QTest::keyClick(window->windowHandle(), Qt::Key_Down);
    EXPECT_EQ(TextOf(*window, "姓名显示标签"), "李四");
  }
}

TEST_F(EditRecordWindowTest, EveryCaptionReadsWholeInTheTwelvePixelCjkFont) {
  OpenWindow();
  // QFontInfo reports the font actually resolved, not only the one that was requested.
  EXPECT_EQ(QFontInfo(window->font()).family(), "WenQuanYi Micro Hei");
  EXPECT_EQ(QFontInfo(window->font()).pixelSize(), 12);
  EXPECT_EQ(CaptionsNotReadWhole(*window), QStringList());
}

TEST_F(EditRecordWindowTest, ListShowsEveryPersonAndAChosenRowLoadsTheForm) {
  OpenWindow();
  QAbstractItemModel& model = *RecordList().model();
  ASSERT_EQ(model.rowCount(), 2);
  const PersonnelRecord person = Person(second);
  // Row 1 is 李四. The list's 性别, 职位, 所属部门, 身份证 and 地址 come from the inputs 性别, 职位标签, 岗位, 身份证 and
  // 目前居住地标签.
  const std::vector<QString> row = {QString::number(second), "李四",       "李四的性别",
                                    "李四的职位标签",        "李四的岗位", "李四的身份证",
                                    "李四的目前居住地标签"};
  for (int column = 0; column < 7; ++column) {
    EXPECT_EQ(model.index(1, column).data().toString(), row[column]) << column;
  }
  for (const Input& input : kInputs) EXPECT_EQ(TextOf(*window, input.control), "");

  Choose(second);

  for (const Input& input : kInputs) {
    EXPECT_EQ(TextOf(*window, input.control).toStdString(), person[input.column]) << input.control;
  }
  for (const Slot& slot : kSlots) {
    EXPECT_EQ(TextOf(*window, slot.pathBox).toStdString(), person[slot.column]) << slot.pathBox;
    EXPECT_TRUE(ShowsPicture(*window, slot.picture)) << slot.picture;
  }
}

TEST_F(EditRecordWindowTest, SaveWritesEveryInputExactlyLogsAndRefillsTheLists) {
  OpenWindow();
  Choose(first);
  for (size_t i = 0; i < kInputs.size(); ++i) {
    // Each value carries quotes, a percent sign, an underscore and a comment marker, all
    // characters SQL treats specially. %1 makes each input's text distinct.
    Type(*window, kInputs[i].control, QStringLiteral("D'Arcy %1% _\"';--").arg(i));
  }
  const PersonnelRecord before = Person(first);
  const PersonnelRecord secondBefore = Person(second);
  // Changed after the window opened: the log must carry the address read at save time.
  localIp = "192.168.1.99";  // the address is asked at the save

  SaveExpectingSuccess();

  EXPECT_EQ(dialogs.Boxes().size(), 1u);
  const PersonnelRecord after = Person(first);
  for (size_t i = 0; i < kInputs.size(); ++i) {
    EXPECT_EQ(after[kInputs[i].column], QStringLiteral("D'Arcy %1% _\"';--").arg(i).toStdString())
        << kInputs[i].control;
  }
  // Columns with no input in the form, and photo paths with no new pick, must keep their values.
  for (PersonColumn kept :
       {PersonColumn::Operator, PersonColumn::OperatorIp, PersonColumn::HeadPhotoPath,
        PersonColumn::IdFrontPhotoPath, PersonColumn::IdBackPhotoPath}) {
    EXPECT_EQ(after[kept], before[kept]);
  }
  EXPECT_EQ(Person(second).values, secondBefore.values);

  const TextTable log = database.OperationLogRows();
  ASSERT_EQ(log.RowCount(), 1);
  // Column 0 of the log row is skipped. The rest is the action, the operator, the address, the new
  // name and the session time.
  EXPECT_EQ(std::vector<std::string>(log.cells.begin() + 1, log.cells.end()),
            (std::vector<std::string>{"档案修改", "修改员", "192.168.1.99", "D'Arcy 0% _\"';--",
                                      session.sessionTime}));

  // The window's list, the main person list and the main log list are all refilled after the save.
  EXPECT_EQ(RecordList().model()->index(0, 1).data().toString(), "D'Arcy 0% _\"';--");
  EXPECT_EQ(MainList("personList").index(0, 1).data().toString(), "D'Arcy 0% _\"';--");
  ASSERT_EQ(MainList("logList").rowCount(), 1);
  EXPECT_EQ(MainList("logList").index(0, 1).data().toString(), "档案修改");
  // The form keeps what was saved.
  EXPECT_EQ(TextOf(*window, "备注"), QStringLiteral("D'Arcy 28% _\"';--"));
}

// Control characters are kept in the store and shown visibly; a box the operator did not
// touch saves the stored text back exactly, not what it shows.
TEST_F(EditRecordWindowTest, ControlCharactersShowVisiblyAndUntouchedBoxesSaveThemExactly) {
  using namespace std::string_literals;
  // The "s" literal keeps the NUL, so the name is 王五, NUL, x.
  const int64_t third = AddPerson("王五\0x"s, {"w1.bmp", "w2.bmp", "w3.bmp"});
  PersonnelRecord stored = Person(third);
  stored[PersonColumn::WorkHistory] = "第一行\r\n第二行\t\x01\x7f"s;
  stored[PersonColumn::Position] = "经理\n\x1b"s;
  ASSERT_TRUE(database.UpdatePerson(Person(third), stored));
  OpenWindow();
  Choose(third);
  // Row 2 is the third person, and U+2400 shows the NUL.
  EXPECT_EQ(RecordList().model()->index(2, 1).data().toString(), QStringLiteral("王五\u2400x"));
  EXPECT_EQ(TextOf(*window, "姓名显示标签"), QStringLiteral("王五\u2400x"));
  // In a single-line box, \n shows as U+240A and ESC as U+241B.
  EXPECT_EQ(TextOf(*window, "职位标签"), QStringLiteral("经理\u240a\u241b"));
  // A multi-line box keeps its tabs and line breaks.
  EXPECT_EQ(TextOf(*window, "工作经历标签"), QStringLiteral("第一行\n第二行\t\u2401\u2421"));
  for (const Slot& slot : kSlots) EXPECT_TRUE(ShowsPicture(*window, slot.picture)) << slot.picture;

  // Only 备注 is typed. The other boxes still show the visible symbols, yet they must save the
  // stored bytes.
  Type(*window, "备注", "只改备注");
  SaveExpectingSuccess();
  PersonnelRecord expected = stored;
  expected[PersonColumn::Remarks] = "只改备注";
  const PersonnelRecord after = Person(third);
  for (const Input& input : kInputs) {
    EXPECT_EQ(after[input.column], expected[input.column]) << input.control;
  }
  EXPECT_EQ(MainList("personList").index(2, 1).data().toString(), QStringLiteral("王五\u2400x"));

  // A box the operator changed saves what it shows.
  Type(*window, "姓名显示标签", QStringLiteral("王五\u2400y"));
  SaveExpectingSuccess();
  // A typed U+2400 is saved as that character, not turned back into a NUL.
  EXPECT_EQ(Person(third)[PersonColumn::Name], "王五\u2400y");
}

TEST_F(EditRecordWindowTest, SavingWithoutNewPicksKeepsThePhotosAndTheirFiles) {
  OpenWindow();
  Choose(first);
  Type(*window, "备注", "只改备注");
  const PersonnelRecord before = Person(first);

  SaveExpectingSuccess();

  const PersonnelRecord after = Person(first);
  EXPECT_EQ(after[PersonColumn::Remarks], "只改备注");
  for (const Slot& slot : kSlots) {
    EXPECT_EQ(after[slot.column], before[slot.column]);
    // The copies that the record names stay on disk.
    EXPECT_TRUE(FileExists(after[slot.column])) << after[slot.column];
  }
}

TEST_F(EditRecordWindowTest, PickMadeForOnePersonDoesNotLandOnAnother) {
  OpenWindow();
  const PersonnelRecord firstBefore = Person(first);
  const PersonnelRecord secondBefore = Person(second);
  const std::string picked = PictureFile("new-head.bmp");
  Choose(first);
  // The pick is made for 张三, then the choice moves to 李四 before saving.
  Pick(kHead, picked);
  EXPECT_EQ(dialogs.OpenFileFilters(), std::vector<QString>{kPictureFilter});

  Choose(second);
  // Choosing another row replaces the pending pick with that person's stored path.
  EXPECT_EQ(TextOf(*window, kHead.pathBox).toStdString(),
            secondBefore[PersonColumn::HeadPhotoPath]);
  SaveExpectingSuccess();

  EXPECT_EQ(Person(second).values, secondBefore.values);
  // Neither record changes: 李四 is written back as stored, and 张三 was never saved.
  EXPECT_EQ(Person(first).values, firstBefore.values);
}

// The file dialog the operator sees offers each picture type once.
TEST_F(EditRecordWindowTest, ThePhotoDialogOffersJpgAndBmpPicturesOnce) {
  OpenWindow();
  // Null restores the real dialogs so that the filters can be read from a real QFileDialog. The
  // timer fires inside its modal loop and rejects it.
  Dialogs::Install(nullptr);  // the program's real dialogs
  QStringList offered;
  QTimer::singleShot(0, [&offered] {
    if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
      offered = dialog->nameFilters();
      dialog->reject();
    }
  });
  Click(*window, kHead.button);
  // The scripted dialogs are installed again for the rest of the test.
  Dialogs::Install(&dialogs);

  EXPECT_EQ(offered, (QStringList{"JPG图片(*.JPG)", "BMP图片(*.BMP)"}));
  // The box stays empty because no row is chosen and the dialog was rejected.
  EXPECT_EQ(TextOf(*window, kHead.pathBox), "") << "a cancelled pick changes nothing";
}

TEST_F(EditRecordWindowTest, PickedPhotoIsStoredAndCancelledPickChangesNothing) {
  OpenWindow();
  Choose(first);
  const std::string picked = PictureFile("new-front.bmp");
  Pick(kIdFront, picked);
  // The empty result leaves the ID-back slot showing its stored picture.
  Pick(kIdBack, "");  // cancelled
  EXPECT_EQ(TextOf(*window, kIdFront.pathBox).toStdString(), picked);
  EXPECT_TRUE(ShowsPicture(*window, kIdBack.picture));
  const PersonnelRecord before = Person(first);

  SaveExpectingSuccess();

  const PersonnelRecord after = Person(first);
  // The picked file is stored by its own path outside Image/ and stays on disk.
  EXPECT_EQ(after[PersonColumn::IdFrontPhotoPath], picked);
  EXPECT_EQ(after[PersonColumn::HeadPhotoPath], before[PersonColumn::HeadPhotoPath]);
  EXPECT_EQ(after[PersonColumn::IdBackPhotoPath], before[PersonColumn::IdBackPhotoPath]);
  // The replaced copy was named by this record alone.
  EXPECT_FALSE(FileExists(before[PersonColumn::IdFrontPhotoPath]));
  EXPECT_TRUE(FileExists(picked));
}

TEST_F(EditRecordWindowTest, ReplacedPhotoFileIsDeletedOnlyWhenNoRowNamesItAnyMore) {
  enum class AlsoNamedBy { Nobody, AnotherPerson, RecycledRow };
  struct Case {
    const char* what;
    AlsoNamedBy alsoNamedBy;
    bool oldFileInImage;
    bool deleted;
  };
  // The old head file is deleted only when it lies in Image/ and no other row names it, a recycled
  // row included.
  const std::vector<Case> cases = {
      {"copy named by this record alone", AlsoNamedBy::Nobody, true, true},
      {"copy also named by another person", AlsoNamedBy::AnotherPerson, true, false},
      {"copy also named by a recycled row", AlsoNamedBy::RecycledRow, true, false},
      {"file outside Image/", AlsoNamedBy::Nobody, false, false},
  };
  int caseNumber = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = "人" + std::to_string(++caseNumber);
    const int64_t id = AddPerson(name, {name + "a.bmp", name + "b.bmp", name + "c.bmp"});
    std::string oldFile = Person(id)[PersonColumn::HeadPhotoPath];
    if (!c.oldFileInImage) {
      // Points the head column at a file outside Image/, which must survive its replacement.
      oldFile = PictureFile(name + "-outside.bmp");
      PersonnelRecord person = Person(id);
      person[PersonColumn::HeadPhotoPath] = oldFile;
      ASSERT_TRUE(database.UpdatePerson(*database.FindPerson(id), person));
    }
    if (c.alsoNamedBy != AlsoNamedBy::Nobody) {
      // A second person row names the same file. In the RecycledRow case it is then recycled, and
      // the recycled row still names the file.
      PersonnelRecord sharer;
      sharer[PersonColumn::Name] = name;
      sharer[PersonColumn::HeadPhotoPath] = oldFile;
      ASSERT_TRUE(database.InsertPerson(sharer));
      if (c.alsoNamedBy == AlsoNamedBy::RecycledRow) {
        const TextTable rows = database.PersonListRows();
        Recycle(std::stoll(rows.Cell(rows.RowCount() - 1, 0)));
      }
    }
    // Opened again in each case so that the list includes the person added in this round.
    OpenWindow();  // lists the person just added
    Choose(id);
    Pick(kHead, PictureFile(name + "-replacement.bmp"));

    SaveExpectingSuccess();

    EXPECT_EQ(!FileExists(oldFile), c.deleted) << oldFile;
    // A head replacement leaves the record's other photo files in place.
    EXPECT_TRUE(FileExists(Person(id)[PersonColumn::IdFrontPhotoPath]));
    EXPECT_TRUE(FileExists(Person(id)[PersonColumn::IdBackPhotoPath]));
  }
}

TEST_F(EditRecordWindowTest, RenamingKeepsTheCopiesTheRecordStillNames) {
  OpenWindow();
  Choose(first);
  // After 张三 is saved under the name 李四, the record keeps its paths to the 张三 copies, and 李四's
  // copies stay as well.
  Type(*window, "姓名显示标签", "李四");  // the other person's name

  SaveExpectingSuccess();

  for (const char* copy : {"张三.dor", "张三证件一.dor", "张三证件二.dor", "李四.dor",
                           "李四证件一.dor", "李四证件二.dor"}) {
    EXPECT_TRUE(FileExists(ImagePath(copy))) << copy;
  }
  EXPECT_EQ(Person(first)[PersonColumn::HeadPhotoPath], ImagePath("张三.dor"));
}

TEST_F(EditRecordWindowTest, SaveOfARecordRemovedElsewhereFailsAndWritesNoLog) {
  OpenWindow();
  Choose(first);
  // Recycled after the choice, so the window still holds a record that is gone from the person
  // list.
  Recycle(first);
  Type(*window, "姓名显示标签", "改名");

  SaveExpectingFailure();

  EXPECT_EQ(database.OperationLogRows().RowCount(), 0);
  EXPECT_EQ(database.PersonListRows().RowCount(), 1);
  EXPECT_EQ(Person(second)[PersonColumn::Name], "李四");
  EXPECT_TRUE(FileExists(ImagePath("张三.dor")));
  // After the failed save, the window's list still holds both rows.
  EXPECT_EQ(RecordList().model()->rowCount(), 2);  // not refreshed
}

TEST_F(EditRecordWindowTest, SaveWithNoRecordChosenFailsAndChangesNothing) {
  OpenWindow();
  const PersonnelRecord firstBefore = Person(first);
  const PersonnelRecord secondBefore = Person(second);
  Type(*window, "姓名显示标签", "无主");

  SaveExpectingFailure();

  EXPECT_EQ(Person(first).values, firstBefore.values);
  EXPECT_EQ(Person(second).values, secondBefore.values);
  EXPECT_EQ(database.OperationLogRows().RowCount(), 0);
}

TEST_F(EditRecordWindowTest, ChoosingARowRemovedElsewhereKeepsTheLoadedRecord) {
  OpenWindow();
  Choose(first);
  Recycle(second);
  // Clicking a row that was recycled elsewhere loads nothing, so the form and the save target stay
  // 张三.
  Choose(second);

  EXPECT_EQ(TextOf(*window, "姓名显示标签"), "张三");
  Type(*window, "备注", "仍是张三");
  SaveExpectingSuccess();
  EXPECT_EQ(Person(first)[PersonColumn::Remarks], "仍是张三");
}

}  // namespace

// A long paste fills a multi-line box up to its column's length after what it already
// holds, and the record saves with it.
TEST_F(EditRecordWindowTest, ALongPasteFillsAMultiLineBoxOnlyUpToItsColumnsLength) {
  const std::pair<const char*, PersonColumn> boxes[] = {
      {"工作经历标签", PersonColumn::WorkHistory},
      {"培训经历标签", PersonColumn::TrainingHistory},
      {"工作能力标签", PersonColumn::Abilities},
      {"备注", PersonColumn::Remarks},
  };
  OpenWindow();
  Choose(first);
  for (const auto& [box, column] : boxes) {
    const QString held = TextOf(*window, box);
    // 工作能力标签 is limited to 50 characters; the other three boxes to 255.
    const int limit = column == PersonColumn::Abilities ? 50 : 255;
    // The paste is 1 << 20 characters, far past either limit. Only enough to reach the limit after
    // the text already held is inserted.
    PasteAtEnd(*window, box, QString(1 << 20, QChar(u'经')));
    EXPECT_EQ(TextOf(*window, box).size(), limit) << box;
    // The text already held stays at the front, and pasted characters fill the rest up to the
    // limit.
    EXPECT_TRUE(TextOf(*window, box) == held + QString(limit - held.size(), QChar(u'经'))) << box;
  }
  SaveExpectingSuccess();
  for (const auto& [box, column] : boxes) {
    // The saved value must equal the truncated text the box shows.
    EXPECT_EQ(QString::fromStdString(Person(first)[column]), TextOf(*window, box)) << box;
  }
}
