#include "TaviApp.h"

#include <unistd.h>

#include <QApplication>
#include <QPalette>
#include <QCoreApplication>
#include <QDate>
#include <QThread>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QSaveFile>
#include <QStandardPaths>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <cstdlib>
#include <ctime>
#include <iostream>

#include "ContentFilterInterceptor.h"
#include "EngineProfile.h"
#include "LanguageDialog.h"
#include "QtTranslations.h"
#include "LocalInstanceChannel.h"
#include "AddressBarHost.h"
#include "MainWindow.h"
#include "QtPlatform.h"
#include "app/ShellRequestService.h"
#include "app/DesktopEntry.h"
#include "app/FileRegistry.h"
#include "app/FolderSetup.h"
#include "app/HandOff.h"
#include "app/Startup.h"
#include "app/StartupModeCommands.h"
#include "commands/CommandId.h"
#include "commands/CommandRouter.h"
#include <QTimer>
#include "chrome/LanguagePack.h"
#include "filter/FilterLists.h"
#include "chrome/LanguageDialogModel.h"
#include "settings/IniDocument.h"
#include "settings/KeyTable.h"
#include "settings/Options.h"
#include "settings/Passes.h"
#include "settings/SettingsSaver.h"
#include "settings/StoreFiles.h"

// The resources of a static library are registered by hand.
static void InitIconResources() { Q_INIT_RESOURCE(icons); }

namespace tavi::qt {

namespace {

std::optional<std::string> Env(const char* name) {
  const char* v = std::getenv(name);
  if (!v || !*v) return std::nullopt;
  return std::string(v);
}

// The read-only defaults shipped with an installed program.
QString ShippedDataFolder() {
  const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/../share/tavi");
  if (QFileInfo(beside + QStringLiteral("/Language")).isDir()) return QDir::cleanPath(beside);
  return QStringLiteral(TAVI_DATA_INSTALL_DIR);
}

bool FolderWritable(const QString& folder) { return ::access(folder.toLocal8Bit().constData(), W_OK) == 0; }

}  // namespace

struct TaviApp::State {
  app::AppPaths paths;
  settings::IniDocument settings;
  settings::IniDocument filter;
  settings::Options options;
  std::unique_ptr<LocalInstanceChannel> channel;
  std::unique_ptr<app::FileRegistry> registry;
  std::unique_ptr<chrome::LanguagePack> language;
  QtClock clock;
  std::unique_ptr<QtTimers> timers;
  std::unique_ptr<QtPoster> poster;
  QtWorker worker;
  QtFrameUi frameUi;
  QtShell shell;
  QtInternetLayer internet;
  std::unique_ptr<settings::SettingsSaver> saver;
  std::unique_ptr<settings::WriteFailureNotice> writeFailures;
  commands::CommandRouter router;
  filter::FilterLists filters;
  std::unique_ptr<ContentFilterInterceptor> interceptor;
  std::unique_ptr<app::StartupModeCommands> startupModes;
  std::unique_ptr<EngineProfile> profile;
  std::unique_ptr<AppContext> context;
  std::unique_ptr<MainWindow> window;
  std::unique_ptr<app::ShellRequestService> dde;
  std::unique_ptr<app::HandOffReceiver> receiver;
  // Posted tasks run in this object's context: they are dropped once the
  // application that posted them is gone.
  std::unique_ptr<QObject> postContext;
  // Cleared (on the user-interface thread) when the program object goes.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
  int trayIconBase = 0;
};

TaviApp::TaviApp() : s_(std::make_unique<State>()) {}

TaviApp::~TaviApp() {
  if (!s_) return;
  *s_->alive = false;
  s_->postContext.reset();  // nothing posted runs on a window being destroyed
  s_->channel.reset();      // no more hand-offs
  s_->window.reset();       // pages before their profile
  s_->worker.WaitIdle();
  s_->profile.reset();
}

MainWindow* TaviApp::mainWindow() const { return s_->window.get(); }
const app::AppPaths& TaviApp::paths() const { return s_->paths; }

// The program's icon in every size it is drawn at.
QIcon ProgramIcon() {
  QIcon icon;
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
    icon.addFile(QStringLiteral(":/icons/hicolor/%1x%1/apps/tavi.png").arg(size), QSize(size, size));
  return icon;
}

void PrepareProcess() {
  InitIconResources();
  QCoreApplication::setOrganizationName(QStringLiteral("Tavi"));
  QCoreApplication::setApplicationName(QStringLiteral("Tavi"));
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  RegisterFilterSchemes();
}

TaviApp::Outcome TaviApp::Start(const std::vector<std::string>& args, const StartServices& services, int& exitCode) {
  State& s = *s_;
  exitCode = 0;
  QApplication::setWindowIcon(ProgramIcon());
  if (services.answerMessageBox) s.frameUi.SetAnswerer(services.answerMessageBox);

  // 1. The command line; an embedding start does nothing. "--toggle-hidden"
  // only asks the running instance to act as the hidden mode's hot key.
  std::vector<std::string> rest = args;
  const bool toggleHidden = std::erase(rest, std::string("--toggle-hidden")) > 0;
  app::CommandLine cl = app::ParseCommandLine(rest);
  if (cl.embedding) return Outcome::Ended;
  app::ResolveLocalArguments(cl, LocalFilesOfThisMachine(FromQ(QDir::currentPath())));
  for (const std::string& e : cl.errors) std::cerr << "tavi: " << e << "\n";
  if (!cl.errors.empty()) {
    exitCode = 2;
    return Outcome::Ended;
  }

  // 3. The program folder and the moves of old files.
  app::ProgramFolderInputs in;
  in.homeOption = cl.home;
  in.homeEnv = Env("TAVI_HOME");
  in.executableFolder = FromQ(QCoreApplication::applicationDirPath());
  in.executableFolderWritable = FolderWritable(QCoreApplication::applicationDirPath());
  in.xdgConfigHome = Env("XDG_CONFIG_HOME");
  in.userHome = Env("HOME").value_or("/");
  const app::ProgramFolderChoice folder = app::ChooseProgramFolder(in);
  // A program folder that is not the shipped one gets the shipped files it
  // lacks (language packs, defaults, the welcome page); the user's own stay.
  const QString shipped =
      services.shippedDataFolder.empty() ? ShippedDataFolder() : ToQ(services.shippedDataFolder);
  QDir().mkpath(ToQ(folder.folder));
  s.paths = app::AppPaths::FromProgramFolder(folder.folder);
  app::CreatePrivateFolders(s.paths);
  if (QDir(shipped).canonicalPath() != QDir(ToQ(folder.folder)).canonicalPath())
    app::SeedProgramFolder(FromQ(shipped), folder.folder);
  app::MoveOldFiles(s.paths);
  settings::RemoveStrayTemporaries(s.paths.configFolder);

  // 4.-5. The stores; a new settings file gets the default text. A store that
  // cannot be read is moved aside (or left alone), never written over.
  const std::string today = FromQ(QDate::currentDate().toString(Qt::ISODate));
  s.settings.SetPath(s.paths.settingsFile);
  s.filter.SetPath(s.paths.filterFile);
  s.registry = std::make_unique<app::FileRegistry>(s.paths.registryFile, today);
  s.language = std::make_unique<chrome::LanguagePack>(
      s.paths.languageFolder, [&s](const std::string& name) { s.settings.PutString("Settings", "Language", name); });
  std::vector<settings::StoreOpenResult> openings{s.registry->opening()};
  openings.push_back(settings::OpenStore(s.settings, today));
  if (openings.back().outcome == settings::StoreOpening::Missing ||
      openings.back().outcome == settings::StoreOpening::SetAside) {
    settings::WriteFileAtomically(s.paths.settingsFile, s.language->GetString(178));
    s.settings.Load();
  }
  openings.push_back(settings::OpenStore(s.filter, today));
  // A failed write is told once per file.
  s.writeFailures = std::make_unique<settings::WriteFailureNotice>([&s](const std::string& path) {
    auto tell = [&s, path] {
      std::string text = s.language->GetString(settings::kMsgStoreWriteFailed);
      if (const size_t at = text.find("%1"); at != std::string::npos) text.replace(at, 2, path);
      s.frameUi.MessageBox(text, platform::MsgButtons::Ok, platform::MsgIcon::Warning);
    };
    if (QThread::currentThread() == QCoreApplication::instance()->thread()) {
      tell();
    } else {
      // From the save thread: told on the user-interface thread, unless the program is gone by then.
      QMetaObject::invokeMethod(QCoreApplication::instance(), [alive = s.alive, tell] {
        if (*alive) tell();
      }, Qt::QueuedConnection);
    }
  });
  s.registry->SetFailureReporter([&s](const std::string& path) { s.writeFailures->Report(path); });

  // 6.-7. One instance per user and program folder.
  const int oneInstance = s.settings.GetInt("Settings", "OneInstance", 0);
  s.channel = std::make_unique<LocalInstanceChannel>(ToQ(s.paths.programFolder));
  const bool first = s.channel->ClaimFirst();
  if (toggleHidden) {
    if (first || !s.channel->Send(app::MakeToggleHiddenRequest())) {
      std::cerr << "tavi: no running Tavi to show\n";
      exitCode = 1;
    }
    return Outcome::Ended;
  }
  if (cl.ddeRequest || cl.ddeExecute) {
    // A shell request for the running instance; without one there is nobody to serve it.
    const bool execute = cl.ddeExecute.has_value();
    const std::string message =
        app::MakeShellRequest(cl.ddeApp, cl.ddeTopic, execute, execute ? *cl.ddeExecute : *cl.ddeRequest);
    auto reply = first ? std::nullopt : s.channel->Send(message);
    if (!reply) {
      std::cerr << "tavi: no running Tavi to take the request\n";
      exitCode = 1;
    } else if (*reply == app::reply::kNoConversation) {
      std::cerr << "tavi: the service does not answer \"" << cl.ddeApp << "\"\n";
      exitCode = 1;
    }
    return Outcome::Ended;
  }
  switch (app::DecideInstance(cl.argument.has_value(), first, oneInstance)) {
    case app::InstanceAction::HandOff: {
      app::HandOffResult r = app::HandOffArgument(*s.channel, *cl.argument);
      for (const std::string& more : cl.moreArguments)
        if (r == app::HandOffResult::Delivered) r = app::HandOffArgument(*s.channel, more);
      if (r == app::HandOffResult::TooLong) {
        s.frameUi.MessageBox(s.language->GetString(app::kMsgArgumentTooLong), platform::MsgButtons::Ok,
                             platform::MsgIcon::Warning);
        exitCode = 1;
      }
      return Outcome::Ended;
    }
    case app::InstanceAction::ActivateRunning:
      if (s.channel->Send(app::MakeActivateRequest())) return Outcome::Ended;
      break;  // nobody answered: start normally
    case app::InstanceAction::StartNormally: break;
  }

  // 10. Registration with the desktop.
  if (cl.regServer || cl.unregServer) {
    const std::string entry = app::DesktopEntryPath(Env("XDG_DATA_HOME"), in.userHome);
    const std::vector<app::IconFile> icons = app::ProgramIconFiles(Env("XDG_DATA_HOME"), in.userHome);
    if (cl.regServer) {
      auto write = [&exitCode](const std::string& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(ToQ(path)).path());
        QSaveFile f(ToQ(path));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) < 0 || !f.commit()) {
          std::cerr << "tavi: cannot write " << path << "\n";
          exitCode = 1;
        }
      };
      for (const app::IconFile& icon : icons) {
        QFile shippedIcon(QStringLiteral(":/icons/") + ToQ(icon.themePath));
        if (shippedIcon.open(QIODevice::ReadOnly)) write(icon.target, shippedIcon.readAll());
      }
      write(entry, QByteArray::fromStdString(app::DesktopEntryText(FromQ(QCoreApplication::applicationFilePath()))));
    } else {
      QFile::remove(ToQ(entry));
      for (const app::IconFile& icon : icons) QFile::remove(ToQ(icon.target));
    }
    return Outcome::Ended;
  }

  // 11. The tray icon base.
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  s.trayIconBase = std::rand() / 16;

  // 12. The version marker.
  const bool firstStartOfVersion = app::MarkVersion(s.settings);

  // 15. The language.
  const std::string languageName = s.settings.GetString("Settings", "Language", "");
  if (!languageName.empty()) {
    s.language->LoadLanguage(languageName);
  } else if (services.chooseLanguage) {
    services.chooseLanguage(*s.language);
  } else {
    LanguageDialog::ChooseLanguage(*s.language);
  }
  InstallQtTranslations(*QCoreApplication::instance(), s.language->Locale());
  // Stores that could not be read: the user is told once which file was kept where.
  {
    std::string notice;
    for (const settings::StoreOpenResult& opening : openings) {
      const std::string text = settings::DamagedStoreNotice(opening, [&s](int n) { return s.language->GetString(n); });
      if (!text.empty()) notice += (notice.empty() ? "" : "\n\n") + text;
    }
    if (!notice.empty()) s.frameUi.MessageBox(notice, platform::MsgButtons::Ok, platform::MsgIcon::Warning);
  }

  // The options: start-up keys and the load pass.
  settings::RuntimeDefaults rt;
  rt.documentsFolder = s.shell.DocumentsFolder();
  // System colours as 0x00BBGGRR, from the desktop's palette.
  auto bgr = [](const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); };
  const QPalette palette = QApplication::palette();
  rt.buttonFaceColor = bgr(palette.color(QPalette::Button));
  rt.buttonTextColor = bgr(palette.color(QPalette::ButtonText));
  rt.grayTextColor = bgr(palette.color(QPalette::Disabled, QPalette::Text));
  settings::ReadKeys(s.settings, s.options,
                     settings::kLoadStartup | settings::kLoadCreation | settings::kLoadOwn, rt);
  s.timers = std::make_unique<QtTimers>();
  s.profile = std::make_unique<EngineProfile>(
      ToQ(s.paths.profileFolder),
      folder.installed ? QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/tavi" : QString());
  s.saver = std::make_unique<settings::SettingsSaver>(s.settings, s.filter, s.worker);
  s.saver->SetFailureReporter([&s](const std::string& path) { s.writeFailures->Report(path); });

  // 16. The main frame.
  QWidget* anchor = nullptr;
  s.postContext = std::make_unique<QObject>();
  s.poster = std::make_unique<QtPoster>(s.postContext.get());
  // The settings-changed flag: the save pass runs at the next idle time.
  auto settingsChanged = [&s] {
    s.saver->MarkChanged();
    QTimer::singleShot(0, s.postContext.get(), [&s] { s.saver->OnIdle(s.options, s.context->sectionWriters()); });
  };
  s.startupModes = std::make_unique<app::StartupModeCommands>(s.options, settingsChanged);
  s.startupModes->RegisterWith(s.router);
  s.context.reset(new AppContext{s.paths, s.settings, s.filter, s.options, *s.saver, *s.language, *s.registry,
                                 *s.poster, *s.timers, s.clock, s.frameUi, s.profile->profile(),
                                 "file://" + s.paths.programFolder + "welcome.html", s.router, settingsChanged,
                                 [&s] {
                                   settings::SectionWriters writers{s.filters.PopupsWriter(),
                                                                    s.filters.ContentFilterWriter(), {}};
                                   if (s.window) writers.others.push_back(s.window->address().commands().AliasSectionWriter());
                                   return writers;
                                 },
                                 [&s](const std::string& address) {
                                   return s.options.enablePop != 0 && s.filters.popups().PopupListMatch(address);
                                 },
                                 s.filters,
                                 [&s](bool on) {
                                   // Before the lists are read the deferred step installs it when on.
                                   if (!s.interceptor) return;
                                   if (on) s.interceptor->Install(*s.profile->profile());
                                   else ContentFilterInterceptor::Uninstall(*s.profile->profile());
                                 }});
  s.context->reportWriteFailure = [&s](const std::string& path) { s.writeFailures->Report(path); };
  s.window = std::make_unique<MainWindow>(*s.context);
  // The deferred start-up work: the filter lists (and the request hook when
  // the content filter is on).
  QObject::connect(s.window.get(), &MainWindow::deferredStartupDone, s.postContext.get(), [&s] {
    s.filters.Load(s.filter);
    s.window->address().commands().LoadTables(s.settings);
    s.interceptor = std::make_unique<ContentFilterInterceptor>(s.filters.snapshot());
    if (s.options.useUrlFilter != 0) s.interceptor->Install(*s.profile->profile());
  });
  anchor = s.window.get();
  s.frameUi.SetWindow(anchor);
  // Posted, so that the first windows (posted commands too) are open when the
  // command looks for the active one.
  s.frameUi.SetFullScreenHandler([&s](bool on) {
    s.poster->Post([&s, on] {
      if (on != s.window->isFullScreen()) s.window->ExecuteCommand(commands::ToInt(commands::CommandId::FullScreen));
    });
  });

  // 17. The load pass.
  settings::PassEnvironment env{*s.registry, rt, [&s](int n) { return s.language->GetString(n); },
                                [&s](int id) { s.window->PostCommand(id); },
                                [](const std::string& dir) { QDir::setCurrent(ToQ(dir)); }};
  const settings::LoadResult loaded = settings::LoadPass(s.settings, s.options, env);
  if (loaded.placement.apply)
    s.window->setGeometry(loaded.placement.left, loaded.placement.top, loaded.placement.width,
                          loaded.placement.height);
  else
    s.window->resize(1024, 768);

  // 19. The user agent.
  app::ApplyUserAgentToken(*s.registry, s.options.addUserAgent);
  s.profile->profile()->setHttpUserAgent(
      ToQ(app::UserAgentWithTokens(FromQ(s.profile->profile()->httpUserAgent()), *s.registry)));

  // 21. Show the frame.
  if (loaded.placement.maximised) s.window->showMaximized();
  else s.window->show();

  // 23. "Running" (only the first instance cares how the last run ended).
  const int running = first ? s.settings.GetInt("Settings", "Running", 0) : 0;

  // 24. The proxy state.
  app::ApplyProxyStartState(s.settings, s.internet, [&s](int id) { s.window->SendCommand(id); });

  // The running instance now takes hand-offs and shell requests.
  s.dde = std::make_unique<app::ShellRequestService>(*s.window, s.shell);
  s.dde->ReadFolderVerbs(*s.registry);
  s.receiver = std::make_unique<app::HandOffReceiver>(
      s.frameUi, *s.window, [&s](const std::string& payload) { return s.dde->HandleMessage(payload); });
  if (first) s.channel->Listen([&s](const std::string& request) { return s.receiver->Receive(request); });

  // 25. The first windows.
  app::FirstWindowsInput firstWindows;
  firstWindows.fileArgument = cl.argument;
  firstWindows.moreArguments = cl.moreArguments;
  firstWindows.running = running;
  firstWindows.startupMode = s.options.goHome;
  firstWindows.lastVisit = s.settings.GetBinary("Settings", "lastvisit").value_or(std::vector<uint8_t>{});
  firstWindows.startFolder = s.options.startFolder;
  firstWindows.startGroup = s.options.startGroup;
  app::OpenFirstWindows(firstWindows, *s.window, s.frameUi, [&s](int n) { return s.language->GetString(n); });

  // 26.-29.
  app::FinishInput finish;
  finish.firstStartOfVersion = firstStartOfVersion;
  finish.welcomeAddress = s.context->welcomeAddress;
  app::FinishStartup(finish, s.settings, *s.window, s.frameUi);
  return Outcome::Running;
}

}  // namespace tavi::qt
