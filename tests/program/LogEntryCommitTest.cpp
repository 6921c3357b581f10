// The changes that write an operation-log entry without asking: the entry is committed in
// the change's own transaction, before any box is shown, and a change whose entry cannot be
// written is not made.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "archive/EditRecordWindow.h"
#include "archive/NewRecordWindow.h"
#include "recycle/RecycleBinFixture.h"

namespace fs = std::filesystem;

namespace {

using Box = ScriptedDialogs::Box;

// What the changes act on: persons 甲 and 乙, and 丙 in the recycle bin.
class LogEntryCommitTest : public RecycleBinFixture {
 public:
  // What the changes' steps below drive.
  using RecycleBinFixture::OpenRecycleBin;
  using SignedInFixture::dialogs;
  using SignedInFixture::main;

  // The tables and the photo copies in Image/, as another program sees them.
  struct Snapshot {
    Tables tables;
    std::vector<std::string> imageFiles;
    bool operator==(const Snapshot&) const = default;
  };

  Snapshot Read() {
    Snapshot snapshot{ReadTables(), {}};
    for (const auto& entry : fs::directory_iterator(folder / "Image")) {
      snapshot.imageFiles.push_back(entry.path().filename().string());
    }
    return snapshot;
  }

  void Seed() {
    AddPersons({MakePerson("甲"), MakePerson("乙")});
    AddToBin(MakePerson("丙"), "2026-03-01");
  }

  // Makes every insert into the operation log fail, as a damaged file would; created
  // through another connection while the program has the file open.
  void RefuseLogEntries() {
    ASSERT_TRUE(SecondConnection()
                    .Execute("CREATE TRIGGER refuse_log_entry BEFORE INSERT ON 操作记录 "
                             "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                    .ok);
  }

  std::string PictureOutsideTheFolderOfCopies() {
    return WritePicture(folder / "Gdocumentation" / "head.bmp", Qt::red, "BMP");
  }
};

// A box a change shows, and how the operator answers it.
struct AnsweredBox {
  Box box;
  BoxAnswer answer;
};

const AnsweredBox kContinueNo{{"是否继续录入？", 36}, BoxAnswer::No};

// One change as the operator makes it.
struct LoggedChange {
  const char* name;
  // Runs the command as the operator does; the boxes are already scripted.
  void (*make)(LogEntryCommitTest&);
  // The boxes of a change that succeeds, and which of them is the first after the change;
  // none (the size of the list) when the change shows no box after it: then the check
  // runs where the window next lets events run.
  std::vector<AnsweredBox> boxesOnSuccess;
  size_t firstBoxAfterChange;
  // The boxes when the change cannot be made.
  std::vector<AnsweredBox> boxesOnFailure;
  // The change as the tables show it.
  bool (*made)(const LogEntryCommitTest::Tables& before, const LogEntryCommitTest::Tables& now);
  // Its entry: kind, address and subject.
  const char* kind;
  const char* address;
  const char* subject;
};

void PrintTo(const LoggedChange& change, std::ostream* out) { *out << change.name; }

void AddPerson(LogEntryCommitTest& test) {
  const std::string picture = test.PictureOutsideTheFolderOfCopies();
  bool driven = false;
  QTimer::singleShot(0, [&] {
    auto* window = ShownWindow<NewRecordWindow>();
    if (!window) return;
    driven = true;
    Type(*window, "姓名显示标签", "张三");
    Type(*window, "身份证标签", "110101199001011234");
    test.dialogs.ExpectOpenFile(QString::fromStdString(picture));
    Click(*window, "按钮5");
    Click(*window, "按钮1");
    if (window->isVisible()) window->reject();
  });
  ASSERT_TRUE(ChooseSideMenuItem(*test.main, 1, 0));
  ASSERT_TRUE(driven) << "the side menu opened no form";
}

void SaveEdit(LogEntryCommitTest& test) {
  ASSERT_TRUE(ChooseMenuItem(*test.main, "editRecordAction"));
  auto* window = ShownWindow<EditRecordWindow>();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  QTreeView& list = Control<QTreeView>(*window, "超级列表框1");
  ClickRow(list, 0);
  ASSERT_EQ(TextOf(*window, "姓名显示标签"), "甲");
  Type(*window, "姓名显示标签", "甲改");
  Type(*window, "备注", "改过");
  Click(*window, "按钮1");
  window->close();
}

void RecycleFromTheList(LogEntryCommitTest& test) {
  ASSERT_TRUE(ChooseSideMenuItem(*test.main, 0, 0));
  QAbstractItemView& persons = LogEntryCommitTest::MainList(*test.main, "personList");
  ASSERT_TRUE(WaitUntilComplete(*persons.model()));
  ClickRow(persons, 0);
  ASSERT_TRUE(ChooseSideMenuItem(*test.main, 1, 1));
}

void ClearTheArchive(LogEntryCommitTest& test) {
  ASSERT_TRUE(ChooseMenuItem(*test.main, "clearArchiveAction"));
}

void EmptyTheBin(LogEntryCommitTest& test) {
  RecycleBinWindow& bin = test.OpenRecycleBin();
  LogEntryCommitTest::Choose(bin, "emptyRecycleBinAction");
  bin.close();
}

const LoggedChange kLoggedChanges[] = {
    {"AddPerson",
     AddPerson,
     {{{"操作成功", 0}, BoxAnswer::Ok}, kContinueNo},
     0,
     {{{"操作失败", 0}, BoxAnswer::Ok}, kContinueNo},
     [](const auto& before, const auto& now) {
       return now.persons.size() == before.persons.size() + 1 &&
              now.persons.back().at("人事名") == "张三";
     },
     "档案添加",
     kLoginIp,
     "张三"},
    {"SaveEdit",
     SaveEdit,
     {{{"操作成功", 64}, BoxAnswer::Ok}},
     0,
     {{{"操作失败,请选择档案，错误代码017", 16}, BoxAnswer::Ok}},
     [](const auto& before, const auto& now) {
       return now.persons.size() == before.persons.size() &&
              now.persons[0].at("人事名") == "甲改" && now.persons[0].at("备注") == "改过";
     },
     "档案修改",
     kFreshIp,
     "甲改"},
    {"RecycleFromTheList",
     RecycleFromTheList,
     {{{"确定要删除该人员档案？", 36}, BoxAnswer::Yes}, {{"回收成功", 0}, BoxAnswer::Ok}},
     1,
     {{{"确定要删除该人员档案？", 36}, BoxAnswer::Yes}, {{"回收失败", 0}, BoxAnswer::Ok}},
     [](const auto& before, const auto& now) {
       return now.persons.size() == before.persons.size() - 1 &&
              now.persons[0].at("人事名") == "乙" &&
              now.recycleBin.size() == before.recycleBin.size() + 1 &&
              now.recycleBin.back().at("人事名") == "甲";
     },
     "档案删除",
     kFreshIp,
     "甲"},
    {"ClearTheArchive",
     ClearTheArchive,
     {{{"清空后不可恢复？", 36}, BoxAnswer::Yes}},
     1,
     {{{"清空后不可恢复？", 36}, BoxAnswer::Yes}, {{"清空失败，错误代码09", 16}, BoxAnswer::Ok}},
     [](const auto& before, const auto& now) {
       return now.persons.empty() && now.recycleBin == before.recycleBin;
     },
     "档案清空",
     kFreshIp,
     "全部人事"},
    {"EmptyTheBin",
     EmptyTheBin,
     {{{"确定清除回收站资料？", 36}, BoxAnswer::Yes}, {{"执行成功", 64}, BoxAnswer::Ok}},
     1,
     {{{"确定清除回收站资料？", 36}, BoxAnswer::Yes},
      {{"执行失败，错误代码20", 16}, BoxAnswer::Ok}},
     [](const auto& before, const auto& now) {
       return now.recycleBin.empty() && now.persons == before.persons;
     },
     "清空回收站",
     kFreshIp,
     "回收站清空"},
};

std::vector<Box> BoxesOf(const std::vector<AnsweredBox>& answered) {
  std::vector<Box> boxes;
  for (const AnsweredBox& box : answered) boxes.push_back(box.box);
  return boxes;
}

class LoggedChangeTest : public LogEntryCommitTest,
                         public ::testing::WithParamInterface<LoggedChange> {};

// While the first box after the change is up (or, with no box, at the first events the
// window lets run), another program already reads the change and its entry: a program
// killed at that moment loses neither.
TEST_P(LoggedChangeTest, EntryIsCommittedWithTheChangeBeforeAnyBox) {
  const LoggedChange& change = GetParam();
  Seed();
  SignIn();
  const Snapshot before = Read();
  std::optional<Tables> seen;
  const auto look = [&] { seen = ReadTables(); };
  for (size_t i = 0; i < change.boxesOnSuccess.size(); ++i) {
    std::function<void()> whenShown;
    if (i == change.firstBoxAfterChange) whenShown = look;
    // No box after the change: the check waits for the first events after the last box.
    if (change.firstBoxAfterChange == change.boxesOnSuccess.size() &&
        i + 1 == change.boxesOnSuccess.size()) {
      whenShown = [&] { QTimer::singleShot(0, look); };
    }
    dialogs.ExpectBox(change.boxesOnSuccess[i].answer, std::move(whenShown));
  }

  change.make(*this);
  QCoreApplication::processEvents();

  EXPECT_EQ(dialogs.Boxes(), BoxesOf(change.boxesOnSuccess));
  ASSERT_TRUE(seen) << "the change showed no box and let no events run";
  EXPECT_TRUE(change.made(before.tables, *seen)) << "the change is not committed yet";
  EXPECT_EQ(seen->log,
            (std::vector<Row>{LogRow("1", change.kind, "admin", change.address, change.subject)}));
  EXPECT_EQ(ReadTables(), *seen) << "nothing more is written after the box";
}

// An entry that cannot be written takes its change with it: the operator sees the change's
// own failure, and the tables and the photo copies stay as they were.
TEST_P(LoggedChangeTest, ChangeWhoseEntryCannotBeWrittenIsNotMade) {
  const LoggedChange& change = GetParam();
  Seed();
  SignIn();
  RefuseLogEntries();
  const Snapshot before = Read();
  for (const AnsweredBox& box : change.boxesOnFailure) dialogs.ExpectBox(box.answer);

  change.make(*this);

  EXPECT_EQ(dialogs.Boxes(), BoxesOf(change.boxesOnFailure));
  EXPECT_EQ(Read(), before);
}

INSTANTIATE_TEST_SUITE_P(, LoggedChangeTest, ::testing::ValuesIn(kLoggedChanges),
                         [](const auto& info) { return std::string(info.param.name); });

// A program killed while the bin's success box is up leaves the bin empty and its entry
// written: the operator saw "执行成功", and the log says so.
TEST_F(LogEntryCommitTest, ProgramKilledAtTheBinsSuccessBoxKeepsTheEmptyingsEntry) {
  Seed();
  const Tables before = ReadTables();
  int report[2];
  ASSERT_EQ(::pipe2(report, O_CLOEXEC), 0);
  // The report's end becomes descriptor 3 of the run, the one descriptor it inherits; it
  // is moved out of the way first, as a descriptor put onto itself keeps its close-on-exec.
  const int writeEnd = ::fcntl(report[1], F_DUPFD_CLOEXEC, 100);
  ::close(report[1]);
  ASSERT_GE(writeEnd, 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, writeEnd, 3);
  const std::string helper = QUILLARY_EMPTY_BIN_UNTIL_KILLED;
  const std::string programFolder = folder.Path().string();
  char* arguments[] = {const_cast<char*>(helper.c_str()), const_cast<char*>(programFolder.c_str()),
                       const_cast<char*>("3"), nullptr};
  pid_t run = 0;
  const int spawned = posix_spawn(&run, helper.c_str(), &actions, nullptr, arguments, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(writeEnd);
  ASSERT_EQ(spawned, 0) << helper;

  // Blocks until the run reports; it ends (and the pipe with it) if anything goes wrong.
  std::string said;
  char c = 0;
  while (::read(report[0], &c, 1) == 1 && c != '\n') said += c;
  ::close(report[0]);
  ::kill(run, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(run, &status, 0), run);

  ASSERT_EQ(said, "shown");
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
  const Tables after = ReadTables();
  EXPECT_TRUE(after.recycleBin.empty());
  EXPECT_EQ(after.persons, before.persons);
  ASSERT_EQ(after.log.size(), 1u);
  EXPECT_EQ(after.log[0].at("操作方式"), "清空回收站");
  EXPECT_EQ(after.log[0].at("操作人"), "admin");
  EXPECT_EQ(after.log[0].at("被操作资料"), "回收站清空");
}

}  // namespace
