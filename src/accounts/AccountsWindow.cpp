#include "accounts/AccountsWindow.h"

#include <QVBoxLayout>

#include "accounts/RegistrationWindow.h"
#include "app/AppSettingsFile.h"
#include "app/Session.h"
#include "platform/Dialogs.h"
#include "platform/ListChoice.h"
#include "platform/PasswordMask.h"
#include "platform/ShownText.h"
#include "ui_AccountsWindow.h"

namespace {

constexpr int kAccountNameRole = Qt::UserRole + 1;

}  // namespace

AccountsWindow::AccountsWindow(Session& session, AccountStore& store,
                               OneRegistrationWindow& registration, QWidget* parent)
    : QDialog(parent),
      session_(session),
      store_(store),
      registration_(registration),
      ui_(std::make_unique<Ui::AccountsWindow>()) {
  ui_->setupUi(this);
  setFixedSize(size());
  setAttribute(Qt::WA_DeleteOnClose);
  MaskWithAsterisks(*ui_->编辑框2);
  // The menu bar on top, the documented places below it.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->setMenuBar(ui_->menuBar);
  layout->addWidget(ui_->clientArea);

  LeaveRowChoiceToOperator(*ui_->列表框1);
  connect(ui_->refreshAccountsAction, &QAction::triggered, this,
          &AccountsWindow::RefreshAccountList);
  connect(ui_->列表框1, &QListWidget::itemSelectionChanged, this,
          &AccountsWindow::ShowSelectedAccount);
  connect(ui_->按钮1, &QPushButton::clicked, this, &AccountsWindow::ChangeAccountPassword);
  connect(ui_->按钮2, &QPushButton::clicked, this, &AccountsWindow::OpenRegistrationFromAccounts);
  connect(ui_->按钮3, &QPushButton::clicked, this, &AccountsWindow::DeleteSelectedAccount);
  connect(ui_->选择框1, &QCheckBox::clicked, this, &AccountsWindow::SaveAllowRegistration);

  // A guest may look, but not change, add or delete accounts.
  for (QWidget* control : {static_cast<QWidget*>(ui_->按钮1), static_cast<QWidget*>(ui_->按钮2),
                           static_cast<QWidget*>(ui_->按钮3), static_cast<QWidget*>(ui_->选择框1),
                           static_cast<QWidget*>(ui_->编辑框2)}) {
    control->setEnabled(!session_.guestSession);
  }
  InitAccountsWindow();
}

AccountsWindow::~AccountsWindow() = default;

void AccountsWindow::InitAccountsWindow() {
  // A store that is not open lists no account.
  RefreshAccountList();
  ui_->选择框1->setChecked(
      AppSettingsFile::ReadSwitch(session_.programFolder, AppSettingsFile::kRegistrationAllowed));
}

void AccountsWindow::RefreshAccountList() {
  // The item data is the record number; the texts of the two boxes stay as they are.
  const QSignalBlocker quiet(ui_->列表框1);
  ui_->列表框1->clear();
  for (const AccountStore::ListedAccount& listed : store_.ListAccounts()) {
    // A control character in a name (a store written elsewhere) shows visibly; the item
    // keeps the name itself, which the buttons act on.
    auto* item =
        new QListWidgetItem(ShownText(QString::fromStdString(listed.account)), ui_->列表框1);
    item->setData(Qt::UserRole, listed.recordNumber);
    item->setData(kAccountNameRole, QString::fromStdString(listed.account));
  }
  selectedAccount_.reset();
}

void AccountsWindow::ShowSelectedAccount() {
  const QList<QListWidgetItem*> selected = ui_->列表框1->selectedItems();
  if (selected.isEmpty()) {
    selectedAccount_.reset();
    return;
  }
  const QListWidgetItem* item = selected.first();
  selectedAccount_ = AccountStore::ListedAccount{
      item->data(Qt::UserRole).toInt(), item->data(kAccountNameRole).toString().toStdString()};
  ui_->编辑框1->setText(item->text());
  // The stored password is never shown: the box takes a new one.
  ui_->编辑框2->clear();
}

void AccountsWindow::ChangeAccountPassword() {
  const QString password = ui_->编辑框2->text();
  if (password.isEmpty()) {
    WindowDialogs(*this).ShowMessageBox(QStringLiteral("密码不能为空"), BoxStyle::ErrorIcon);
    return;
  }
  if (!selectedAccount_) return;
  if (store_.ChangePassword(selectedAccount_->account, password.toStdString())) {
    // The new password has done its work: it must not stay in the window.
    ui_->编辑框2->clear();
  } else {
    qWarning("the password of an account could not be changed");
  }
  RefreshAccountList();
}

void AccountsWindow::DeleteSelectedAccount() {
  if (!selectedAccount_) return;
  if (WindowDialogs(*this).ShowMessageBox(QStringLiteral("真的要删除吗？"),
                                        BoxStyle::QuestionIcon | BoxStyle::YesNo) !=
      BoxAnswer::Yes) {
    return;
  }
  if (!store_.DeleteAccount(selectedAccount_->account)) {
    qWarning("an account could not be deleted");
  }
  RefreshAccountList();
}

void AccountsWindow::OpenRegistrationFromAccounts() {
  // Owned by this window, which is modal, so that it takes input.
  registration_.ShowOver(*this);
}

void AccountsWindow::SaveAllowRegistration() {
  // The login window reads the switch when it starts: the change shows at the next start.
  if (!AppSettingsFile::WriteSwitch(session_.programFolder, AppSettingsFile::kRegistrationAllowed,
                                    ui_->选择框1->isChecked())) {
    qWarning("the registration switch could not be written to date/date.ini");
  }
}
