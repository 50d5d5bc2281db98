#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QMutex>
#include <QStringList>

#include "support/QtTestProcess.h"

// Qt warnings recorded while a test runs; the test fails on any.
static QStringList g_warnings;
static QMutex g_mutex;

namespace {

void RecordMessage(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtDebugMsg || type == QtInfoMsg) return;
  if (tavi::testsupport::IsEngineNoise(text)) return;
  QMutexLocker lock(&g_mutex);
  g_warnings << text;
  fprintf(stderr, "Qt warning: %s\n", qPrintable(text));
}

}  // namespace

namespace tavi::contract {
// The warnings recorded since the last call.
QStringList TakeWarnings() {
  QMutexLocker lock(&g_mutex);
  QStringList out;
  out.swap(g_warnings);
  return out;
}
}  // namespace tavi::contract

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  tavi::testsupport::PrepareQtTestEnvironment();
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);
  qInstallMessageHandler(RecordMessage);
  return RUN_ALL_TESTS();
}
