#include <gtest/gtest.h>

#include <QApplication>

#include "TaviApp.h"
#include "support/QtTestProcess.h"

// These suites need a real X server (ctest runs them under xvfb-run).
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  tavi::testsupport::PrepareQtTestEnvironment();
  qputenv("QT_QPA_PLATFORM", "xcb");
  tavi::qt::PrepareProcess();
  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);
  tavi::testsupport::InstallWarningRecorder();
  return RUN_ALL_TESTS();
}
