#include <gtest/gtest.h>

#include <QApplication>
#include <QMutex>
#include <QStringList>

#include "TaviApp.h"

// Warnings recorded while a test runs; its fixture fails on any.
QStringList g_warnings;
QMutex g_mutex;

namespace {

// Qt warnings from the program's own code fail the test that caused them.
void RecordMessage(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtDebugMsg || type == QtInfoMsg) return;
  // Chromium prints its own diagnostics through the engine's logging; they
  // are not the program's warnings.
  static const char* const kEngineNoise[] = {
      "No suitable graphics backend found",                 // no GPU on a headless machine
      "This plugin does not support propagateSizeHints()",  // the offscreen platform
      "crbug/1173575, non-JS module files deprecated.",     // the engine's own pages
      "Sandboxing disabled",
      "This plugin does not support raise()",              // the offscreen platform
      "This plugin does not support grabbing the keyboard",  // the offscreen platform (pop-ups)
  };
  for (const char* noise : kEngineNoise)
    if (text.contains(QLatin1String(noise))) return;
  if (text.startsWith(QLatin1String("js:"))) return;
  QMutexLocker lock(&g_mutex);
  g_warnings << text;
  fprintf(stderr, "Qt warning: %s\n", qPrintable(text));
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  qputenv("QT_QPA_PLATFORM", "offscreen");
  if (::getuid() == 0) {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox");
  }
  tavi::qt::PrepareProcess();
  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);
  qInstallMessageHandler(RecordMessage);
  return RUN_ALL_TESTS();
}
