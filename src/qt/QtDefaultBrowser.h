#pragma once
#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

#include "app/DesktopEntry.h"
#include "platform/DefaultBrowser.h"

namespace tavi::qt {

// The desktop's default browser through the freedesktop tools
// ("xdg-settings get|set default-web-browser <entry>"), started without a
// shell. The program's own entry is "tavi.desktop".
class QtDefaultBrowser : public platform::DefaultBrowser {
 public:
  struct Setup {
    QString tool = QStringLiteral("xdg-settings");
    // The program the desktop entry starts.
    std::string executablePath;
    // $XDG_DATA_HOME (nullopt when unset), the home folder and $XDG_DATA_DIRS
    // split at ":" (empty: /usr/local/share and /usr/share).
    std::optional<std::string> xdgDataHome;
    std::string userHome;
    std::vector<std::string> dataDirs;
    int timeoutMs = 10000;
  };
  // Why the last call of the tool gave no answer.
  enum class ToolError {
    None,
    Missing,   // the tool is not installed (or cannot be run)
    Failed,    // it ran and reported failure (exit status not 0, or a crash)
    TimedOut,  // it did not end in time and was stopped
  };

  // The setup of this process: $XDG_DATA_HOME, the home folder and
  // $XDG_DATA_DIRS as the environment gives them.
  static Setup FromEnvironment(std::string executablePath);

  explicit QtDefaultBrowser(Setup setup);

  std::string Current() const override;
  bool SetDefault(const std::string& desktopId) override;
  // The entry in the user's folder or in one of the system's data folders
  // (where a package installs it).
  bool HasOwnDesktopEntry() const override;
  // The per-user entry and the program's icons, as -RegServer writes them.
  bool WriteOwnDesktopEntry() override;

  ToolError LastError() const { return lastError_; }

 private:
  // The tool's standard output on success, nullopt otherwise (LastError says why).
  std::optional<QByteArray> RunTool(const QStringList& arguments) const;

  Setup setup_;
  mutable ToolError lastError_ = ToolError::None;
};

// Writes the desktop entry for `executablePath` to `entryPath` and the
// program's shipped icons (":/icons/<theme path>") to their targets, each
// file replaced whole. False when a file could not be written.
bool WriteDesktopRegistration(const std::string& entryPath, const std::vector<app::IconFile>& icons,
                              const std::string& executablePath);

}  // namespace tavi::qt
