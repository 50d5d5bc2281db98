/*
 * Runs every GoogleTest test inside one QApplication, preparing the Qt test environment first and
 * recording Qt warnings so tests can take them with TakeWarnings.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include "support/QtTestProcess.h"

namespace tavi::contract {
// The warnings recorded since the last call.
QStringList TakeWarnings() { return testsupport::TakeRecordedWarnings(); }
}  // namespace tavi::contract

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  tavi::testsupport::PrepareQtTestEnvironment();
  // Qt only honours this attribute when it is set before the QApplication is constructed.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  // Keeps the application running when a test closes its last window.
  app.setQuitOnLastWindowClosed(false);
  tavi::testsupport::InstallWarningRecorder();
  return RUN_ALL_TESTS();
}
