#pragma once

// The program as the operator starts it over a benchmark archive, up to the sign-in
// click, and the lists' word on whether they hold all their rows: what the benchmarks
// that drive the whole program share.
#include <QAbstractItemModel>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <optional>

#include "BenchArchive.h"
#include "accounts/LoginWindow.h"
#include "archive/MainWindow.h"
#include "program/ProgramStores.h"
#include "program/WindowFlow.h"
#include "support/OperatorActions.h"

namespace {

constexpr int kLongestWaitMs = 10 * 60 * 1000;

// A list that reads its rows in the background says so; one that has them all at once
// says nothing.
[[maybe_unused]] bool Complete(const QAbstractItemModel& model) {
  const QVariant complete = model.property("complete");
  return !complete.isValid() || complete.toBool();
}

[[maybe_unused]] bool WaitComplete(const QAbstractItemModel& model) {
  return QTest::qWaitFor([&] { return Complete(model); }, kLongestWaitMs);
}

// The program started over `archive`, its login window filled in for admin.
struct SignIn {
  explicit SignIn(Archive& archive) {
    stores.session.programFolder = archive.Folder();
    flow.emplace(stores);
    flow->Start();
    LoginWindow* login = ShownWindow<LoginWindow>();
    if (!login) qFatal("no login window");
    login->findChild<QComboBox*>("accountCombo")->setEditText("admin");
    login->findChild<QLineEdit*>("passwordBox")->setText("715");
    button = login->findChild<QPushButton*>(QStringLiteral("按钮2"));
  }
  MainWindow* Click() {
    QTest::mouseClick(button, Qt::LeftButton);
    MainWindow* main = ShownWindow<MainWindow>();
    if (!main || !QTest::qWaitForWindowExposed(main)) qFatal("main window not shown");
    return main;
  }
  ProgramStores stores;
  std::optional<WindowFlow> flow;
  QPushButton* button = nullptr;
};

}  // namespace
