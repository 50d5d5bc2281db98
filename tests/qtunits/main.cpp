#include <gtest/gtest.h>

#include <QApplication>

#include "ContentFilterInterceptor.h"
#include "support/QtTestProcess.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  tavi::testsupport::PrepareQtTestEnvironment();
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  // The content filter's image scheme, for the chained request hooks.
  tavi::qt::RegisterFilterSchemes();
  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);
  tavi::testsupport::InstallWarningRecorder();
  return RUN_ALL_TESTS();
}
