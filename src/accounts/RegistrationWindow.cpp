#include "accounts/RegistrationWindow.h"

#include <QEvent>

#include "accounts/AccountStore.h"
#include "app/Session.h"
#include "platform/Dialogs.h"
#include "platform/PasswordMask.h"
#include "platform/ProgramExit.h"
#include "ui_RegistrationWindow.h"

RegistrationWindow::RegistrationWindow(Session& session, AccountStore& store, QWidget* parent)
    : QDialog(parent),
      session_(session),
      store_(store),
      ui_(std::make_unique<Ui::RegistrationWindow>()) {
  ui_->setupUi(this);
  setFixedSize(size());
  setAttribute(Qt::WA_DeleteOnClose);
  MaskWithAsterisks(*ui_->编辑框2);
  MaskWithAsterisks(*ui_->编辑框3);
  connect(ui_->按钮1, &QPushButton::clicked, this, &RegistrationWindow::RegisterAccount);
}

RegistrationWindow::~RegistrationWindow() = default;

void RegistrationWindow::RegisterAccount() {
  const WindowDialogs dialogs(*this);
  const QString account = ui_->编辑框1->text();
  const QString password = ui_->编辑框2->text();
  if (account.isEmpty() || password.isEmpty() || ui_->编辑框3->text().isEmpty()) {
    dialogs.ShowMessageBox(QStringLiteral("请填写完整的资料，错误代码010"),
                           BoxStyle::InformationIcon);
    return;
  }
  if (ui_->编辑框3->text() != password) {
    dialogs.ShowMessageBox(QStringLiteral("两次输入的密码不相同,请重新输入，错误代码011"),
                           BoxStyle::ErrorIcon);
    return;
  }
  switch (store_.RegisterAccount(account.toStdString(), password.toStdString())) {
    case AccountStore::Registration::Appended:
      break;
    case AccountStore::Registration::NameExists:
      dialogs.ShowMessageBox(QStringLiteral("用户名已经存在，错误代码012"), BoxStyle::ErrorIcon);
      return;
    case AccountStore::Registration::Failed:
      qWarning(
          "registration of an account failed: the name or password cannot be stored as "
          "typed, or the account store could not be written");
      dialogs.ShowMessageBox(QStringLiteral("添加失败，错误代码013"), BoxStyle::ErrorIcon);
      return;
  }

  // The passwords have done their work: they must not stay in the window.
  ui_->编辑框2->clear();
  ui_->编辑框3->clear();
  if (dialogs.ShowMessageBox(QStringLiteral("注册成功，是否现在就登录?"),
                             BoxStyle::QuestionIcon | BoxStyle::YesNo) != BoxAnswer::Yes) {
    ExitProgram(0);
    return;
  }
  // Move-assigned: GCC 12 takes a literal assignment here for an overlapping copy.
  session_.firstLogin = std::string("1");
  emit loginNowChosen(account);
  close();
}

OneRegistrationWindow::OneRegistrationWindow(Session& session, AccountStore& store)
    : session_(session), store_(store) {}

RegistrationWindow& OneRegistrationWindow::ShowOver(QWidget& owner) {
  if (RegistrationWindow* open = window_.Open(); open && open->parentWidget() != &owner) {
    // Taken over by another window, it is hidden until shown again, with what was typed.
    open->setParent(&owner, open->windowFlags());
    open->show();
  }
  owner.installEventFilter(this);
  return window_.Show([this, &owner] { return new RegistrationWindow(session_, store_, &owner); });
}

bool OneRegistrationWindow::eventFilter(QObject* watched, QEvent* event) {
  // The owner closes (a hide that the window system did not cause, as minimizing does):
  // the registration window goes to the window the owner stood beside.
  if (event->type() == QEvent::Hide && !event->spontaneous()) {
    watched->removeEventFilter(this);
    RegistrationWindow* open = window_.Open();
    if (open && open->parentWidget() == watched) {
      if (QWidget* beside = open->parentWidget()->parentWidget()) {
        open->setParent(beside->window(), open->windowFlags());
        open->show();
      }
    }
  }
  return QObject::eventFilter(watched, event);
}
