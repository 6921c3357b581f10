/*
 * Implements SignedInFixture: the constructor points the program's stores at the temporary folder,
 * StartProgram builds and starts a WindowFlow over them, and SignIn fills the login window's
 * account and password boxes and clicks its button. StartAndSignIn chains these.
 */
#include "support/SignedInFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <stdexcept>

#include "archive/PersonnelDatabase.h"
#include "support/OperatorActions.h"
#include "support/WidgetDriving.h"

SignedInFixture::SignedInFixture()
    : otherConnection_(folder / PersonnelDatabase::kFileName) {
  stores.session.programFolder = folder.Path();
}

SignedInFixture::~SignedInFixture() {
  flow.reset();
  // Clears any style sheet the run set, since the one QApplication outlives each test.
  qApp->setStyleSheet({});
}

std::filesystem::path SignedInFixture::DatabaseFile() const {
  return folder / PersonnelDatabase::kFileName;
}

void SignedInFixture::AddPersons(const std::vector<PersonnelRecord>& persons) {
  PersonnelDatabase database;
  ASSERT_TRUE(database.Open(DatabaseFile(), TempProgramFolder::kDatabasePassword));
  for (const PersonnelRecord& person : persons) ASSERT_TRUE(database.InsertPerson(person));
}

void SignedInFixture::StartProgram() {
  flow = std::make_unique<WindowFlow>(stores);
  flow->Start();
}

// Unlike ShownWindow, takes the first LoginWindow found, visible or not.
LoginWindow* SignedInFixture::Login() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* login = qobject_cast<LoginWindow*>(widget)) return login;
  }
  return nullptr;
}

MainWindow* SignedInFixture::SignIn(const QString& account, const QString& password) {
  LoginWindow* login = Login();
  if (!login) return nullptr;
  Control<QComboBox>(*login, "accountCombo").setEditText(account);
  Control<QLineEdit>(*login, "passwordBox").setText(password);
  Click(*login, "按钮2");
  return ShownWindow<MainWindow>();
}

MainWindow& SignedInFixture::StartAndSignIn() {
  StartProgram();
  main = SignIn("admin", TempProgramFolder::kAdminPassword);
  // GoogleTest catches the exception and reports it as a failure of the running test.
  if (!main) throw std::runtime_error("the main window did not open");
  return *main;
}
