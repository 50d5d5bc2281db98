#include "TaviApp.h"

#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QPalette>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStandardPaths>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <cstdlib>
#include <iostream>

#include "ContentFilterInterceptor.h"
#include "EngineInternetLayer.h"
#include "OfflineInterceptor.h"
#include "QtBrowserStores.h"
#include "QtEngineSettings.h"
#include "QtDefaultBrowser.h"
#include "QtProcessProxy.h"
#include "QtProcesses.h"
#include "RequestInterceptorChain.h"
#include "EngineProfile.h"
#include "LanguageDialog.h"
#include "LinksListWindow.h"
#include "QtResourceFetcher.h"
#include "LocalInstanceChannel.h"
#include "MainWindow.h"
#include "QtPlatform.h"
#include "QtTranslations.h"
#include "app/Desktop.h"
#include "app/MainFrame.h"
#include "chrome/LanguagePack.h"
#include "settings/KeyTable.h"
#include "system/WorkOffline.h"

// The resources of a static library are registered by hand.
static void InitIconResources() { Q_INIT_RESOURCE(icons); }

namespace tavi::qt {

namespace {

// The read-only defaults shipped with an installed program.
QString ShippedDataFolder() {
  const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/../share/tavi");
  if (QFileInfo(beside + QStringLiteral("/Language")).isDir()) return QDir::cleanPath(beside);
  return QStringLiteral(TAVI_DATA_INSTALL_DIR);
}

bool WriteWholeFile(const std::string& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(ToQ(path)).path());
  QSaveFile f(ToQ(path));
  return f.open(QIODevice::WriteOnly) && f.write(bytes) >= 0 && f.commit();
}

class QtRandom : public platform::Random {
 public:
  uint32_t Next() override { return QRandomGenerator::global()->generate(); }
};

}  // namespace

// The desktop around the core program: the platform adapters, the engine's
// profile, the content filter's request hook and the main window.
struct TaviApp::State : public app::Desktop {
  StartServices services;
  QtClock clock;
  QtTimers timers;
  // Posted tasks run in this object's context: they are dropped once the
  // application that posted them is gone.
  std::unique_ptr<QObject> postContext = std::make_unique<QObject>();
  QtPoster poster{postContext.get()};
  QtWorker worker;
  QtFrameUi frameUi;
  QtShell shell;
  QtProcesses processes;
  std::unique_ptr<QtDefaultBrowser> defaultBrowser = std::make_unique<QtDefaultBrowser>(
      QtDefaultBrowser::FromEnvironment(FromQ(QCoreApplication::applicationFilePath())));
  QtRandom random;
  QtLog log;
  std::unique_ptr<LocalInstanceChannel> channel;
  std::unique_ptr<EngineProfile> profile;
  // The engine's services: its proxy, the request hooks (offline, then the
  // content filter while it is on) and its stores.
  std::unique_ptr<QtProcessProxy> proxy;
  std::unique_ptr<OfflineInterceptor> offline;
  std::unique_ptr<RequestInterceptorChain> requestHooks;
  std::unique_ptr<EngineInternetLayer> internet;
  std::unique_ptr<QtBrowserStores> stores;
  std::unique_ptr<QtEngineSettings> engineSettings;
  std::unique_ptr<QtResourceFetcher> fetcher;
  std::unique_ptr<QtResourceFetcher> privateFetcher;  // made with the private profile
  std::unique_ptr<ContentFilterInterceptor> interceptor;
  // Private windows' profile: nothing of it is written to disk.
  std::unique_ptr<QWebEngineProfile> privateProfile;
  std::unique_ptr<AppContext> context;
  std::unique_ptr<MainWindow> window;
  std::unique_ptr<app::MainFrame> frame;

  // app::Desktop
  std::optional<std::string> Environment(const std::string& name) const override {
    const char* v = std::getenv(name.c_str());
    if (!v || !*v) return std::nullopt;
    return std::string(v);
  }
  std::string ExecutablePath() const override { return FromQ(QCoreApplication::applicationFilePath()); }
  std::string ExecutableFolder() const override { return FromQ(QCoreApplication::applicationDirPath()); }
  bool ExecutableFolderWritable() const override {
    return ::access(QCoreApplication::applicationDirPath().toLocal8Bit().constData(), W_OK) == 0;
  }
  std::string WorkingFolder() const override { return FromQ(QDir::currentPath()); }
  bool PathExists(const std::string& path) const override { return QFileInfo::exists(ToQ(path)); }
  std::string ShippedDataFolder() const override {
    return services.shippedDataFolder.empty() ? FromQ(qt::ShippedDataFolder()) : services.shippedDataFolder;
  }
  std::string Today() const override { return FromQ(QDate::currentDate().toString(Qt::ISODate)); }
  void PrintError(const std::string& line) override { std::cerr << line << "\n"; }
  std::string ProgramVersion() const override { return TAVI_VERSION; }

  platform::InstanceChannel& InstanceChannel(const std::string& programFolder) override {
    channel = std::make_unique<LocalInstanceChannel>(ToQ(programFolder));
    return *channel;
  }
  void ChooseLanguage(chrome::LanguagePack& pack) override {
    if (services.chooseLanguage) services.chooseLanguage(pack);
    else LanguageDialog::ChooseLanguage(pack);
  }
  void InstallTranslations(const std::string& locale) override {
    InstallQtTranslations(*QCoreApplication::instance(), locale);
  }
  settings::RuntimeDefaults RuntimeDefaults() const override {
    settings::RuntimeDefaults rt;
    rt.documentsFolder = shell.DocumentsFolder();
    // System colours as 0x00BBGGRR, from the desktop's palette.
    auto bgr = [](const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); };
    const QPalette palette = QApplication::palette();
    rt.buttonFaceColor = bgr(palette.color(QPalette::Button));
    rt.buttonTextColor = bgr(palette.color(QPalette::ButtonText));
    rt.grayTextColor = bgr(palette.color(QPalette::Disabled, QPalette::Text));
    return rt;
  }
  app::EngineServices OpenEngineProfile(const app::AppPaths& paths, bool installed) override {
    profile = std::make_unique<EngineProfile>(
        ToQ(paths.profileFolder),
        installed ? QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/tavi" : QString());
    QWebEngineProfile& engine = *profile->profile();
    proxy = std::make_unique<QtProcessProxy>(engine);
    offline = std::make_unique<OfflineInterceptor>();
    requestHooks = std::make_unique<RequestInterceptorChain>();
    requestHooks->Add(offline.get());
    requestHooks->Install(engine);
    internet = std::make_unique<EngineInternetLayer>(*proxy, *offline);
    stores = std::make_unique<QtBrowserStores>(engine);
    engineSettings = std::make_unique<QtEngineSettings>(engine);
    // Saved pages' resources: refused while offline as the engine's requests are.
    OfflineInterceptor* offlineHook = offline.get();
    fetcher = std::make_unique<QtResourceFetcher>(engine, [offlineHook](const std::string& address) {
      return offlineHook->IsOffline() && system::RefusedWhileOffline(address);
    });
    fetcher->SetUserAgent(FromQ(engine.httpUserAgent()));
    return {*proxy, *internet, *stores, *fetcher, *engineSettings, [this] { return PrivateFetcher(); }};
  }
  std::string EngineUserAgent() const override { return FromQ(profile->profile()->httpUserAgent()); }
  void SetEngineUserAgent(const std::string& agent) override {
    profile->profile()->setHttpUserAgent(ToQ(agent));
    if (privateProfile) privateProfile->setHttpUserAgent(ToQ(agent));
    fetcher->SetUserAgent(agent);
    if (privateFetcher) privateFetcher->SetUserAgent(agent);
  }
  bool RegisterWithDesktop(const std::string& entryPath, const std::string& entryText,
                           const std::vector<app::IconFile>& icons) override {
    bool ok = true;
    auto write = [&ok, this](const std::string& path, const QByteArray& bytes) {
      if (WriteWholeFile(path, bytes)) return;
      PrintError("tavi: cannot write " + path);
      ok = false;
    };
    for (const app::IconFile& icon : icons) {
      QFile shippedIcon(QStringLiteral(":/icons/") + ToQ(icon.themePath));
      if (shippedIcon.open(QIODevice::ReadOnly)) write(icon.target, shippedIcon.readAll());
    }
    write(entryPath, QByteArray::fromStdString(entryText));
    return ok;
  }
  void UnregisterFromDesktop(const std::string& entryPath, const std::vector<app::IconFile>& icons) override {
    QFile::remove(ToQ(entryPath));
    for (const app::IconFile& icon : icons) QFile::remove(ToQ(icon.target));
  }
  app::MainWindowUi& CreateMainWindow(app::MainFrame& mainFrame) override {
    context.reset(new AppContext{mainFrame.paths(),
                                 mainFrame.settings(),
                                 mainFrame.filterStore(),
                                 mainFrame.options(),
                                 mainFrame.saver(),
                                 mainFrame.language(),
                                 mainFrame.registry(),
                                 poster,
                                 timers,
                                 clock,
                                 frameUi,
                                 profile->profile(),
                                 mainFrame.WelcomeAddress(),
                                 mainFrame.router(),
                                 [&mainFrame] { mainFrame.SettingsChanged(); },
                                 [&mainFrame] { return mainFrame.SectionWriters(); },
                                 [&mainFrame](const std::string& a) { return mainFrame.PopupListMatch(a); },
                                 mainFrame.filterLists(),
                                 [this](bool on) { SwitchContentFilter(on); }});
    context->dropdownItems = [&mainFrame](int command) { return mainFrame.DropdownItems(command); };
    context->privateProfile = [this] { return PrivateProfile(); };
    context->privateWindowsClosed = [this] { DropPrivateData(); };
    window = std::make_unique<MainWindow>(*context, mainFrame, [this] { ListsLoaded(); });
    frameUi.SetWindow(window.get());
    frameUi.SetFullScreenHandler([&mainFrame](bool on) { mainFrame.RequestFullScreen(on); });
    return *window;
  }

  // An off-the-record profile (no storage name): cookies, cache, visited
  // links and the rest stay in memory. The same request hooks as the stored
  // profile's (offline, the content filter), the same user agent; the
  // process proxy covers it as well.
  QWebEngineProfile* PrivateProfile() {
    if (privateProfile) return privateProfile.get();
    if (!profile) return nullptr;
    privateProfile = std::make_unique<QWebEngineProfile>();
    privateProfile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    privateProfile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    privateProfile->setHttpUserAgent(profile->profile()->httpUserAgent());
    if (interceptor && requestHooks->Contains(interceptor.get())) interceptor->Install(*privateProfile);
    requestHooks->Install(*privateProfile);
    if (proxy) proxy->AddProfile(*privateProfile);
    // Follows the session's cookies from its first page on.
    OfflineInterceptor* offlineHook = offline.get();
    privateFetcher = std::make_unique<QtResourceFetcher>(*privateProfile, [offlineHook](const std::string& address) {
      return offlineHook && offlineHook->IsOffline() && system::RefusedWhileOffline(address);
    });
    privateFetcher->SetUserAgent(FromQ(privateProfile->httpUserAgent()));
    return privateProfile.get();
  }
  // Saved pages' resources of the private windows: their session's cookies.
  output::ResourceFetcher* PrivateFetcher() { return privateFetcher.get(); }
  // The last private window closed: its cookies, cache and visited links go.
  void DropPrivateData() {
    if (!privateProfile) return;
    privateProfile->cookieStore()->deleteAllCookies();
    privateProfile->clearHttpCache();
    privateProfile->clearAllVisitedLinks();
  }

  // The content filter's request hook: made once the lists are read,
  // installed while the filter is on.
  void ListsLoaded() {
    interceptor =
        std::make_unique<ContentFilterInterceptor>(frame->filterLists().snapshot(), &frame->adLists().snapshot());
  }
  void SwitchContentFilter(bool on) {
    if (!interceptor) return;
    if (on) {
      // The filter's image handler comes with its own install; the chain stays the profile's hook.
      interceptor->Install(*profile->profile());
      if (privateProfile) interceptor->Install(*privateProfile);
      if (!requestHooks->Contains(interceptor.get())) requestHooks->Add(interceptor.get());
      requestHooks->Install(*profile->profile());
      if (privateProfile) requestHooks->Install(*privateProfile);
    } else {
      requestHooks->Remove(interceptor.get());
    }
  }
};

TaviApp::TaviApp() : s_(std::make_unique<State>()) {}

TaviApp::~TaviApp() {
  if (!s_) return;
  s_->postContext.reset();  // nothing posted runs on a window being destroyed
  s_->channel.reset();      // no more hand-offs
  // The widgets that show the frame's models go first, then the frame with
  // its windows (the window area that holds them stays until then).
  if (s_->window) s_->window->ReleaseModels();
  s_->frame.reset();
  s_->window.reset();       // pages before their profile
  s_->worker.WaitIdle();
  if (s_->profile) s_->profile->profile()->setUrlRequestInterceptor(nullptr);
  if (s_->privateProfile) s_->privateProfile->setUrlRequestInterceptor(nullptr);
  s_->privateFetcher.reset();  // before the profile whose cookies it follows
  s_->privateProfile.reset();
  s_->requestHooks.reset();
  s_->fetcher.reset();
  s_->interceptor.reset();
  s_->offline.reset();
  s_->internet.reset();
  s_->stores.reset();
  s_->engineSettings.reset();
  s_->proxy.reset();
  s_->profile.reset();
}

MainWindow* TaviApp::mainWindow() const { return s_->window.get(); }
const app::AppPaths& TaviApp::paths() const { return s_->frame->paths(); }
app::MainFrame& TaviApp::frame() const { return *s_->frame; }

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
  RegisterLinksListScheme();
}

TaviApp::Outcome TaviApp::Start(const std::vector<std::string>& args, const StartServices& services, int& exitCode) {
  State& s = *s_;
  QApplication::setWindowIcon(ProgramIcon());
  s.services = services;
  if (services.answerMessageBox) s.frameUi.SetAnswerer(services.answerMessageBox);
  s.frame = std::make_unique<app::MainFrame>(
      app::PlatformServices{s.clock, s.timers, s.poster, s.worker, s.frameUi, s.shell, s.processes, *s.defaultBrowser,
                            s.random, s.log},
      s);
  return s.frame->Start(args, exitCode) == app::StartOutcome::Running ? Outcome::Running : Outcome::Ended;
}

}  // namespace tavi::qt
