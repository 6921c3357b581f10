#include "accounts/LoginWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <algorithm>

#include "app/AppSettingsFile.h"
#include "app/SystemSettings.h"
#include "platform/Dialogs.h"
#include "platform/LocalIp.h"
#include "platform/PasswordMask.h"
#include "platform/ProgramExit.h"
#include "platform/Skin.h"
#include "ui_LoginWindow.h"

LoginWindow::LoginWindow(Session& session, AccountStore& store, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      session_(session),
      store_(store),
      ui_(std::make_unique<Ui::LoginWindow>()) {
  ui_->setupUi(this);
  setFixedSize(size());
  MaskWithAsterisks(*ui_->passwordBox);

  // Pressing "关闭" or "V3" ends the program, also before anybody signed in.
  ui_->透明标签1->installEventFilter(this);
  ui_->透明标签5->installEventFilter(this);

  connect(ui_->按钮2, &QPushButton::clicked, this, &LoginWindow::CheckLogin);
  connect(ui_->按钮3, &QPushButton::clicked, this, &LoginWindow::GuestLogin);
  connect(ui_->按钮1, &QPushButton::clicked, this, &LoginWindow::registrationRequested);
  // Enter in either box signs in, as the button does. The combo passes its keys to its
  // edit field, which reports Enter.
  connect(ui_->passwordBox, &QLineEdit::returnPressed, this, &LoginWindow::CheckLogin);
  connect(ui_->accountCombo->lineEdit(), &QLineEdit::returnPressed, this, &LoginWindow::CheckLogin);
  // Account names are compared byte for byte: no completion may put the remembered
  // account (in another case) in place of what the operator typed.
  ui_->accountCombo->setCompleter(nullptr);
  connect(ui_->accountCombo, &QComboBox::currentTextChanged, this,
          &LoginWindow::accountTextChanged);

  StartLoginWindow();
}

LoginWindow::~LoginWindow() = default;

std::string LoginWindow::AccountText() const {
  return ui_->accountCombo->currentText().toStdString();
}

void LoginWindow::SetAccountText(const QString& account) {
  ui_->accountCombo->setEditText(account);
}

void LoginWindow::ShowForNextOperator() {
  CentreOnScreen();
  show();
  ui_->accountCombo->setEditText(QString());
  ui_->passwordBox->clear();
}

void LoginWindow::StartLoginWindow() {
  CentreOnScreen();
  show();
  ApplyLoginSwitches();
  QApplication::processEvents();

  if (store_.IsOpen()) {
    FillRememberedAccount();
  } else {
    WindowDialogs(*this).ShowMessageBox(
        QStringLiteral("连接失败，请确认数据库文件是否存在，错误代码01"), BoxStyle::ErrorIcon);
    QMetaObject::invokeMethod(this, &LoginWindow::accountStoreUnavailable, Qt::QueuedConnection);
  }
  session_.localIp = LocalIpAddress();
}

void LoginWindow::CentreOnScreen() {
  // Placed here rather than left to the window system, which may put a window that is
  // shown again anywhere.
  const QRect screenArea = screen()->availableGeometry();
  QRect place(QPoint(), frameGeometry().size());
  place.moveCenter(screenArea.center());
  // One larger than the screen keeps its top left on it.
  move(std::max(place.left(), screenArea.left()), std::max(place.top(), screenArea.top()));
}

void LoginWindow::ApplyLoginSwitches() {
  const auto& folder = session_.programFolder;
  const bool registration =
      AppSettingsFile::ReadSwitch(folder, AppSettingsFile::kRegistrationAllowed);
  ui_->按钮1->setEnabled(registration);
  ui_->按钮1->setText(registration ? QStringLiteral("注册") : QStringLiteral("禁止注册"));

  // Guests enter only where the office allowed it in date/system.ini.
  ui_->按钮3->setEnabled(SystemSettings::GuestLoginAllowed(folder));

  if (AppSettingsFile::ReadSwitch(folder, AppSettingsFile::kSkinOn)) ApplySkin();
}

void LoginWindow::FillRememberedAccount() {
  const QString remembered = QString::fromStdString(store_.RememberedAccount());
  ui_->accountCombo->clear();
  ui_->accountCombo->setEditText(remembered);
  ui_->accountCombo->addItem(remembered, 1);
}

void LoginWindow::RereadRememberedAccount() {
  if (!store_.IsOpen()) return;
  if (isVisible()) {
    FillRememberedAccount();
    return;
  }
  const QString operatorText = ui_->accountCombo->currentText();
  FillRememberedAccount();
  ui_->accountCombo->setEditText(operatorText);
}

void LoginWindow::CheckLogin() {
  const std::string account = AccountText();
  const std::string password = ui_->passwordBox->text().toStdString();
  if (account.empty() || password.empty()) {
    WindowDialogs(*this).ShowMessageBox(QStringLiteral("用户名或密码不能为空，错误代码02"),
                                      BoxStyle::ErrorIcon);
    return;
  }

  switch (store_.CheckSignIn(account, password)) {
    case AccountStore::SignInResult::NoRecords:
      return;
    case AccountStore::SignInResult::NoMatch:
      WindowDialogs(*this).ShowMessageBox(QStringLiteral("用户名或密码错误，错误代码03"),
                                        BoxStyle::InformationIcon);
      return;
    case AccountStore::SignInResult::SignedIn:
      store_.WriteRememberedAccount(account);
      // The password has done its work: it must not stay in the window.
      ui_->passwordBox->clear();
      hide();
      emit signedIn();
      return;
  }
}

void LoginWindow::GuestLogin() {
  if (!SystemSettings::GuestLoginAllowed(session_.programFolder)) return;
  emit guestEntered();
}

bool LoginWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
      (watched == ui_->透明标签1 || watched == ui_->透明标签5)) {
    ExitProgram(0);
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void LoginWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  ExitProgram(0);
}
