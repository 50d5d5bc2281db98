/*
 * Reads and sets the desktop's default browser by running the settings tool, and installs the
 * program's own desktop entry and icons. FromEnvironment gathers the data folders and the
 * constructor fills in the standard ones. RunTool is the single path to the tool: Current and
 * SetDefault both go through it, and it records in lastError_ why a call gave nothing.
 * HasOwnDesktopEntry and WriteOwnDesktopEntry work only on files, using the same setup.
 */
#include "QtDefaultBrowser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>

#include "QtPlatform.h"
#include "system/DefaultBrowserRegistration.h"

namespace tavi::qt {

namespace {

bool WriteWhole(const QString& path, const QByteArray& bytes) {
  // The parent folder is made first. QSaveFile writes to a temporary file and only commit replaces
  // the target, so a failed write leaves the old file in place.
  QDir().mkpath(QFileInfo(path).path());
  QSaveFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

}  // namespace

bool WriteDesktopRegistration(const std::string& entryPath, const std::vector<app::IconFile>& icons,
                              const std::string& executablePath) {
  bool ok = true;
  for (const app::IconFile& icon : icons) {
    QFile shipped(QStringLiteral(":/icons/") + ToQ(icon.themePath));
    // WriteWhole comes before `ok` so that one failure does not short-circuit the remaining icons.
    // An icon that is not shipped in the resources is passed over without counting as a failure.
    if (shipped.open(QIODevice::ReadOnly)) ok = WriteWhole(ToQ(icon.target), shipped.readAll()) && ok;
  }
  return WriteWhole(ToQ(entryPath), QByteArray::fromStdString(app::DesktopEntryText(executablePath))) && ok;
}

QtDefaultBrowser::Setup QtDefaultBrowser::FromEnvironment(std::string executablePath) {
  Setup setup;
  setup.executablePath = std::move(executablePath);
  if (qEnvironmentVariableIsSet("XDG_DATA_HOME")) setup.xdgDataHome = qEnvironmentVariable("XDG_DATA_HOME").toStdString();
  setup.userHome = FromQ(QDir::homePath());
  // Only absolute folders count; none leaves the standard ones.
  for (const QString& dir : qEnvironmentVariable("XDG_DATA_DIRS").split(QLatin1Char(':'), Qt::SkipEmptyParts))
    if (dir.startsWith(QLatin1Char('/'))) setup.dataDirs.push_back(FromQ(dir));
  return setup;
}

QtDefaultBrowser::QtDefaultBrowser(Setup setup) : setup_(std::move(setup)) {
  if (setup_.dataDirs.empty()) setup_.dataDirs = {"/usr/local/share", "/usr/share"};
}

std::optional<QByteArray> QtDefaultBrowser::RunTool(const QStringList& arguments) const {
  QProcess process;
  process.setProgram(setup_.tool);
  process.setArguments(arguments);
  // Standard input is the null device, so a tool that reads input sees end of file instead of
  // waiting.
  process.setStandardInputFile(QProcess::nullDevice());
  process.start(QIODevice::ReadOnly);
  if (!process.waitForStarted(setup_.timeoutMs)) {
    lastError_ = ToolError::Missing;
    return std::nullopt;
  }
  if (!process.waitForFinished(setup_.timeoutMs)) {
    process.kill();
    // After the kill, a short wait lets the process be reaped before the QProcess goes out of
    // scope.
    process.waitForFinished(1000);
    lastError_ = ToolError::TimedOut;
    return std::nullopt;
  }
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    lastError_ = ToolError::Failed;
    return std::nullopt;
  }
  lastError_ = ToolError::None;
  return process.readAllStandardOutput();
}

std::string QtDefaultBrowser::Current() const {
  const std::optional<QByteArray> out = RunTool({QStringLiteral("get"), QStringLiteral("default-web-browser")});
  if (!out) return {};
  // One line: the entry's file name.
  return out->split('\n').value(0).trimmed().toStdString();
}

bool QtDefaultBrowser::SetDefault(const std::string& desktopId) {
  // A file name of an entry, never an option or a path.
  if (desktopId.empty() || desktopId[0] == '-' || desktopId.find('/') != std::string::npos) return false;
  // Any zero exit counts as success; the tool's output is not looked at.
  return RunTool({QStringLiteral("set"), QStringLiteral("default-web-browser"), ToQ(desktopId)}).has_value();
}

bool QtDefaultBrowser::HasOwnDesktopEntry() const {
  if (QFileInfo::exists(ToQ(app::DesktopEntryPath(setup_.xdgDataHome, setup_.userHome)))) return true;
  // An empty folder is skipped so it cannot turn into the root-level path "/applications/...".
  for (const std::string& dir : setup_.dataDirs)
    if (!dir.empty() && QFileInfo::exists(ToQ(dir) + QStringLiteral("/applications/") + ToQ(system::kOwnDesktopEntry)))
      return true;
  return false;
}

bool QtDefaultBrowser::WriteOwnDesktopEntry() {
  return WriteDesktopRegistration(app::DesktopEntryPath(setup_.xdgDataHome, setup_.userHome),
                                  app::ProgramIconFiles(setup_.xdgDataHome, setup_.userHome), setup_.executablePath);
}

}  // namespace tavi::qt
