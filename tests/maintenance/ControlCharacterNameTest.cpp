// A person whose name holds a control character (a NUL pasted from the clipboard), through
// the whole program: added in "新建档案", listed, shown on the card and exported. The
// database keeps the name exactly; every place that shows it shows the NUL visibly, and
// every file named after it has "_" in its place, so nothing is cut at the NUL.
#include <QGroupBox>
#include <QLabel>

#include "archive/NewRecordWindow.h"
#include "maintenance/ProgramRunFixture.h"

namespace {

using Box = ScriptedDialogs::Box;

const QString kName = QString::fromUtf8("张三\0x", 8);
const std::string kStoredName("张三\0x", 8);
const QString kShownName = QStringLiteral("张三\u2400x");
const std::string kFileName = "张三_x";

class ControlCharacterNameTest : public ProgramRunFixture {
 protected:
  QString PictureFile(const char* name, Qt::GlobalColor colour) {
    return QString::fromStdString(WritePicture(folder / "Gdocumentation" / name, colour, "BMP"));
  }

  // "新建档案" from the menu: the name pasted with Ctrl+V, an ID number and three photos,
  // saved; "是否继续录入？" answered No.
  void AddThroughNewRecordWindow(MainWindow& main) {
    const bool opened = WithModalWindow<NewRecordWindow>(
        [&] { ChooseMenuItem(main, "newRecordAction"); },
        [&](NewRecordWindow& window) {
          PasteAtEnd(window, "姓名显示标签", kName);
          Type(window, "身份证标签", QStringLiteral("110101199001011234"));
          const std::pair<const char*, QString> photos[] = {
              {"按钮5", PictureFile("head.bmp", Qt::red)},
              {"按钮4", PictureFile("front.bmp", Qt::green)},
              {"按钮6", PictureFile("back.bmp", Qt::blue)},
          };
          for (const auto& [button, file] : photos) {
            dialogs.ExpectOpenFile(file);
            Click(window, button);
          }
          dialogs.ExpectBox(BoxAnswer::Ok);
          dialogs.ExpectBox(BoxAnswer::No);
          Click(window, "按钮1");
        });
    ASSERT_TRUE(opened);
    EXPECT_EQ(dialogs.Boxes(), (std::vector<Box>{{"操作成功", 0}, {"是否继续录入？", 36}}));
    dialogs.ClearBoxes();
  }
};

TEST_F(ControlCharacterNameTest, ANulInANameIsKeptShownVisiblyAndReplacedInFileNames) {
  MainWindow& main = StartAndSignIn();
  AddThroughNewRecordWindow(main);

  // Stored as typed, NUL and all.
  const TextTable rows = stores.database.PersonListRows();
  ASSERT_EQ(rows.RowCount(), 1);
  const std::optional<PersonnelRecord> stored =
      stores.database.FindPerson(std::stoll(rows.Cell(0, 0)));
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ((*stored)[PersonColumn::Name], kStoredName);
  const std::filesystem::path image = folder / "Image";
  EXPECT_EQ((*stored)[PersonColumn::HeadPhotoPath], (image / (kFileName + ".dor")).string());
  EXPECT_EQ((*stored)[PersonColumn::IdFrontPhotoPath],
            (image / (kFileName + "证件一.dor")).string());
  EXPECT_EQ((*stored)[PersonColumn::IdBackPhotoPath],
            (image / (kFileName + "证件二.dor")).string());

  // Listed, logged and shown on the card with the NUL visible.
  main.RefillPersonList();
  main.RefillOperationLogList();
  EXPECT_EQ(ListColumn(main, "personList", 1), std::vector<std::string>{kShownName.toStdString()});
  EXPECT_EQ(ListColumn(main, "logList", 4), std::vector<std::string>{kShownName.toStdString()});
  SelectPerson(main, 0);
  ChooseMenuItem(main, "showFullRecordAction");
  EXPECT_EQ(TextOf(main, "cardNameBox"), kShownName);

  // The card exported into Gdocumentation/, and the photos into a chosen folder.
  ASSERT_TRUE(ExportCard(main, 3));
  EXPECT_TRUE(FileExists(folder / "Gdocumentation" / (kFileName + ".jpg")));
  const std::filesystem::path exports = folder / "exports";
  std::filesystem::create_directory(exports);
  const QWidget& exportGroup = Control<QGroupBox>(main, "分组框4");
  dialogs.ExpectFolder(QString::fromStdString(exports.string()));
  Click(exportGroup, "按钮1");
  Click(exportGroup, "按钮2");
  std::vector<std::string> exported;
  for (const auto& [name, bytes] : FolderFiles(exports)) exported.push_back(name);
  EXPECT_EQ(exported, (std::vector<std::string>{kFileName + "1.jpg", kFileName + "2.jpg",
                                                kFileName + "3.jpg"}));

  // The card as shown still stands for the stored person: recycling it from the card
  // finds the row unchanged and moves it, name and all.
  dialogs.ClearBoxes();
  dialogs.ExpectBox(BoxAnswer::Yes);
  dialogs.ExpectBox();
  ASSERT_TRUE(ChooseMenuItem(main, "recycleRecordAction"));
  EXPECT_EQ(dialogs.Boxes(), (std::vector<Box>{{"确定要删除该人员档案？", 36}, {"回收成功", 0}}));
  const std::vector<TableRow> recycled = TableRows("回收站");
  ASSERT_EQ(recycled.size(), 1u);
  EXPECT_EQ(recycled[0].at("人事名"), kStoredName);
}

}  // namespace
