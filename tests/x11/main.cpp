#include <gtest/gtest.h>

#include <QApplication>
#include <QMutex>
#include <QStringList>

#include "TaviApp.h"
#include "support/QtTestProcess.h"

// Warnings recorded while a test runs; its fixture fails on any.
QStringList g_warnings;
QMutex g_mutex;

namespace {

void RecordMessage(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtDebugMsg || type == QtInfoMsg) return;
  if (tavi::testsupport::IsEngineNoise(text)) return;
  QMutexLocker lock(&g_mutex);
  g_warnings << text;
  fprintf(stderr, "Qt warning: %s\n", qPrintable(text));
}

}  // namespace

// These suites need a real X server (ctest runs them under xvfb-run).
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  tavi::testsupport::PrepareQtTestEnvironment();
  qputenv("QT_QPA_PLATFORM", "xcb");
  tavi::qt::PrepareProcess();
  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);
  qInstallMessageHandler(RecordMessage);
  return RUN_ALL_TESTS();
}
