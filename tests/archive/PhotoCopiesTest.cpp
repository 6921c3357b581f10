/*
 * Tests PhotoCopies, which copies a picked picture into the Image folder of a temporary program
 * folder and deletes files in it that no stored row names. The fixture opens the folder's
 * personnel database and writes a source picture before each test. Which copy names are taken
 * depends both on files in Image/ and on photo paths stored in 全局浏览 and 回收站. Helpers insert or
 * recycle persons whose head photo names a given path without creating that file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "archive/PersonnelDatabase.h"
#include "archive/PhotoCopies.h"
#include "platform/Files.h"
#include "support/TempProgramFolder.h"

namespace fs = std::filesystem;

namespace {

class PhotoCopiesTest : public ::testing::Test {
 protected:
  // The source picture is written under Gdocumentation, outside Image/, so every test has a
  // readable file to copy.
  void SetUp() override {
    ASSERT_TRUE(
        database.Open(folder / PersonnelDatabase::kFileName, TempProgramFolder::kDatabasePassword));
    ASSERT_TRUE(WriteWholeFileAtomically(source, "picture bytes"));
  }

  // Full path of `name` directly inside Image/, as MakeCopy is expected to return it.
  std::string ImagePath(const std::string& name) const {
    return (folder / "Image" / name).string();
  }

  // A person of 全局浏览 whose head photo is `path`; returns its 编号.
  int64_t InsertPersonNaming(const std::string& path) {
    PersonnelRecord person;
    person[PersonColumn::Name] = "某人";
    person[PersonColumn::HeadPhotoPath] = path;
    EXPECT_TRUE(database.InsertPerson(person));
    const TextTable rows = database.PersonListRows();
    // The new person is taken to be the last list row, which holds because rows are listed in
    // insertion order.
    return std::stoll(rows.Cell(rows.RowCount() - 1, 0));
  }

  // Inserts and then recycles, so afterwards only a 回收站 row names the path.
  void RecyclePersonNaming(const std::string& path) {
    const int64_t id = InsertPersonNaming(path);
    RecycledRecord copy{*database.FindPerson(id), "2024-01-01"};
    ASSERT_EQ(database.RecyclePerson(*database.FindPerson(id), copy),
              PersonnelDatabase::RecycleResult::Recycled);
  }

  // directory_iterator throws if Image/ cannot be opened, so callers rely on the folder existing.
  std::vector<std::string> ImageFileNames() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder / "Image")) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  // Members are built in declaration order: folder, then database, then copies over both. The
  // database is opened only in SetUp, after copies exists, and folder is destroyed last.
  TempProgramFolder folder;
  PersonnelDatabase database;
  PhotoCopies copies{database, folder.Path()};
  fs::path source = folder / "Gdocumentation" / "picked.jpg";
};

TEST_F(PhotoCopiesTest, FirstCopyIsNamedAfterThePersonAndTheKind) {
  struct Case {
    PhotoKind kind;
    std::string fileName;
  };
  for (const Case& c :
       {Case{PhotoKind::Head, "张三.dor"}, Case{PhotoKind::IdFront, "张三证件一.dor"},
        Case{PhotoKind::IdBack, "张三证件二.dor"}}) {
    SCOPED_TRACE(c.fileName);
    // With nothing taken, the file name is the person's name plus the kind's suffix (none for
    // Head, 证件一 for IdFront, 证件二 for IdBack) and ".dor".
    const std::string copy = copies.MakeCopy("张三", c.kind, source.string());
    EXPECT_EQ(copy, ImagePath(c.fileName));
    EXPECT_EQ(ReadWholeFile(copy), "picture bytes");
  }
}

TEST_F(PhotoCopiesTest, TakenNameMovesTheCopyToTheNextFreeNumber) {
  struct Case {
    std::string name;
    PhotoKind kind;
    std::vector<std::string> existingFiles;    // in Image/
    std::vector<std::string> namedInPersons;   // by a row of 全局浏览, file absent
    std::vector<std::string> namedInRecycled;  // by a row of 回收站, file absent
    std::string expected;
  };
  // A name is taken if the file exists or any row of either table names it, and the copy gets the
  // lowest free number from 2. For example, 丁证件一.dor exists and a person names 丁证件一(2).dor, so the
  // copy is 丁证件一(3).dor.
  const std::vector<Case> cases = {
      {"甲", PhotoKind::Head, {"甲.dor"}, {}, {}, "甲(2).dor"},
      {"乙", PhotoKind::Head, {}, {"乙.dor"}, {}, "乙(2).dor"},
      {"丙", PhotoKind::Head, {}, {}, {"丙.dor"}, "丙(2).dor"},
      {"丁", PhotoKind::IdFront, {"丁证件一.dor"}, {"丁证件一(2).dor"}, {}, "丁证件一(3).dor"},
      {"戊", PhotoKind::IdBack, {"戊证件二.dor"}, {}, {"戊证件二(2).dor"}, "戊证件二(3).dor"},
      // Another person's head photo does not take an ID-card name.
      {"己", PhotoKind::IdFront, {"己.dor"}, {}, {}, "己证件一.dor"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    for (const std::string& file : c.existingFiles) {
      ASSERT_TRUE(WriteWholeFileAtomically(ImagePath(file), "someone else's picture"));
    }
    for (const std::string& file : c.namedInPersons) InsertPersonNaming(ImagePath(file));
    for (const std::string& file : c.namedInRecycled) RecyclePersonNaming(ImagePath(file));

    const std::string copy = copies.MakeCopy(c.name, c.kind, source.string());

    EXPECT_EQ(copy, ImagePath(c.expected));
    EXPECT_EQ(ReadWholeFile(copy), "picture bytes");
    // Taken files are never overwritten.
    for (const std::string& file : c.existingFiles) {
      EXPECT_EQ(ReadWholeFile(ImagePath(file)), "someone else's picture") << file;
    }
  }
}

TEST_F(PhotoCopiesTest, NoSourceOrUnreadableSourceMakesNoCopy) {
  // An empty path, a missing file and a folder all give an empty result and leave Image/ empty.
  for (const std::string& from : {std::string(), (folder / "Gdocumentation" / "gone.jpg").string(),
                                  (folder / "Image").string()}) {
    SCOPED_TRACE(from);
    EXPECT_EQ(copies.MakeCopy("张三", PhotoKind::Head, from), "");
  }
  EXPECT_TRUE(ImageFileNames().empty());
}

TEST_F(PhotoCopiesTest, NameCannotLeadTheCopyOutOfImageFolder) {
  // Separators and ".." in the person's name must not move the copy: each result lies directly in
  // Image/, and the five names give five distinct files.
  for (const char* name : {"../Date", "../../逃", "a/b", "..\\x", ".."}) {
    SCOPED_TRACE(name);
    const fs::path copy = copies.MakeCopy(name, PhotoKind::Head, source.string());
    ASSERT_FALSE(copy.empty());
    EXPECT_EQ(copy.parent_path(), folder / "Image");
    EXPECT_TRUE(FileExists(copy));
  }
  EXPECT_EQ(ImageFileNames().size(), 5u);
  EXPECT_FALSE(fs::exists(folder / "Date.dor"));
  EXPECT_FALSE(fs::exists(folder.Path().parent_path() / "逃.dor"));
}

TEST_F(PhotoCopiesTest, DatabaseThatCannotAnswerGetsNoCopy) {
  // Taken names cannot be checked against a store that is not open, so no copy is made.
  PersonnelDatabase closed;
  PhotoCopies withoutDatabase(closed, folder.Path());
  EXPECT_EQ(withoutDatabase.MakeCopy("张三", PhotoKind::Head, source.string()), "");
  EXPECT_TRUE(ImageFileNames().empty());
}

TEST_F(PhotoCopiesTest, DeletesOnlyImageFilesThatNoRowNames) {
  struct Case {
    std::string what;
    std::string path;
    bool deleted;
  };
  const std::string unnamed = ImagePath("无人.dor");
  const std::string namedByPerson = ImagePath("在册.dor");
  const std::string namedByRecycled = ImagePath("回收.dor");
  const std::string outsideImage = (folder / "Gdocumentation" / "外面.dor").string();
  // Spelled inside Image/ but resolves to the program folder itself, so it must be kept.
  const std::string escaping = ImagePath("../逃.dor");
  const std::vector<Case> cases = {
      {"named by no row", unnamed, true},
      {"named by a person", namedByPerson, false},
      {"named by a recycled row", namedByRecycled, false},
      {"outside Image/", outsideImage, false},
      {"leaves Image/ through ..", escaping, false},
  };
  for (const Case& c : cases) ASSERT_TRUE(WriteWholeFileAtomically(c.path, "bytes")) << c.what;
  InsertPersonNaming(namedByPerson);
  RecyclePersonNaming(namedByRecycled);

  // The list starts with an empty path, which must be skipped without stopping the deletes after
  // it.
  std::vector<std::string> paths = {""};
  for (const Case& c : cases) paths.push_back(c.path);
  copies.DeleteUnnamed(paths);

  for (const Case& c : cases) EXPECT_EQ(!FileExists(c.path), c.deleted) << c.what;
}

// A path typed into one record's path box may spell another record's photo differently:
// the files are compared, not the texts.
TEST_F(PhotoCopiesTest, KeepsAFileThatARowNamesByAnotherSpelling) {
  const std::string image = (folder / "Image").string();
  // Gdocumentation/link points back at the program folder, so link/Image is Image/ under another
  // path.
  fs::create_directory_symlink(folder.Path(), folder / "Gdocumentation" / "link");
  const std::string throughLink = (folder / "Gdocumentation" / "link" / "Image").string();
  struct Case {
    std::string what;
    std::string named;    // by a row of 全局浏览
    std::string deleted;  // asked to be deleted
  };
  const std::vector<Case> cases = {
      {"double separator", image + "/甲.dor", image + "//甲.dor"},
      {"dot folder", image + "/乙.dor", image + "/./乙.dor"},
      {"step out and back", image + "/丙.dor", image + "/../Image/丙.dor"},
      {"row with the odd spelling", image + "//丁.dor", image + "/丁.dor"},
      {"through a linked folder", image + "/戊.dor", throughLink + "/戊.dor"},
      {"row through a linked folder", throughLink + "/己.dor", image + "/./己.dor"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(WriteWholeFileAtomically(c.named, "photo of " + c.what)) << c.what;
    InsertPersonNaming(c.named);
  }
  const std::string unnamed = image + "/./无人.dor";
  ASSERT_TRUE(WriteWholeFileAtomically(unnamed, "nobody's"));

  std::vector<std::string> paths = {unnamed};
  for (const Case& c : cases) paths.push_back(c.deleted);
  copies.DeleteUnnamed(paths);

  for (const Case& c : cases) {
    EXPECT_EQ(ReadWholeFile(c.named), "photo of " + c.what) << c.what;
  }
  // The unnamed file is removed even though it is asked for with "./" in its path.
  EXPECT_FALSE(fs::exists(unnamed));
}

}  // namespace
