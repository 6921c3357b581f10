// The photo-export group "高级" of the record card, with real picture files.
#include <QGroupBox>
#include <QLabel>

#include "maintenance/ProgramRunFixture.h"
#include "support/QtPrinting.h"
#include "support/RealFileDialogs.h"

namespace {

class PhotoExportTest : public ProgramRunFixture {
 protected:
  // A person whose three photos are real picture files of their own colours (PNG, BMP,
  // PNG); `withBack` false leaves the ID-card back empty.
  PersonnelRecord PersonWithPhotos(const std::string& name, const QColor& colour,
                                   bool withBack = true) {
    PersonnelRecord person = MakePerson(name);
    const std::string file = SafeFileNamePart(name);
    person[PersonColumn::HeadPhotoPath] =
        WritePicture(folder / "Image" / (file + ".dor"), colour, "PNG");
    person[PersonColumn::IdFrontPhotoPath] =
        WritePicture(folder / "Image" / (file + "证件一.dor"), colour.darker(), "BMP");
    if (withBack) {
      person[PersonColumn::IdBackPhotoPath] =
          WritePicture(folder / "Image" / (file + "证件二.dor"), colour.lighter(), "PNG");
    }
    return person;
  }

  static const QWidget& ExportGroup(const MainWindow& main) {
    return Control<QGroupBox>(main, "分组框4");
  }

  void ShowPerson(MainWindow& main, int row) {
    SelectPerson(main, row);
    ChooseMenuItem(main, "showFullRecordAction");
  }

  // "选择保存路径", with the folder browser answering `chosen` (empty: cancelled).
  void ChooseFolder(const MainWindow& main, const std::filesystem::path& chosen) {
    dialogs.ExpectFolder(QString::fromStdString(chosen.string()));
    Click(ExportGroup(main), "按钮1");
  }

  std::filesystem::path exports = MakeFolder("exports");

 private:
  std::filesystem::path MakeFolder(const char* name) {
    std::filesystem::create_directory(folder / name);
    return folder / name;
  }
};

TEST_F(PhotoExportTest, TheGroupSitsAtTheFootOfThePictureHalfOfTheCard) {
  MainWindow& main = StartAndSignIn();
  const QWidget& group = ExportGroup(main);
  EXPECT_EQ(group.parentWidget()->objectName(), "分组框3");
  EXPECT_EQ(group.geometry(), QRect(8, 536, 368, 80));
  EXPECT_EQ(Control<QGroupBox>(main, "分组框4").title(), "高级");
  EXPECT_EQ(TextOf(group, "标签40"), "路径地址：");
  EXPECT_EQ(Control<QLineEdit>(group, "编辑框16").size(), QSize(256, 20));
  EXPECT_EQ(Control<QPushButton>(group, "按钮1").text(), "选择保存路径");
  EXPECT_EQ(Control<QPushButton>(group, "按钮2").text(), "完成导出");
  EXPECT_EQ(TextOf(group, "标签3"), "图像导出");
}

TEST_F(PhotoExportTest, TheThreePhotosAreCopiedByteForByteUnderTheNameOnTheCard) {
  const PersonnelRecord person = PersonWithPhotos("张三", Qt::red);
  AddPersons({person});
  MainWindow& main = StartAndSignIn();
  ShowPerson(main, 0);
  ChooseFolder(main, exports);
  EXPECT_EQ(dialogs.FolderBrowserTitles(), std::vector<QString>{"路径选择"});
  EXPECT_EQ(TextOf(ExportGroup(main), "编辑框16").toStdString(), exports.string());
  EXPECT_TRUE(std::filesystem::is_empty(exports)) << "choosing writes nothing yet";

  Click(ExportGroup(main), "按钮2");
  EXPECT_EQ(FolderFiles(exports),
            (std::map<std::string, std::string>{
                {"张三1.jpg", *ReadWholeFile(person[PersonColumn::HeadPhotoPath])},
                {"张三2.jpg", *ReadWholeFile(person[PersonColumn::IdFrontPhotoPath])},
                {"张三3.jpg", *ReadWholeFile(person[PersonColumn::IdBackPhotoPath])},
            }));
  EXPECT_TRUE(dialogs.Boxes().empty()) << "the photo export shows nothing";

  // Exported again: the files are replaced without a question.
  ASSERT_TRUE(WriteWholeFileAtomically(exports / "张三1.jpg", "old"));
  Click(ExportGroup(main), "按钮2");
  EXPECT_EQ(*ReadWholeFile(exports / "张三1.jpg"),
            *ReadWholeFile(person[PersonColumn::HeadPhotoPath]));
}

TEST_F(PhotoExportTest, WithoutAChosenFolderNothingIsWritten) {
  AddPersons({PersonWithPhotos("张三", Qt::red)});
  MainWindow& main = StartAndSignIn();
  ShowPerson(main, 0);
  const auto before = FolderFiles(folder.Path());

  Click(ExportGroup(main), "按钮2");  // no folder chosen yet
  EXPECT_EQ(FolderFiles(folder.Path()), before);

  ChooseFolder(main, exports);
  ChooseFolder(main, "");  // cancelled: no folder chosen any more
  EXPECT_EQ(TextOf(ExportGroup(main), "编辑框16"), "");
  // Typing a folder by hand does not choose it.
  Type(ExportGroup(main), "编辑框16", QString::fromStdString(exports.string()));
  Click(ExportGroup(main), "按钮2");
  EXPECT_EQ(FolderFiles(folder.Path()), before);
  EXPECT_TRUE(dialogs.Boxes().empty());
}

TEST_F(PhotoExportTest, FilesAreNamedAfterThePersonOnTheCardWhenExporting) {
  const PersonnelRecord first = PersonWithPhotos("张三", Qt::red);
  const PersonnelRecord second = PersonWithPhotos("李四", Qt::blue, false);
  AddPersons({first, second});
  MainWindow& main = StartAndSignIn();
  ShowPerson(main, 0);
  ChooseFolder(main, exports);
  ShowPerson(main, 1);  // another person since the folder was chosen

  Click(ExportGroup(main), "按钮2");
  // 李四 has no ID-card back: that place shows no picture and gives no file.
  EXPECT_EQ(FolderFiles(exports),
            (std::map<std::string, std::string>{
                {"李四1.jpg", *ReadWholeFile(second[PersonColumn::HeadPhotoPath])},
                {"李四2.jpg", *ReadWholeFile(second[PersonColumn::IdFrontPhotoPath])},
            }));
}

TEST_F(PhotoExportTest, ANameWithPathPartsStaysInTheChosenFolder) {
  const PersonnelRecord person = PersonWithPhotos("../x/y", Qt::green);
  AddPersons({person});
  MainWindow& main = StartAndSignIn();
  ShowPerson(main, 0);
  ChooseFolder(main, exports / "inner");
  std::filesystem::create_directory(exports / "inner");
  const auto outside = FolderFiles(folder.Path());
  Click(ExportGroup(main), "按钮2");

  const auto written = FolderFiles(exports / "inner");
  EXPECT_EQ(written, (std::map<std::string, std::string>{
                         {"___x_y1.jpg", *ReadWholeFile(person[PersonColumn::HeadPhotoPath])},
                         {"___x_y2.jpg", *ReadWholeFile(person[PersonColumn::IdFrontPhotoPath])},
                         {"___x_y3.jpg", *ReadWholeFile(person[PersonColumn::IdBackPhotoPath])},
                     }));
  auto everywhere = FolderFiles(folder.Path());
  for (const auto& [name, bytes] : written) everywhere.erase("exports/inner/" + name);
  EXPECT_EQ(everywhere, outside) << "no file outside the chosen folder";
}

// A name on the card that makes file names up to the longest one the file system takes
// (255 bytes) gives its three files like any other.
TEST_F(PhotoExportTest, ANameUpToTheLongestLegalFileNameGivesItsThreeFiles) {
  const PersonnelRecord person = PersonWithPhotos("张三", Qt::red);
  AddPersons({person});
  MainWindow& main = StartAndSignIn();
  ShowPerson(main, 0);
  ChooseFolder(main, exports);
  for (const QString& name :
       {QString(75, QChar(u'档')), QString(225, QChar('a')), QString(250, QChar('b'))}) {
    SCOPED_TRACE(name.toStdString().size());
    Type(main, "cardNameBox", name);
    Click(ExportGroup(main), "按钮2");
    for (int photo = 1; photo <= 3; ++photo) {
      EXPECT_TRUE(FileExists(exports / (name.toStdString() + std::to_string(photo) + ".jpg")))
          << photo;
    }
  }
  EXPECT_EQ(FolderFiles(exports).size(), 9u);
}

// The folder comes only from "选择保存路径": the path box shows it and takes no typing, so
// the export never goes anywhere other than the folder shown.
TEST_F(PhotoExportTest, ThePathBoxTakesNoTypingAndTheExportGoesToTheFolderShown) {
  const PersonnelRecord person = PersonWithPhotos("张三", Qt::red);
  AddPersons({person});
  MainWindow& main = StartAndSignIn();
  ShowPerson(main, 0);
  ChooseFolder(main, exports);
  auto& pathBox = Control<QLineEdit>(ExportGroup(main), "编辑框16");
  QTest::mouseClick(&pathBox, Qt::LeftButton);
  QTest::keyClick(&pathBox, Qt::Key_End);
  QTest::keyClicks(&pathBox, "/elsewhere");
  QTest::keyClick(&pathBox, Qt::Key_Backspace);
  QTest::keyClick(&pathBox, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(&pathBox, Qt::Key_Delete);
  EXPECT_EQ(pathBox.text().toStdString(), exports.string());

  Click(ExportGroup(main), "按钮2");
  EXPECT_EQ(FolderFiles(exports).size(), 3u);
}

}  // namespace

// "选择保存路径" opens the real folder browser, which speaks Chinese whatever the machine's
// language: it lists folders only, with their type and date in Chinese.
TEST_F(PhotoExportTest, FolderBrowserShowsAFolderInChinese) {
  AddPersons({PersonWithPhotos("张三", Qt::red)});
  MainWindow& main = StartAndSignIn();
  ShowPerson(main, 0);
  MakeBrowsedFolder(exports);
  const RealFileDialogs real;
  FileDialogTexts texts;
  ReadNextFileDialog(exports, texts);
  Click(ExportGroup(main), "按钮1");
  ASSERT_TRUE(texts.seen);
  EXPECT_EQ(texts.title, "路径选择");
  EXPECT_EQ(texts.labels, (QStringList{"查找范围：", "目录：", "文件类型："}));
  // The browser opens over the main window and takes the focus, which highlights the
  // first folder: its button then offers to open that folder.
  EXPECT_EQ(texts.buttons, (QStringList{"取消", "打开"}));
  EXPECT_EQ(texts.columns, (QStringList{"名称", "体积", "类型", "修改日期"}));
  EXPECT_EQ(texts.rows, (std::map<QString, QStringList>{
                            {"旧照片", {"", "文件夹", "2023/3/5 14:07"}},
                        }));
  EXPECT_EQ(TextOf(ExportGroup(main), "编辑框16"), "") << "cancelled: no folder";
}
