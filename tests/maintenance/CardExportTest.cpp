// The export folder setting ("其他设置") and the record-card export ("资料导出"), with real
// files: date/foms.ini, and JPEG pictures that are decoded back.
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QTabWidget>

#include "maintenance/ExportProgressWindow.h"
#include "maintenance/OtherSettingsWindow.h"
#include "maintenance/ProgramRunFixture.h"
#include "platform/IniFile.h"

namespace {

using Box = ScriptedDialogs::Box;

// The boxes an export can show, as text and the number ScriptedDialogs records with it.
// kNoFolderSet comes first whenever no export folder is stored, ahead of kExported and kDone.
const Box kNoFolderSet{"您没有设置默认导出路径，请在系统设置—其他设置中设置", 0};
const Box kExported{"文件导出成功", 64};
const Box kNotExported{"文件导出失败", 0};
const Box kDone{"处理完毕", 64};

// Adds to ProgramRunFixture the path of the settings file that holds the export folder, along with
// helpers that reach the card page, save a folder and check an exported picture.
class CardExportTest : public ProgramRunFixture {
 protected:
  std::filesystem::path FomsIni() const { return folder / "date/foms.ini"; }

  // Signs in and shows the person of list row `row` on the card (page "完整模式").
  MainWindow& ShowOnCard(int row) {
    MainWindow& main = StartAndSignIn();
    SelectPerson(main, row);
    ChooseMenuItem(main, "showFullRecordAction");
    return main;
  }

  // Saves `text` through "其他设置" of the side menu.
  void SaveExportFolder(MainWindow& main, const QString& text) {
    // One box is expected for the save message, which callers compare afterwards: 保存成功 on success,
    // 保存失败 when the settings file cannot be written.
    dialogs.ExpectBox();
    // Side-menu item (3, 3) opens 其他设置; the text goes into 编辑框1 and 按钮1 saves it. Whether the
    // window opened is not checked here.
    WithModalWindow<OtherSettingsWindow>([&] { ChooseSideMenuItem(main, 3, 3); },
                                         [&](OtherSettingsWindow& window) {
                                           Type(window, "编辑框1", text);
                                           Click(window, "按钮1");
                                         });
  }

  // Passes only if the file decodes as JPEG at 856 by 616 pixels, so a placeholder such as the
  // "old" bytes left in place would fail the load.
  static void ExpectCardPicture(const std::filesystem::path& file) {
    ASSERT_TRUE(FileExists(file)) << file;
    QImage picture;
    ASSERT_TRUE(picture.load(QString::fromStdString(file.string()), "JPEG")) << file;
    EXPECT_EQ(picture.size(), QSize(856, 616));
  }
};

// Without the card page shown, the export action gives one hint box and opens no
// ExportProgressWindow. Gdocumentation stays empty.
TEST_F(CardExportTest, OnPageStandardModeOnlyTheHintShows) {
  AddPersons({MakePerson("张三")});
  MainWindow& main = StartAndSignIn();
  dialogs.ExpectBox();
  const bool opened = WithModalWindow<ExportProgressWindow>(
      [&] { ChooseMenuItem(main, "exportAction"); }, [](ExportProgressWindow&) {});
  EXPECT_FALSE(opened);
  EXPECT_EQ(dialogs.Boxes(), (std::vector<Box>{{"请在完整模式中选择相关项目，然后导出", 64}}));
  EXPECT_TRUE(std::filesystem::is_empty(folder / "Gdocumentation"));
}

TEST_F(CardExportTest, TheWindowCountsUpFromItsFirstStepEvery50Ms) {
  AddPersons({MakePerson("张三")});
  MainWindow& main = ShowOnCard(0);
  // Three boxes, because with no folder stored the export shows the no-folder box, then success,
  // then done.
  dialogs.ExpectBox();
  dialogs.ExpectBox();
  dialogs.ExpectBox();
  QString captionAtTheEnd;
  // onBox runs while a box is up; reading 标签1 then captures the caption the still-open window
  // shows at that moment.
  dialogs.onBox = [&](const QString&) {
    if (auto* window = qobject_cast<ExportProgressWindow*>(QApplication::activeModalWidget())) {
      captionAtTheEnd = Control<QLabel>(*window, "标签1").text();
    }
  };
  WithModalWindow<ExportProgressWindow>(
      [&] { ChooseMenuItem(main, "exportAction"); },
      [](ExportProgressWindow& window) {
        EXPECT_EQ(window.windowTitle().trimmed(), "");
        EXPECT_EQ(window.size(), QSize(446, 69));
        EXPECT_TRUE(window.isModal());
        const auto& label = Control<QLabel>(window, "标签1");
        EXPECT_TRUE(label.isVisible());
        EXPECT_EQ(label.text(), "正在处理......请稍后");
        const auto& bar = Control<QProgressBar>(window, "进度条1");
        EXPECT_EQ(bar.size(), QSize(408, 16));
        EXPECT_EQ(bar.value(), 1) << "the step run at creation";
        QTimer& timer = Control<QTimer>(window, "时钟1");
        EXPECT_TRUE(timer.isActive());
        EXPECT_EQ(timer.interval(), 50);
        // After the first step set the bar to 1, 98 timeouts bring it to 99 and the window stays
        // open. The 99th timeout runs the export, stops the timer and closes the window.
        for (int tick = 0; tick < 98; ++tick) QMetaObject::invokeMethod(&timer, "timeout");
        EXPECT_EQ(bar.value(), 99);
        EXPECT_TRUE(window.isVisible());
        QMetaObject::invokeMethod(&timer, "timeout");
        EXPECT_FALSE(timer.isActive());
        EXPECT_FALSE(window.isVisible()) << "it closes itself after the export";
      });
  EXPECT_EQ(dialogs.Boxes(), (std::vector<Box>{kNoFolderSet, kExported, kDone}));
  EXPECT_EQ(captionAtTheEnd, "处理完毕");
}

// The window shows no caption. Handed an empty title, the window system shows the
// program's name instead, so what it is handed must be blank but not empty.
TEST_F(CardExportTest, TheWindowShowsABlankTitleNotTheProgramsName) {
  AddPersons({MakePerson("张三")});
  MainWindow& main = ShowOnCard(0);
  const bool opened = WithModalWindow<ExportProgressWindow>(
      [&] { ChooseMenuItem(main, "exportAction"); },
      [](ExportProgressWindow& window) {
        ASSERT_NE(window.windowHandle(), nullptr);
        const QString handed = window.windowHandle()->title();
        EXPECT_FALSE(handed.isEmpty()) << "an empty title shows the program's name";
        EXPECT_EQ(handed.trimmed(), "");
      });
  EXPECT_TRUE(opened);
}

TEST_F(CardExportTest, WithoutAFolderSetTheCardGoesIntoGdocumentation) {
  // The second name, "../../x", holds six dot and slash characters; each becomes "_" in the file
  // name, giving ______x.jpg inside Gdocumentation.
  AddPersons({MakePerson("张三"), MakePerson("../../x")});
  // An older export of the same name is replaced without a question.
  ASSERT_TRUE(WriteWholeFileAtomically(folder / "Gdocumentation/张三.jpg", "old"));
  MainWindow& main = ShowOnCard(0);
  // The 3 matches the three boxes that follow when no folder is stored; the tests with a stored
  // folder pass 2 for their two boxes.
  ASSERT_TRUE(ExportCard(main, 3));
  EXPECT_EQ(dialogs.Boxes(), (std::vector<Box>{kNoFolderSet, kExported, kDone}));
  ExpectCardPicture(folder / "Gdocumentation/张三.jpg");

  // The name cannot lead the file out of its folder.
  SelectPerson(main, 1);
  ChooseMenuItem(main, "showFullRecordAction");
  ASSERT_TRUE(ExportCard(main, 3));
  ExpectCardPicture(folder / "Gdocumentation/______x.jpg");
  // Exactly two files, the replaced 张三.jpg and the renamed one, so nothing else was written there.
  EXPECT_EQ(FolderFiles(folder / "Gdocumentation").size(), 2u);
  // Looks two levels above the program folder, which is where "../../x" would have led.
  EXPECT_FALSE(std::filesystem::exists(folder.Path().parent_path().parent_path() / "x.jpg"));
}

// With no person shown the card name is empty, so only the extension is left in the file name.
TEST_F(CardExportTest, WithNoPersonOnTheCardTheFileIsNamedDotJpg) {
  MainWindow& main = StartAndSignIn();
  ChooseMenuItem(main, "showFullRecordAction");
  ASSERT_TRUE(ExportCard(main, 3));
  ExpectCardPicture(folder / "Gdocumentation/.jpg");
}

TEST_F(CardExportTest, WithAFolderSetTheCardGoesThereAndNowhereElse) {
  AddPersons({MakePerson("张三")});
  const std::filesystem::path exports = folder / "exports";
  std::filesystem::create_directory(exports);
  MainWindow& main = ShowOnCard(0);
  SaveExportFolder(main, QString::fromStdString(exports.string()));
  // Drops the 保存成功 box so that only the export's own boxes are compared.
  dialogs.ClearBoxes();

  // With a folder stored there is no no-folder box, so two boxes are expected instead of three.
  ASSERT_TRUE(ExportCard(main, 2));
  EXPECT_EQ(dialogs.Boxes(), (std::vector<Box>{kExported, kDone}));
  ExpectCardPicture(exports / "张三.jpg");
  EXPECT_TRUE(std::filesystem::is_empty(folder / "Gdocumentation"));
}

TEST_F(CardExportTest, AFolderThatDoesNotExistFailsTheExport) {
  AddPersons({MakePerson("张三")});
  // Stores the folder straight into foms.ini, section foms, key "Export file path", without going
  // through the settings window.
  ASSERT_TRUE(WriteIniValue(FomsIni(), "foms", "Export file path", (folder / "missing").string()));
  MainWindow& main = ShowOnCard(0);
  ASSERT_TRUE(ExportCard(main, 2));
  EXPECT_EQ(dialogs.Boxes(), (std::vector<Box>{kNotExported, kDone}));
  // The export creates no missing folder and does not fall back to Gdocumentation.
  EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
  EXPECT_TRUE(std::filesystem::is_empty(folder / "Gdocumentation"));
}

TEST_F(CardExportTest, OtherSettingsShowsTheStoredFolderAndSavesWhatIsTyped) {
  ASSERT_TRUE(WriteIniValue(FomsIni(), "foms", "Export file path", "/srv/旧的"));
  MainWindow& main = StartAndSignIn();
  const bool opened = WithModalWindow<OtherSettingsWindow>(
      [&] { ChooseSideMenuItem(main, 3, 3); },
      [](OtherSettingsWindow& window) {
        EXPECT_EQ(window.windowTitle(), "其他设置");
        EXPECT_EQ(window.size(), QSize(764, 65));
        EXPECT_TRUE(window.isModal());
        EXPECT_EQ(TextOf(window, "透明标签1"), "导出文件路径：");
        EXPECT_EQ(Control<QLineEdit>(window, "编辑框1").size(), QSize(256, 20));
        EXPECT_EQ(TextOf(window, "编辑框1"), "/srv/旧的");
        EXPECT_EQ(Control<QPushButton>(window, "按钮1").text(), "保存");
        // This text is typed but never saved, because the window then closes without 保存.
        Type(window, "编辑框1", "/srv/新的 ");  // kept as typed, trailing blank and all
      });
  ASSERT_TRUE(opened);
  EXPECT_EQ(ReadIniValue(FomsIni(), "foms", "Export file path"), "/srv/旧的")
      << "closing without 保存 stores nothing";

  SaveExportFolder(main, "/srv/新的 ");
  EXPECT_EQ(dialogs.Boxes(), (std::vector<Box>{{"保存成功", 64}}));
  EXPECT_EQ(ReadIniValue(FomsIni(), "foms", "Export file path"), "/srv/新的 ");
}

TEST_F(CardExportTest, AnUnwritableSettingsFileSaysSaveFailed) {
  // A directory at the settings file's path makes the save fail. The test then checks that the
  // directory is left as it was.
  std::filesystem::create_directory(FomsIni());  // a folder where the file should be
  MainWindow& main = StartAndSignIn();
  SaveExportFolder(main, "/srv/exports");
  EXPECT_EQ(dialogs.Boxes(), (std::vector<Box>{{"保存失败", 32}}));
  EXPECT_TRUE(std::filesystem::is_directory(FomsIni()));
}

TEST_F(CardExportTest, SavingAnEmptyFolderMakesTheNextExportUseGdocumentation) {
  AddPersons({MakePerson("张三")});
  ASSERT_TRUE(WriteIniValue(FomsIni(), "foms", "Export file path", "/srv/exports"));
  MainWindow& main = ShowOnCard(0);
  // Saving an empty text makes the next export behave as if no folder were stored: the no-folder
  // box, and the file in Gdocumentation.
  SaveExportFolder(main, "");
  dialogs.ClearBoxes();
  ASSERT_TRUE(ExportCard(main, 3));
  EXPECT_EQ(dialogs.Boxes(), (std::vector<Box>{kNoFolderSet, kExported, kDone}));
  ExpectCardPicture(folder / "Gdocumentation/张三.jpg");
}

// A name typed on the card that makes a file name up to the longest one the file system
// takes (255 bytes) exports like any other, in Chinese and in ASCII.
TEST_F(CardExportTest, ANameUpToTheLongestLegalFileNameExports) {
  AddPersons({MakePerson("张三")});
  MainWindow& main = ShowOnCard(0);
  // With ".jpg" added, these names make UTF-8 file names of 232, 235, 230, 251 and 255 bytes; 档
  // takes three bytes, so 76 × 3 + 4 = 232.
  const QString names[] = {QString(76, QChar(u'档')), QString(77, QChar(u'档')),
                           QString(226, QChar('a')), QString(247, QChar('b')),
                           QString(251, QChar('c'))};
  for (const QString& name : names) {
    const std::string file = name.toStdString() + ".jpg";
    // The byte size of each file name labels any failure inside the loop.
    SCOPED_TRACE(file.size());
    // Typing into cardNameBox changes the name used for the file, with the same person still
    // selected.
    Type(main, "cardNameBox", name);
    dialogs.ClearBoxes();
    ASSERT_TRUE(ExportCard(main, 3));
    EXPECT_EQ(dialogs.Boxes(), (std::vector<Box>{kNoFolderSet, kExported, kDone}));
    ExpectCardPicture(folder / "Gdocumentation" / file);
  }
  // One file per name, so no two names ended up as the same file.
  EXPECT_EQ(FolderFiles(folder / "Gdocumentation").size(), std::size(names));
}

}  // namespace
