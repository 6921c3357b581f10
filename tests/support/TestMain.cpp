// Runs every test inside one QApplication on the offscreen platform, with the
// program's resources and font, and no real dialog, exit or network address in reach.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/ProgramLook.h"
#include "platform/Resources.h"
#include "support/TestDefaults.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM",
          qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  LoadResources();
  ApplyProgramLook();
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new TestDefaultsListener);
  return RUN_ALL_TESTS();
}
