// Time from the program's start to the login window shown, and from the sign-in click
// to the main window shown, over a freshly laid-out program folder.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "accounts/LoginWindow.h"
#include "archive/MainWindow.h"
#include "maintenance/ProgramFolderLayout.h"
#include "platform/Resources.h"
#include "program/WindowFlow.h"
#include "support/OperatorActions.h"

namespace {

std::filesystem::path LaidOutFolder(QTemporaryDir& dir) {
  std::string error;
  if (!LayOutProgramFolder(dir.path().toStdString(), error)) qFatal("%s", error.c_str());
  return dir.path().toStdString();
}

void BM_StartToLoginWindowShown(benchmark::State& state) {
  QTemporaryDir dir;
  ProgramStores stores;
  stores.session.programFolder = LaidOutFolder(dir);
  for (auto _ : state) {
    WindowFlow flow(stores);
    flow.Start();
    auto* login = ShownWindow<LoginWindow>();
    if (!login || !QTest::qWaitForWindowExposed(login)) state.SkipWithError("login not shown");
    state.PauseTiming();
    qApp->setStyleSheet({});
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartToLoginWindowShown)->Unit(benchmark::kMillisecond);

void BM_SignInClickToMainWindowShown(benchmark::State& state) {
  QTemporaryDir dir;
  ProgramStores stores;
  stores.session.programFolder = LaidOutFolder(dir);
  for (auto _ : state) {
    state.PauseTiming();
    WindowFlow flow(stores);
    flow.Start();
    LoginWindow* login = ShownWindow<LoginWindow>();
    login->findChild<QComboBox*>("accountCombo")->setEditText("admin");
    login->findChild<QLineEdit*>("passwordBox")->setText("715");
    auto* button = login->findChild<QPushButton*>(QStringLiteral("按钮2"));
    state.ResumeTiming();

    QTest::mouseClick(button, Qt::LeftButton);
    auto* main = ShownWindow<MainWindow>();
    if (!main || !QTest::qWaitForWindowExposed(main)) {
      state.SkipWithError("main window not shown");
    }
  }
}
BENCHMARK(BM_SignInClickToMainWindowShown)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  LoadResources();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
