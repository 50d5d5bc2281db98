#pragma once
#include <unistd.h>

#include <QByteArray>
#include <QLatin1String>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace tavi::testsupport {

// The engine's and the platform's own diagnostics on a headless test machine:
// not warnings of the program.
inline bool IsEngineNoise(const QString& text) {
  static const char* const kNoise[] = {
      "No suitable graphics backend found",                  // no GPU on a headless machine
      "This plugin does not support propagateSizeHints()",   // the offscreen platform
      "This plugin does not support raise()",                // the offscreen platform
      "This plugin does not support grabbing the keyboard",  // the offscreen platform (pop-ups)
      "crbug/1173575, non-JS module files deprecated.",      // the engine's own pages
      "Sandboxing disabled",
  };
  for (const char* noise : kNoise)
    if (text.contains(QLatin1String(noise))) return true;
  return text.startsWith(QLatin1String("js:"));
}

namespace detail {
struct FoldersToSweep {
  std::mutex mutex;
  std::vector<std::string> paths;
};
inline FoldersToSweep& Sweep() {
  static FoldersToSweep folders;
  return folders;
}
inline void SweepFolders() {
  std::lock_guard lock(Sweep().mutex);
  for (const std::string& path : Sweep().paths) {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
}
}  // namespace detail

// A closed engine profile is still written in the background until the
// application has ended, so a program folder a test removed may come back
// with a file or two; such folders are removed once more when the process
// exits (after QApplication, which ends the engine).
inline void RemoveAgainAtExit(const QString& path) {
  std::lock_guard lock(detail::Sweep().mutex);
  detail::Sweep().paths.push_back(path.toStdString());
}

// Offscreen, and as root the engine without its sandbox; before QApplication.
// Also arranges the exit sweep of RemoveAgainAtExit's folders.
inline void PrepareQtTestEnvironment() {
  // The list exists before the handler is registered, so it outlives it.
  detail::Sweep();
  std::atexit(&detail::SweepFolders);
  qputenv("QT_QPA_PLATFORM", "offscreen");
  if (::getuid() == 0) {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox");
  }
}

namespace detail {
struct RecordedWarnings {
  QMutex mutex;
  QStringList texts;
};
inline RecordedWarnings& Recorded() {
  static RecordedWarnings recorded;
  return recorded;
}
inline void RecordMessage(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtDebugMsg || type == QtInfoMsg) return;
  if (IsEngineNoise(text)) return;
  QMutexLocker lock(&Recorded().mutex);
  Recorded().texts << text;
  std::fprintf(stderr, "Qt warning: %s\n", qPrintable(text));
}
}  // namespace detail

// Records Qt's warnings (not its debug output, not the engine's noise) so
// that a test can fail on those its code caused.
inline void InstallWarningRecorder() { qInstallMessageHandler(&detail::RecordMessage); }

// The warnings recorded since the last call.
inline QStringList TakeRecordedWarnings() {
  QMutexLocker lock(&detail::Recorded().mutex);
  QStringList out;
  out.swap(detail::Recorded().texts);
  return out;
}

}  // namespace tavi::testsupport
