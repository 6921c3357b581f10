// Time from the program's start to the login window shown, and from the sign-in click
// to the main window shown and usable, over a freshly laid-out program folder.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QAbstractItemView>
#include <optional>

#include "accounts/LoginWindow.h"
#include "app/SystemSettings.h"
#include "archive/MainWindow.h"
#include "maintenance/ProgramFolderLayout.h"
#include "platform/IniFile.h"
#include "platform/Resources.h"
#include "program/WindowFlow.h"
#include "support/LoopbackHttpServer.h"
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

// From the sign-in click to the main window shown and answering the operator (the side
// menu's "档案总揽" has shown the person list). Argument 0: no notice server set;
// 1: the notice server is a listener on 127.0.0.1 that accepts and never answers, so
// every banner read is still pending when the window is used.
void BM_SignInClickToMainWindowUsable(benchmark::State& state) {
  QTemporaryDir dir;
  ProgramStores stores;
  stores.session.programFolder = LaidOutFolder(dir);
  LoopbackHttpServer silentServer;
  silentServer.NeverAnswer();
  if (state.range(0) == 1 &&
      !WriteIniValue(SystemSettings::PathIn(stores.session.programFolder), "system",
                     SystemSettings::kNoticeServer, silentServer.HostAndPort().toStdString())) {
    state.SkipWithError("notice server not set");
    return;
  }
  qsizetype readsHeld = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::optional<WindowFlow> flow(std::in_place, stores);
    flow->Start();
    LoginWindow* login = ShownWindow<LoginWindow>();
    login->findChild<QComboBox*>("accountCombo")->setEditText("admin");
    login->findChild<QLineEdit*>("passwordBox")->setText("715");
    auto* button = login->findChild<QPushButton*>(QStringLiteral("按钮2"));
    state.ResumeTiming();

    QTest::mouseClick(button, Qt::LeftButton);
    auto* main = ShownWindow<MainWindow>();
    if (!main || !QTest::qWaitForWindowExposed(main) || !ChooseSideMenuItem(*main, 0, 0) ||
        !main->findChild<QAbstractItemView*>("personList")->isVisible()) {
      state.SkipWithError("main window not usable");
    }

    state.PauseTiming();
    // With the silent server, the first banner read has reached it and waits there.
    if (state.range(0) == 1 && !QTest::qWaitFor([&] {
          return silentServer.RequestedPaths().size() == static_cast<qsizetype>(readsHeld + 1);
        })) {
      state.SkipWithError("no banner read reached the notice server");
    }
    readsHeld = silentServer.RequestedPaths().size();
    flow.reset();
    state.ResumeTiming();
  }
  state.counters["readsHeld"] = static_cast<double>(readsHeld);
}
BENCHMARK(BM_SignInClickToMainWindowUsable)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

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
