#include <gtest/gtest.h>

#include <QApplication>

#include "support/QtTestProcess.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  tavi::testsupport::PrepareQtTestEnvironment();
  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);
  // Qt warnings from the code under test fail the test that caused them.
  tavi::testsupport::InstallWarningRecorder();
  return RUN_ALL_TESTS();
}
