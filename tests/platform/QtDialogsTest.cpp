/*
 * Drives the program's dialogs through their Qt implementation and checks the button and filter
 * texts the operator would see. LookAtModal arms a zero-delay timer before calling the opener, so
 * the check runs inside the dialog's own modal loop: it takes the active modal widget, inspects it
 * and rejects it so the opener returns. The button helpers collect the labels of visible push
 * buttons, sorted. TearDown removes and deletes every translator parented to the application, so
 * each test starts from Qt's untranslated texts.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTranslator>
#include <functional>

#include "platform/Dialogs.h"
#include "platform/QtTranslations.h"
#include "support/QtPrinting.h"

namespace {

// The program's real message boxes and file dialogs, as the operator sees them.
class QtDialogsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (QTranslator* translator : qApp->findChildren<QTranslator*>()) {
      QCoreApplication::removeTranslator(translator);
      delete translator;
    }
  }

  // The window the boxes belong to.
  static QWidget& Owner() {
    // A function-local static gives one owner shared by every test. It is built on first use,
    // after the QApplication a QWidget needs.
    static QWidget owner;
    return owner;
  }

  // Runs `look` on the modal window that `open` shows, then closes that window.
  template <typename Window>
  static void LookAtModal(const std::function<void()>& open,
                          const std::function<void(Window&)>& look) {
    bool seen = false;
    // The timer fires on the first pass of the event loop that open() starts. ASSERT_NE returns
    // only from this lambda, so if no window of that type is modal, `seen` stays false and the
    // EXPECT_TRUE after open() reports it.
    QTimer::singleShot(0, [&] {
      auto* window = qobject_cast<Window*>(QApplication::activeModalWidget());
      ASSERT_NE(window, nullptr);
      seen = true;
      look(*window);
      // Rejecting ends the modal loop, which is what lets open() return. Without it the test would
      // wait on the dialog.
      window->reject();
    });
    open();
    EXPECT_TRUE(seen);
  }

  static QStringList ButtonTexts(const QWidget& window) {
    QStringList texts;
    for (const QPushButton* button : window.findChildren<QPushButton*>()) {
      // Hidden buttons are skipped, so only those shown for the chosen style count. Sorting makes
      // the comparison independent of the order the style lays them out in.
      if (button->isVisible()) texts << button->text();
    }
    texts.sort();
    return texts;
  }

  static QStringList MessageBoxButtons(BoxStyle style) {
    QStringList texts;
    LookAtModal<QMessageBox>(
        [style] { QtDialogs().ShowMessageBox(Owner(), "是否继续录入？", style); },
        [&texts](QMessageBox& box) { texts = ButtonTexts(box); });
    return texts;
  }

  static QStringList FileDialogButtons() {
    QStringList texts;
    LookAtModal<QFileDialog>([] { QtDialogs().ShowOpenFileDialog(Owner(), QString()); },
                             [&texts](QFileDialog& dialog) {
                               // Only the button box is searched, so other push buttons inside the
                               // file dialog do not enter the list.
                               texts = ButtonTexts(*dialog.findChild<QDialogButtonBox*>());
                             });
    return texts;
  }
};

// Before the translations are installed Qt shows its own English, as the program did.
TEST_F(QtDialogsTest, StandardButtonsSpeakChineseOnceQtsTranslationsAreInstalled) {
  const QStringList yesNo = {"&No", "&Yes"};
  const QStringList openCancel = {"&Open", "Cancel"};
  EXPECT_EQ(MessageBoxButtons(BoxStyle::QuestionIcon | BoxStyle::YesNo), yesNo);
  EXPECT_EQ(FileDialogButtons(), openCancel);

  // Installed translators stay on qApp until TearDown removes them, so every later call in this
  // test sees the translated texts.
  ASSERT_TRUE(InstallQtTranslations());

  EXPECT_EQ(MessageBoxButtons(BoxStyle::QuestionIcon | BoxStyle::YesNo),
            (QStringList{"否(&N)", "是(&Y)"}));
  EXPECT_EQ(MessageBoxButtons(BoxStyle::ErrorIcon), QStringList{"确定"});
  EXPECT_EQ(FileDialogButtons(), (QStringList{"取消", "打开(&O)"}));
}

// A description that already shows its pattern is offered once, as Windows shows it.
TEST_F(QtDialogsTest, FileDialogOffersEachFilterOnce) {
  struct Case {
    QString filter;
    QStringList offered;
  };
  // Each case pairs the description|pattern filter passed in with the names the dialog lists. A
  // description that already holds its pattern in parentheses is kept as is. Otherwise the
  // patterns are appended in parentheses, with semicolons turned into spaces.
  const Case cases[] = {
      {"JPG图片(*.JPG)|*.JPG|BMP图片(*.BMP)|*.BMP", {"JPG图片(*.JPG)", "BMP图片(*.BMP)"}},
      {"图片|*.jpg;*.bmp", {"图片 (*.jpg *.bmp)"}},
      {"图片(常用)|*.png", {"图片(常用) (*.png)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter.toStdString());
    QStringList offered;
    LookAtModal<QFileDialog>([&c] { QtDialogs().ShowOpenFileDialog(Owner(), c.filter); },
                             [&offered](QFileDialog& dialog) { offered = dialog.nameFilters(); });
    EXPECT_EQ(offered, c.offered);
  }
}

}  // namespace
