#include <gtest/gtest.h>

#include <QApplication>

#include "TaviApp.h"
#include "support/QtTestProcess.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  tavi::testsupport::PrepareQtTestEnvironment();
  tavi::qt::PrepareProcess();
  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);
  // Qt warnings from the program's own code fail the test that caused them.
  tavi::testsupport::InstallWarningRecorder();
  return RUN_ALL_TESTS();
}
