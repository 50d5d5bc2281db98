#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QMutex>
#include <QStringList>

// Qt warnings recorded while a test runs; the test fails on any.
static QStringList g_warnings;
static QMutex g_mutex;

namespace {

void RecordMessage(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtDebugMsg || type == QtInfoMsg) return;
  // The engine's and the platform's own diagnostics are not our warnings.
  static const char* const kEngineNoise[] = {
      "No suitable graphics backend found",                 // no GPU on a headless machine
      "This plugin does not support propagateSizeHints()",  // the offscreen platform
      "crbug/1173575, non-JS module files deprecated.",     // the engine's own pages
      "Sandboxing disabled",
      "This plugin does not support raise()",  // the offscreen platform
  };
  for (const char* noise : kEngineNoise)
    if (text.contains(QLatin1String(noise))) return;
  if (text.startsWith(QLatin1String("js:"))) return;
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
  qputenv("QT_QPA_PLATFORM", "offscreen");
  if (::getuid() == 0) {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox");
  }
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);
  qInstallMessageHandler(RecordMessage);
  return RUN_ALL_TESTS();
}
