// A message box belongs to the window whose command shows it: it opens over that window,
// and that window is the active one again when the box has gone, also when a second box
// follows the first (the operator's answer to a question, then its outcome).
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <vector>

#include "archive/NewRecordWindow.h"
#include "platform/Dialogs.h"
#include "recycle/RecycleBinWindow.h"
#include "support/OperatorActions.h"
#include "support/SignedInFixture.h"
#include "support/WidgetDriving.h"

namespace {

// The real boxes, answered as the operator answers them: each box that shows is clicked
// on its Yes (or its only) button, after noting the window it opened over.
class AnsweringOperator {
 public:
  AnsweringOperator() : previous_(&Dialogs::Current()) {
    Dialogs::Install(&real_);
    QObject::connect(&timer_, &QTimer::timeout, [this] { AnswerShownBox(); });
    timer_.start(0);
  }
  ~AnsweringOperator() { Dialogs::Install(previous_); }

  // For each answered box: the window it opened over (null for a box of its own).
  const std::vector<QPointer<QWidget>>& Owners() const { return owners_; }
  // For each answered box: its text.
  const std::vector<QString>& Texts() const { return texts_; }

 private:
  void AnswerShownBox() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || box == answered_) return;
    answered_ = box;
    owners_.emplace_back(box->parentWidget() ? box->parentWidget()->window() : nullptr);
    texts_.push_back(box->text());
    QAbstractButton* button = box->button(QMessageBox::Yes);
    if (!button) button = box->button(QMessageBox::Ok);
    ASSERT_NE(button, nullptr) << box->text().toStdString();
    button->click();
  }

  Dialogs* previous_;
  QtDialogs real_;
  QTimer timer_;
  QPointer<QMessageBox> answered_;
  std::vector<QPointer<QWidget>> owners_;
  std::vector<QString> texts_;
};

class BoxOwnersTest : public SignedInFixture {
 protected:
  static void MakeActive(QWidget& window) {
    window.raise();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }
};

// 清除选项 → 是 → 确定: both boxes open over the bin, and the bin, not the main window,
// is in front afterwards.
TEST_F(BoxOwnersTest, TheBinStaysInFrontAfterAPurgeAndItsTwoBoxes) {
  StartAndSignIn();
  ASSERT_TRUE(SecondConnection()
                  .Execute("INSERT INTO 回收站 (人事名, 回收时间) VALUES (?, ?)",
                           {SqlValue(std::string("甲")), SqlValue(std::string("2026-12-14"))})
                  .ok);
  ASSERT_TRUE(ChooseMenuItem(*main, "recycleBinAction"));
  auto* bin = ShownWindow<RecycleBinWindow>();
  ASSERT_NE(bin, nullptr);
  ASSERT_NO_FATAL_FAILURE(MakeActive(*bin));
  auto& list = Control<QAbstractItemView>(*bin, "recycleList");
  ASSERT_EQ(list.model()->rowCount(), 1);
  ClickRow(list, 0);

  {
    AnsweringOperator answering;
    ASSERT_TRUE(ChooseMenuItem(*bin, "purgeRecycledAction"));
    ASSERT_EQ(answering.Texts(), (std::vector<QString>{"是否删除？删除后不可恢复！", "操作成功"}));
    for (const QPointer<QWidget>& owner : answering.Owners()) EXPECT_EQ(owner, bin);
  }
  QApplication::processEvents();
  EXPECT_EQ(QApplication::activeWindow(), bin);
  EXPECT_TRUE(TableRows("回收站").empty());
}

// 完成 → 确定 on "操作成功" → 否 on "是否继续录入？": both boxes open over the form.
TEST_F(BoxOwnersTest, TheNewRecordFormsTwoBoxesOpenOverTheForm) {
  StartAndSignIn();
  std::vector<bool> overTheForm;
  std::vector<QString> texts;
  QTimer::singleShot(0, [&] {
    QPointer<NewRecordWindow> form = ShownWindow<NewRecordWindow>();
    ASSERT_NE(form, nullptr);
    ASSERT_NO_FATAL_FAILURE(MakeActive(*form));
    // A number of 18 bytes lets the save go through.
    Type(*form, "身份证标签", "110101199001011234");
    AnsweringOperator answering;
    Click(*form, "按钮1");
    for (const QPointer<QWidget>& owner : answering.Owners()) {
      overTheForm.push_back(owner && owner == form);
    }
    texts = answering.Texts();
    if (form && form->isVisible()) form->reject();
  });
  ASSERT_TRUE(ChooseMenuItem(*main, "newRecordAction"));

  ASSERT_EQ(texts, (std::vector<QString>{"操作成功", "是否继续录入？"}));
  EXPECT_EQ(overTheForm, (std::vector<bool>{true, true}));
}

}  // namespace
