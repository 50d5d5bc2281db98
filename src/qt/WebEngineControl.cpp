/*
 * Wraps a QWebEngineView and its page as a browser control that reports navigation, titles,
 * progress, back/forward states and page input to platform::BrowserEvents, and answers the
 * program's queries by running scripts in the page. Navigate, back, forward, refresh and Stop are
 * posted to the event loop and dropped when Stop has raised stopEpoch_ since. The engine's
 * callbacks run through OnNavigationRequest, which records a Decision for the main frame, then
 * OnLoadingChanged, which turns it into a LoadKind: Silent loads raise nothing, Reported ones
 * raise NavigateComplete2 at Commit and DocumentComplete at EndLoad. Asynchronous answers hold a
 * weak pointer to alive_, which the destructor clears, so none reaches a destroyed control.
 */
#include "WebEngineControl.h"

#include "address/EngineAddress.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QUuid>
#include <QWebEngineDownloadRequest>
#include <QWebEngineFindTextResult>
#include <QWebEngineHistory>
#include <QWebEngineHttpRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <algorithm>

namespace tavi::qt {

// The page of one control: its navigation requests go to the control first.
class WebEnginePage : public QWebEnginePage {
 public:
  // The control is the page's QObject parent; the control's destructor deletes the page itself.
  WebEnginePage(QWebEngineProfile* profile, WebEngineControl* control)
      : QWebEnginePage(profile, control), control_(control) {}

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
    // The control's answer decides the request: false stops the navigation.
    return control_->OnNavigationRequest(url, static_cast<int>(type), isMainFrame);
  }
  // New windows are answered from newWindowRequested, which (unlike this
  // callback) knows the address asked for and whether the user asked.
  QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                const QString& source) override {
    // Messages carrying the form script's marker are the control's own reports and never reach the
    // handler or the default output.
    if (control_->TakeConsoleMarker(message)) return;
    if (PageRequestHandler* h = control_->requestHandler())
      if (h->ConsoleMessage(*control_, static_cast<int>(level), message)) return;
    QWebEnginePage::javaScriptConsoleMessage(level, message, line, source);
  }
  // Each script dialog goes to the request handler when one is set, otherwise to the engine's
  // default behaviour.
  void javaScriptAlert(const QUrl& origin, const QString& message) override {
    if (PageRequestHandler* h = control_->requestHandler()) h->ScriptAlert(*control_, origin, message);
    else QWebEnginePage::javaScriptAlert(origin, message);
  }
  bool javaScriptConfirm(const QUrl& origin, const QString& message) override {
    if (PageRequestHandler* h = control_->requestHandler()) return h->ScriptConfirm(*control_, origin, message);
    return QWebEnginePage::javaScriptConfirm(origin, message);
  }
  bool javaScriptPrompt(const QUrl& origin, const QString& message, const QString& defaultValue,
                        QString* result) override {
    if (PageRequestHandler* h = control_->requestHandler())
      return h->ScriptPrompt(*control_, origin, message, defaultValue, result);
    return QWebEnginePage::javaScriptPrompt(origin, message, defaultValue, result);
  }

 private:
  WebEngineControl* control_;
};

namespace {

constexpr size_t kMaxAddressLength = 2 * 1024 * 1024;  // the engine's own limit
constexpr int kProgressMax = 100;

std::string ToStd(const QString& s) { return s.toUtf8().toStdString(); }
QString ToQ(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
// Fully encoded, so a space in the address reads as %20 in every event.
std::string UrlText(const QUrl& url) { return ToStd(url.toString(QUrl::FullyEncoded)); }

// A string as a JavaScript expression (JSON is valid script).
QString ScriptString(const std::string& s) {
  // QJsonDocument only writes arrays and objects, so the string is wrapped in a one-element array
  // and indexed: a"b becomes ["a\"b"][0], which the page evaluates back to a"b with the quote
  // escaped.
  const QByteArray json = QJsonDocument(QJsonArray{ToQ(s)}).toJson(QJsonDocument::Compact);
  return QString::fromUtf8(json) + QStringLiteral("[0]");
}

bool HasControlCharacter(const std::string& s) {
  return std::any_of(s.begin(), s.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    // Only bytes below 0x20 and DEL count; bytes of UTF-8 sequences (0x80 and above) pass.
    return u < 0x20 || u == 0x7f;
  });
}

// Addresses the engine would not load as asked (it quietly shows a blank
// page for them instead): they end as a failed navigation with our own error
// page.
bool Loadable(const std::string& address, const QUrl& url) {
  // Checked on the completed address, so "example.com" has already gained its scheme; an address
  // of 2 MiB plus one byte, or one holding a tab, fails here.
  return !address.empty() && address.size() <= kMaxAddressLength && !HasControlCharacter(address) &&
         url.isValid() && !url.scheme().isEmpty();
}

QString ErrorPageHtml(const std::string& address) {
  // At most the first 2048 bytes are shown, with "..." when cut; the text is HTML-escaped so the
  // address cannot add markup.
  std::string shown = address.substr(0, 2048);
  if (shown.size() < address.size()) shown += "...";
  return QStringLiteral(
             "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title></title></head><body>"
             "<h2>This address cannot be opened</h2><p style=\"word-break:break-all\">%1</p></body></html>")
      .arg(ToQ(shown).toHtmlEscaped());
}

// The page zoom (percent) standing in for the control's text sizes: the
// engine scales the whole page, which also enlarges text whose size the page
// fixes in pixels.
constexpr int kTextSizeZoom[5] = {75, 90, 100, 120, 150};

// Download-control bits the engine can follow.
constexpr uint32_t kDlImages = 0x10;
constexpr uint32_t kDlVideos = 0x20;
constexpr uint32_t kDlSounds = 0x40;
constexpr uint32_t kDlNoScripts = 0x80;
constexpr uint32_t kDlNoActiveX = 0x200;

}  // namespace

WebEngineControl::WebEngineControl(QWebEngineProfile* profile, QWidget* parent) : profile_(profile) {
  // The page is created before the view and given to it; the view takes the caller's parent, while
  // the control deletes both in its destructor.
  page_ = new WebEnginePage(profile, this);
  view_ = new QWebEngineView(parent);
  view_->setPage(page_);
  // The view is watched for ChildAdded, which tells when the engine's render widget appears.
  view_->installEventFilter(this);

  connect(page_, &QWebEnginePage::loadingChanged, this, &WebEngineControl::OnLoadingChanged);
  connect(page_, &QWebEnginePage::loadProgress, this, &WebEngineControl::OnProgress);
  connect(page_, &QWebEnginePage::urlChanged, this, &WebEngineControl::OnUrlChanged);
  connect(page_, &QWebEnginePage::titleChanged, this, &WebEngineControl::OnTitleChanged);
  connect(page_, &QWebEnginePage::linkHovered, this, [this](const QString& url) {
    if (platform::BrowserEvents* ev = Events()) ev->StatusTextChange(ToStd(url));
  });
  connect(page_, &QWebEnginePage::windowCloseRequested, this, &WebEngineControl::OnWindowCloseRequested);
  connect(page_, &QWebEnginePage::newWindowRequested, this, &WebEngineControl::OnNewWindowRequest);
  // The render widget may not exist yet; eventFilter and OnLoadingChanged call this again later.
  WatchFocusProxy();
  InstallFormMethodScript();
}

void WebEngineControl::InstallFormMethodScript() {
  // A fresh random marker per control, ending in a space, so a console message counts as the
  // script's report only when it starts with this text.
  formMarker_ = QUuid::createUuid().toString(QUuid::WithoutBraces) + QLatin1Char(' ');
  QWebEngineScript script;
  script.setName(QStringLiteral("tavi-form-method"));
  // The application world keeps the script's variables apart from the page's own scripts; it runs
  // at the creation of each main-frame document.
  script.setWorldId(QWebEngineScript::ApplicationWorld);
  script.setInjectionPoint(QWebEngineScript::DocumentCreation);
  script.setRunsOnSubFrames(false);
  // Runs after the page's own handlers (bubbling on the window): a
  // submission they cancel is not reported.
  script.setSourceCode(QStringLiteral(
      "(function(){var m=%1;window.addEventListener('submit',function(e){"
      "if(e.defaultPrevented)return;var f=e.target;if(!f||f.tagName!=='FORM')return;"
      "var s=e.submitter,meth=(s&&s.getAttribute&&s.getAttribute('formmethod'))||f.method||'get';"
      "if(String(meth).toLowerCase()!=='get')return;"
      "var act=(s&&s.getAttribute&&s.getAttribute('formaction'))?s.formAction:f.action;"
      "console.debug(m+'get '+act);},false);})();")
                           .arg(QString::fromUtf8(QJsonDocument(QJsonArray{formMarker_}).toJson(QJsonDocument::Compact)) +
                                QStringLiteral("[0]")));
  // Inserted into the page's script collection, so every new document of this page gets it.
  page_->scripts().insert(script);
}

bool WebEngineControl::TakeConsoleMarker(const QString& message) {
  if (formMarker_.isEmpty() || !message.startsWith(formMarker_)) return false;
  const QString rest = message.mid(formMarker_.size());
  if (rest.startsWith(QLatin1String("get "))) getSubmission_ = QUrl(rest.mid(4));
  return true;
}

WebEngineControl::~WebEngineControl() {
  // Answers and events the engine still delivers while it is torn down
  // (it answers pending script calls with empty values) reach nobody.
  *alive_ = false;
  events_ = nullptr;
  // Disconnecting first keeps signals emitted during the page's deletion from reaching this
  // control's slots.
  if (page_) page_->disconnect(this);
  if (watchedProxy_) watchedProxy_->removeEventFilter(this);
  if (view_) view_->removeEventFilter(this);
  // The page is deleted before the view that shows it.
  delete page_;
  page_ = nullptr;
  delete view_.data();
}

QWebEnginePage* WebEngineControl::page() const { return page_; }

platform::BrowserEvents* WebEngineControl::Events() const {
  // Once the page asked to close its window and that was accepted, the control raises no more
  // events.
  return destroyedByPage_ ? nullptr : events_;
}

void WebEngineControl::Post(std::function<void()> step) {
  // queuedOps_ counts posted steps not yet run, so Busy() answers true from the call until the
  // step runs; a timer with this control as context never runs after the control is destroyed.
  ++queuedOps_;
  QTimer::singleShot(0, this, [this, step = std::move(step)] {
    --queuedOps_;
    step();
  });
}

// Unlike Post, these steps do not count toward Busy(); they only keep answers and events
// asynchronous.
void WebEngineControl::PostEvent(std::function<void()> step) { QTimer::singleShot(0, this, std::move(step)); }

// --- Navigation -----------------------------------------------------------------

void WebEngineControl::Navigate(const std::string& url, const platform::NavigateOptions& options) {
  // The epoch is captured at the call: a Stop between the call and the step makes the step do
  // nothing.
  Post([this, url, options, epoch = stopEpoch_] {
    if (epoch != stopEpoch_) return;
    if (address::IsScriptAddress(url)) {
      RunScriptAddress(url);
      return;
    }
    // Text without a scheme is completed as a desktop browser does (a host
    // gets "http://", an existing local path its "file://" address).
    const address::LocalFiles files{[](const std::string& path) { return QFileInfo::exists(ToQ(path)); },
                                    ToStd(QDir::homePath()), {}};
    const std::string completed = address::CompleteAddress(url, files).address;
    const QUrl target(ToQ(completed));
    if (!Loadable(completed, target)) {
      // The error page and the events name the address as asked, not the completed one.
      ShowUnloadable(url);
      return;
    }
    StartLoad(target, options);
  });
}

void WebEngineControl::StartLoad(const QUrl& url, const platform::NavigateOptions& options) {
  // Any post data, even empty, makes the request a POST; only headers without a body give a GET
  // with headers.
  const bool hasBody = options.postData.has_value();
  if (!hasBody && options.headers.empty()) {
    page_->load(url);
    return;
  }
  QWebEngineHttpRequest request(url, hasBody ? QWebEngineHttpRequest::Post : QWebEngineHttpRequest::Get);
  if (hasBody) request.setPostData(QByteArray::fromStdString(*options.postData));
  for (const QByteArray& line : QByteArray::fromStdString(options.headers).split('\n')) {
    const int colon = line.indexOf(':');
    if (colon <= 0) continue;
    request.setHeader(line.left(colon).trimmed(), line.mid(colon + 1).trimmed());
  }
  // Only a non-empty body is reported as post data; OnNavigationRequest reads and resets this
  // flag.
  nextRequestHasPost_ = hasBody && !options.postData->empty();
  page_->load(request);
}

void WebEngineControl::ShowUnloadable(const std::string& address) {
  bool cancel = false;
  RaiseBeforeNavigate(address, {}, false, cancel);
  if (cancel) {
    // A cancel leaves the current page; only a control showing nothing yet lands on the cancel
    // page.
    if (!hasDocument_) LandOnCancelPage();
    return;
  }
  // The error page is loaded silently; the navigation is reported for the
  // address that was asked for.
  silentNext_ = true;
  page_->setHtml(ErrorPageHtml(address));
  location_ = address;
  hasDocument_ = true;
  loadIsError_ = true;
  if (platform::BrowserEvents* ev = Events()) ev->NavigateComplete2(address, {});
  RaiseCommandStates(false);
  // Remembered so that a later RaiseTitle with the same text does not repeat TitleChange.
  lastTitleRaised_ = address;
  if (platform::BrowserEvents* ev = Events()) ev->TitleChange(address);
  if (platform::BrowserEvents* ev = Events()) ev->ProgressChange(-1, kProgressMax);
  if (platform::BrowserEvents* ev = Events()) ev->DocumentComplete(address, {});
}

void WebEngineControl::RunScriptAddress(const std::string& address) {
  bool cancel = false;
  RaiseBeforeNavigate(address, {}, false, cancel);
  if (cancel) {
    if (!hasDocument_) LandOnCancelPage();
    return;
  }
  // Without a document there is nothing to run the script in, so after BeforeNavigate2 nothing
  // further happens.
  if (!hasDocument_) return;
  // The first 11 characters are dropped and the rest percent-decoded (%20 becomes a space); the
  // code runs in the main world, where the page's own variables are visible.
  const QString code = QUrl::fromPercentEncoding(QByteArray::fromStdString(address.substr(11)));
  page_->runJavaScript(code, QWebEngineScript::MainWorld);
}

bool WebEngineControl::GoBack() {
  if (!CanGoBack()) return false;
  // The pending move is counted at once so CanGoBack sees it: at index 2, two GoBack calls bring
  // the sum to 0 and a third is refused. The posted step undoes the count before the engine moves
  // its own index.
  --queuedHistorySteps_;
  Post([this, epoch = stopEpoch_] {
    ++queuedHistorySteps_;
    if (epoch == stopEpoch_) page_->history()->back();
  });
  return true;
}

bool WebEngineControl::GoForward() {
  if (!CanGoForward()) return false;
  // Mirrors GoBack: the count is raised now and lowered in the posted step, whether or not a Stop
  // dropped the move.
  ++queuedHistorySteps_;
  Post([this, epoch = stopEpoch_] {
    --queuedHistorySteps_;
    if (epoch == stopEpoch_) page_->history()->forward();
  });
  return true;
}

void WebEngineControl::GoHome() { Navigate(homePage_, {}); }

void WebEngineControl::Refresh() {
  Post([this, epoch = stopEpoch_] {
    // Neither refresh reloads the cancel page or runs when no page was shown.
    if (epoch == stopEpoch_ && HasPageDocument()) page_->triggerAction(QWebEnginePage::Reload);
  });
}

void WebEngineControl::RefreshCompletely() {
  Post([this, epoch = stopEpoch_] {
    if (epoch == stopEpoch_ && HasPageDocument()) page_->triggerAction(QWebEnginePage::ReloadAndBypassCache);
  });
}

void WebEngineControl::Stop() {
  // The epoch rises at once, so steps already posted turn into no-ops; the stop itself is posted
  // and runs after them.
  ++stopEpoch_;
  Post([this] { page_->triggerAction(QWebEnginePage::Stop); });
}

// --- Properties -----------------------------------------------------------------

std::string WebEngineControl::LocationName() const {
  const std::string title = DisplayTitle();
  // The page's own title, else the address.
  return title.empty() ? location_ : title;
}

// Loads the control makes for itself (its error page) or refused ones are
// not the page's.
bool WebEngineControl::Busy() const { return queuedOps_ > 0 || load_ == LoadKind::Reported; }

bool WebEngineControl::CanGoBack() const {
  if (destroyedByPage_) return false;
  // Pending posted moves are added to the engine's index, as GoBack counts them.
  return page_->history()->currentItemIndex() + queuedHistorySteps_ > 0;
}

bool WebEngineControl::CanGoForward() const {
  if (destroyedByPage_) return false;
  const QWebEngineHistory* history = page_->history();
  // Example: three entries at index 0 with one forward move queued: 0 + 1 < 2, so another forward
  // is still offered.
  return history->currentItemIndex() + queuedHistorySteps_ < history->count() - 1;
}

platform::HistoryList WebEngineControl::History() const {
  platform::HistoryList list;
  const QWebEngineHistory* history = page_->history();
  for (const QWebEngineHistoryItem& item : history->items())
    list.entries.push_back({ToStd(item.title()), UrlText(item.url())});
  // -1 marks an empty history.
  list.currentIndex = list.entries.empty() ? -1 : history->currentItemIndex();
  return list;
}

// --- Presentation -----------------------------------------------------------------

void WebEngineControl::SetTextSize(int level) {
  // Levels outside 0 to 4 are clamped: level 7 shows at 150%.
  textSize_ = std::clamp(level, 0, 4);
  SetZoomPercent(kTextSizeZoom[textSize_]);
}

void WebEngineControl::SetZoomPercent(int percent) {
  // The factor is kept between 0.25 and 5 (10% gives 25%); OnLoadingChanged applies the kept
  // factor again to each new load.
  zoomFactor_ = std::clamp(percent / 100.0, 0.25, 5.0);
  page_->setZoomFactor(zoomFactor_);
}

// Reads the engine's factor, rounded to whole percent.
int WebEngineControl::ZoomPercent() const { return qRound(page_->zoomFactor() * 100); }

void WebEngineControl::SetBounds(int x, int y, int width, int height) {
  // The origin is kept to convert between the caller's coordinates and the page's in
  // QueryElementAtPoint and in mouse presses; negative sizes become 0.
  boundsX_ = x;
  boundsY_ = y;
  if (view_) view_->setGeometry(x, y, std::max(0, width), std::max(0, height));
}

// Images and scripts map to the engine's own switches. The engine has no
// separate switch for videos or background sounds: without videos, media no
// longer start by themselves (only by the user's gesture); without sounds,
// the page is muted. Plug-ins stand in for ActiveX controls; there is no
// Java to switch.
void WebEngineControl::SetDownloadControl(uint32_t flags) {
  QWebEngineSettings* s = page_->settings();
  s->setAttribute(QWebEngineSettings::AutoLoadImages, (flags & kDlImages) != 0);
  s->setAttribute(QWebEngineSettings::JavascriptEnabled, (flags & kDlNoScripts) == 0);
  s->setAttribute(QWebEngineSettings::PluginsEnabled, (flags & kDlNoActiveX) == 0);
  s->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, (flags & kDlVideos) == 0);
  page_->setAudioMuted((flags & kDlSounds) == 0);
}

// --- Page commands ------------------------------------------------------------------

namespace {
QWebEnginePage::WebAction WebActionOf(platform::EditAction action) {
  switch (action) {
    case platform::EditAction::Copy: return QWebEnginePage::Copy;
    case platform::EditAction::Cut: return QWebEnginePage::Cut;
    case platform::EditAction::Paste: return QWebEnginePage::Paste;
    case platform::EditAction::SelectAll: return QWebEnginePage::SelectAll;
  }
  // Reached only for a value outside the listed actions; the engine ignores NoWebAction.
  return QWebEnginePage::NoWebAction;
}
}  // namespace

void WebEngineControl::RunEditAction(platform::EditAction action) {
  // Actions that cannot apply are dropped without reaching the engine.
  if (!CanRunEditAction(action)) return;
  page_->triggerAction(WebActionOf(action));
}

bool WebEngineControl::CanRunEditAction(platform::EditAction action) const {
  if (!HasPageDocument()) return false;
  // The engine tells whether the page has a selection; whether the focus is
  // in an editable field only the page knows, so Cut and Paste are offered
  // and the engine ignores them where they cannot apply.
  if (action == platform::EditAction::Copy || action == platform::EditAction::Cut) return page_->hasSelection();
  return true;
}

void WebEngineControl::FindText(const std::string& text, const platform::FindOptions& options,
                                std::function<void(platform::FindResult)> done) {
  QWebEnginePage::FindFlags flags;
  if (options.backward) flags |= QWebEnginePage::FindBackward;
  if (options.matchCase) flags |= QWebEnginePage::FindCaseSensitively;
  // A search without a page answers an empty result, posted; an empty text still reaches the
  // engine, which ends the running search.
  if (!HasPageDocument() && !text.empty()) {
    PostEvent([done = std::move(done)] { done({}); });
    return;
  }
  // The engine takes a search that differs from the running one only in its
  // options (or in the case of its text) as a step of the running one: that
  // search ends first.
  if (!text.empty() && lastFind_ && (lastFind_->second != options || lastFind_->first != text))
    page_->findText(QString());
  // Only a non-empty search is remembered, so the next search always starts fresh after an empty
  // one.
  lastFind_.reset();
  if (!text.empty()) lastFind_.emplace(text, options);
  std::weak_ptr<bool> alive = alive_;
  // The answer is dropped when the control has been destroyed meanwhile.
  page_->findText(ToQ(text), flags, [alive, done = std::move(done)](const QWebEngineFindTextResult& result) {
    const std::shared_ptr<bool> a = alive.lock();
    if (a && *a) done({result.numberOfMatches(), result.activeMatch()});
  });
}

void WebEngineControl::SetTextEncoding(const std::string& charset) {
  // The engine detects the encoding of a page that declares none by itself.
  page_->settings()->setDefaultTextEncoding(charset == "_autodetect" ? QString() : ToQ(charset));
}

std::string WebEngineControl::ProtocolText() const {
  // A failed load reports no protocol whatever its address.
  if (loadIsError_) return "Unknown Protocol";
  const QString scheme = QUrl(ToQ(location_)).scheme().toLower();
  // An https page only shows when its certificate was accepted.
  if (scheme == QLatin1String("https")) return "HyperText Transfer Protocol with Privacy";
  if (scheme == QLatin1String("http")) return "HyperText Transfer Protocol";
  if (scheme == QLatin1String("file")) return "File Protocol";
  if (scheme == QLatin1String("ftp")) return "File Transfer Protocol";
  return "Unknown Protocol";
}

void WebEngineControl::QueryPageProperties(std::function<void(std::optional<platform::PageProperties>)> done) {
  // Both callbacks below need the caller's function but only one of them runs, so it is held in a
  // shared pointer.
  auto shared = std::make_shared<std::function<void(std::optional<platform::PageProperties>)>>(std::move(done));
  RunQuery(
      QStringLiteral("(function() { var n = performance.getEntriesByType ? performance.getEntriesByType('navigation')[0] : null;"
                     " var size = n ? (n.decodedBodySize || n.encodedBodySize || -1) : -1;"
                     " return [document.title, document.contentType || '', document.characterSet || '', size,"
                     " document.lastModified || '']; })()"),
      [this, shared](const QVariant& v) {
        const QVariantList list = v.toList();
        // The script answers five items; anything else, such as the empty result of a failing
        // script, answers no properties.
        if (list.size() != 5) return (*shared)(std::nullopt);
        platform::PageProperties p;
        p.title = ToStd(list[0].toString());
        p.url = location_;
        p.protocol = ProtocolText();
        p.mimeType = ToStd(list[1].toString());
        p.encoding = ToStd(list[2].toString());
        // The script prefers the decoded body size and answers -1 when the engine gives none; any
        // negative value is kept as -1.
        p.size = static_cast<int64_t>(list[3].toDouble());
        if (p.size < 0) p.size = -1;
        p.lastModified = ToStd(list[4].toString());
        (*shared)(p);
      },
      [shared] { (*shared)(std::nullopt); });
}

// --- Queries and changes --------------------------------------------------------------

bool WebEngineControl::HasPageDocument() const {
  // The cancel page counts as shown for hasDocument_, but scripts, queries and reloads do not run
  // on it.
  return hasDocument_ && !destroyedByPage_ && location_ != platform::kNavigationCanceledUrl;
}

void WebEngineControl::RunQuery(const QString& script, std::function<void(const QVariant&)> answer,
                                std::function<void()> noDocument) {
  // Without a page the noDocument callback is posted, so a caller is never answered inside its own
  // call.
  if (!HasPageDocument()) {
    PostEvent(std::move(noDocument));
    return;
  }
  std::weak_ptr<bool> alive = alive_;
  // Queries run in the application world, apart from the page's variables; an answer arriving
  // after destruction is dropped.
  page_->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                       [alive, answer = std::move(answer)](const QVariant& result) {
                         const std::shared_ptr<bool> a = alive.lock();
                         if (a && *a) answer(result);
                       });
}

void WebEngineControl::QueryElementAtPoint(int x, int y,
                                           std::function<void(std::optional<platform::ElementInfo>)> done) {
  // The caller's point is made relative to the view's origin, then divided by the zoom to get CSS
  // pixels. Example: bounds x 100, zoom 1.5, x 250 gives (250 - 100) / 1.5 = 100.
  const double zoom = page_->zoomFactor() > 0 ? page_->zoomFactor() : 1.0;
  const QString script =
      QStringLiteral(
          "(function(x, y) { if (!document.body) return null;"
          " var e = document.elementFromPoint(x, y); if (!e) return null;"
          " var a = e.closest ? e.closest('a[href], area[href]') : null;"
          " return [e.tagName.toUpperCase(), a ? a.href : '']; })(%1, %2)")
          .arg((x - boundsX_) / zoom)
          .arg((y - boundsY_) / zoom);
  auto shared = std::make_shared<std::function<void(std::optional<platform::ElementInfo>)>>(std::move(done));
  RunQuery(
      script,
      [shared](const QVariant& v) {
        const QVariantList list = v.toList();
        // The script answers [tag name, address of the nearest enclosing link or ""], or null
        // without a body or an element there.
        if (list.size() != 2) return (*shared)(std::nullopt);
        (*shared)(platform::ElementInfo{ToStd(list[0].toString()), ToStd(list[1].toString())});
      },
      [shared] { (*shared)(std::nullopt); });
}

void WebEngineControl::QueryDocumentProtocol(std::function<void(std::optional<std::string>)> done) {
  // Answered from the control's state, but posted so the answer always comes after the call
  // returns, as for the other queries.
  PostEvent([this, done = std::move(done)] {
    if (!HasPageDocument()) return done(std::nullopt);
    done(ProtocolText());
  });
}

void WebEngineControl::QueryBodyBackground(std::function<void(std::optional<std::string>)> done) {
  auto shared = std::make_shared<std::function<void(std::optional<std::string>)>>(std::move(done));
  RunQuery(
      QStringLiteral("document.body ? (document.body.getAttribute('bgcolor') || '') : null"),
      [shared](const QVariant& v) {
        // A page without a body answers null, which is not a string and gives no answer; a body
        // without bgcolor gives "".
        if (v.typeId() != QMetaType::QString) return (*shared)(std::nullopt);
        (*shared)(ToStd(v.toString()));
      },
      [shared] { (*shared)(std::nullopt); });
}

void WebEngineControl::QueryScrollPosition(std::function<void(std::optional<platform::ScrollPosition>)> done) {
  auto shared = std::make_shared<std::function<void(std::optional<platform::ScrollPosition>)>>(std::move(done));
  RunQuery(
      QStringLiteral(
          "(function() { if (!document.body) return null;"
          " var s = document.scrollingElement || document.documentElement;"
          " return [Math.round(s.scrollLeft), Math.round(s.scrollTop),"
          " Math.max(0, s.scrollWidth - s.clientWidth), Math.max(0, s.scrollHeight - s.clientHeight)]; })()"),
      [shared](const QVariant& v) {
        const QVariantList list = v.toList();
        // The four numbers are the horizontal and vertical scroll offsets, then the largest
        // offsets the page allows, never below 0.
        if (list.size() != 4) return (*shared)(std::nullopt);
        (*shared)(platform::ScrollPosition{list[0].toInt(), list[1].toInt(), list[2].toInt(), list[3].toInt()});
      },
      [shared] { (*shared)(std::nullopt); });
}

void WebEngineControl::SetBodyBackground(const std::string& colour) {
  // The colour goes in as a script string, so quotes in it cannot end the script; the background
  // image is cleared so the colour shows.
  if (!HasPageDocument()) return;
  page_->runJavaScript(
      QStringLiteral("(function(c) { var b = document.body; if (!b) return;"
                     " b.setAttribute('background', ''); b.style.backgroundImage = 'none';"
                     " b.setAttribute('bgcolor', c); b.style.backgroundColor = c; })(%1)")
          .arg(ScriptString(colour)),
      QWebEngineScript::ApplicationWorld);
}

void WebEngineControl::SetBodyScroll(const std::string& value) {
  if (!HasPageDocument()) return;
  // "yes" shows scroll bars, "no" hides them, anything else is automatic; the comparison ignores
  // case.
  page_->runJavaScript(
      QStringLiteral("(function(v) { var b = document.body; if (!b) return; b.setAttribute('scroll', v);"
                     " var o = v.toLowerCase(); document.documentElement.style.overflow ="
                     " o === 'yes' ? 'scroll' : o === 'no' ? 'hidden' : 'auto'; })(%1)")
          .arg(ScriptString(value)),
      QWebEngineScript::ApplicationWorld);
}

void WebEngineControl::ScrollBy(int dx, int dy) {
  if (!HasPageDocument()) return;
  // Moves the page's own scroll offsets, in CSS pixels.
  page_->runJavaScript(QStringLiteral("window.scrollBy(%1, %2)").arg(dx).arg(dy),
                       QWebEngineScript::ApplicationWorld);
}

// --- The page's content for page output -------------------------------------------------

namespace {

// The script's text fields: inputs taking a line of text, in document order.
constexpr const char* kTextFieldsScript =
    "Array.prototype.filter.call(document.getElementsByTagName('input'), function(e) {"
    " return ['text','search','email','url','tel','number','password'].indexOf(e.type) >= 0; })";

}  // namespace

void WebEngineControl::QueryDocumentHtml(std::function<void(std::optional<std::string>)> done) {
  // Without a page the empty answer is posted, as in RunQuery.
  if (!HasPageDocument()) {
    PostEvent([done = std::move(done)] { done(std::nullopt); });
    return;
  }
  std::weak_ptr<bool> alive = alive_;
  // The page's current markup is answered, not the bytes as loaded; an answer arriving after
  // destruction is dropped.
  page_->toHtml([alive, done = std::move(done)](const QString& html) {
    const std::shared_ptr<bool> a = alive.lock();
    if (a && *a) done(ToStd(html));
  });
}

void WebEngineControl::QueryImageAddresses(std::function<void(std::optional<std::vector<std::string>>)> done) {
  auto shared = std::make_shared<std::function<void(std::optional<std::vector<std::string>>)>>(std::move(done));
  // Images without an address are left out.
  RunQuery(
      QStringLiteral("Array.prototype.map.call(document.images, function(i) { return i.src || ''; })"
                     ".filter(function(s) { return s !== ''; })"),
      [shared](const QVariant& v) {
        if (v.typeId() != QMetaType::QVariantList) return (*shared)(std::nullopt);
        std::vector<std::string> out;
        for (const QVariant& item : v.toList()) out.push_back(ToStd(item.toString()));
        (*shared)(std::move(out));
      },
      [shared] { (*shared)(std::nullopt); });
}

void WebEngineControl::QueryLinks(std::function<void(std::optional<std::vector<platform::LinkInfo>>)> done) {
  auto shared = std::make_shared<std::function<void(std::optional<std::vector<platform::LinkInfo>>)>>(std::move(done));
  RunQuery(
      QStringLiteral("Array.prototype.map.call(document.links, function(a) {"
                     " var h = typeof a.href === 'string' ? a.href : (a.href && a.href.baseVal) || '';"
                     " return [h, a.innerText || '']; })"),
      [shared](const QVariant& v) {
        if (v.typeId() != QMetaType::QVariantList) return (*shared)(std::nullopt);
        const QVariantList items = v.toList();
        std::vector<platform::LinkInfo> out;
        out.reserve(static_cast<std::size_t>(items.size()));
        for (const QVariant& item : items) {
          const QVariantList pair = item.toList();
          // Items not of two parts are skipped rather than failing the whole list.
          if (pair.size() == 2) out.push_back({ToStd(pair[0].toString()), ToStd(pair[1].toString())});
        }
        (*shared)(std::move(out));
      },
      [shared] { (*shared)(std::nullopt); });
}

void WebEngineControl::QueryTextFields(
    std::function<void(std::optional<std::vector<platform::TextFieldInfo>>)> done) {
  auto shared =
      std::make_shared<std::function<void(std::optional<std::vector<platform::TextFieldInfo>>)>>(std::move(done));
  RunQuery(
      QStringLiteral("%1.map(function(e) { var p = e.type === 'password';"
                     " return [e.name || '', p ? '' : String(e.value), p]; })")
          .arg(QLatin1String(kTextFieldsScript)),
      [shared](const QVariant& v) {
        if (v.typeId() != QMetaType::QVariantList) return (*shared)(std::nullopt);
        std::vector<platform::TextFieldInfo> out;
        for (const QVariant& item : v.toList()) {
          const QVariantList f = item.toList();
          if (f.size() == 3) out.push_back({ToStd(f[0].toString()), ToStd(f[1].toString()), f[2].toBool()});
        }
        (*shared)(std::move(out));
      },
      [shared] { (*shared)(std::nullopt); });
}

// kTextFieldsScript gives the same list in the same order as QueryTextFields, so the i-th value
// goes to the i-th field.
void WebEngineControl::SetTextFieldValues(const std::vector<platform::TextFieldValue>& values) {
  if (!HasPageDocument()) return;
  QJsonArray list;
  for (const platform::TextFieldValue& v : values)
    list.append(QJsonArray{ToQ(v.name), v.value ? QJsonValue(ToQ(*v.value)) : QJsonValue()});
  // The page hears of each change as of a user's typing.
  page_->runJavaScript(
      QStringLiteral("(function(values) { var fields = %1;"
                     " for (var i = 0; i < values.length && i < fields.length; ++i) {"
                     "  var e = fields[i], v = values[i];"
                     "  if (e.type === 'password' || (e.name || '') !== v[0] || v[1] === null) continue;"
                     "  e.value = v[1];"
                     "  e.dispatchEvent(new Event('input', {bubbles: true}));"
                     "  e.dispatchEvent(new Event('change', {bubbles: true})); } })(%2)")
          .arg(QLatin1String(kTextFieldsScript), QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact))),
      QWebEngineScript::ApplicationWorld);
}

void WebEngineControl::SavePage(const std::string& path, platform::PageSaveFormat format,
                                std::function<void(bool)> done) {
  // An error page or a missing page is not saved; the failure is posted.
  if (!HasPageDocument() || loadIsError_) {
    PostEvent([done = std::move(done)] { done(false); });
    return;
  }
  // The profile's download signal is connected once, when the first save of this control begins.
  if (!watchingDownloads_) {
    watchingDownloads_ = true;
    connect(profile_, &QWebEngineProfile::downloadRequested, this, &WebEngineControl::OnDownloadRequested);
  }
  QWebEngineDownloadRequest::SavePageFormat engineFormat = QWebEngineDownloadRequest::CompleteHtmlSaveFormat;
  if (format == platform::PageSaveFormat::SingleFileArchive) engineFormat = QWebEngineDownloadRequest::MimeHtmlSaveFormat;
  if (format == platform::PageSaveFormat::HtmlOnly) engineFormat = QWebEngineDownloadRequest::SingleHtmlSaveFormat;
  // The absolute path is kept so OnDownloadRequested can match the engine's file against it.
  const QString target = QFileInfo(ToQ(path)).absoluteFilePath();
  pendingSaves_.push_back({target, std::move(done)});
  page_->save(target, engineFormat);
}

void WebEngineControl::OnDownloadRequested(QWebEngineDownloadRequest* download) {
  // The profile may serve other pages, so only this page's save downloads are taken, and only
  // while a save is waiting.
  if (!download || download->page() != page_ || !download->isSavePageDownload() || pendingSaves_.empty()) return;
  const QString path = QDir(download->downloadDirectory()).filePath(download->downloadFileName());
  auto it = std::find_if(pendingSaves_.begin(), pendingSaves_.end(),
                         [&](const PendingSave& p) { return QFileInfo(p.path) == QFileInfo(path); });
  // Without a matching path the oldest waiting save takes the download.
  if (it == pendingSaves_.end()) it = pendingSaves_.begin();
  auto done = std::make_shared<std::function<void(bool)>>(std::move(it->done));
  pendingSaves_.erase(it);
  // A page's own save is ours to accept (the engine normally has done so).
  if (download->state() == QWebEngineDownloadRequest::DownloadRequested) download->accept();
  // done is called at most once even if isFinishedChanged fires again; the shared pointer lets
  // every copy of finish see that it was used.
  auto finish = [done, download] {
    if (!*done) return;
    const bool ok = download->state() == QWebEngineDownloadRequest::DownloadCompleted;
    auto once = std::move(*done);
    *done = nullptr;
    once(ok);
  };
  // A download already finished gets its answer posted, as no further signal will come.
  if (download->isFinished()) {
    PostEvent(finish);
    return;
  }
  connect(download, &QWebEngineDownloadRequest::isFinishedChanged, this, finish);
}

// --- The engine's side ---------------------------------------------------------------

void WebEngineControl::RaiseBeforeNavigate(const std::string& url, const platform::FrameRef& frame,
                                           bool hasPostData, bool& cancel) {
  if (platform::BrowserEvents* ev = Events()) ev->BeforeNavigate2(url, frame, hasPostData, cancel);
}

bool WebEngineControl::OnNavigationRequest(const QUrl& url, int navigationType, bool isMainFrame) {
  // Once the page's window is closed, every further navigation is refused.
  if (destroyedByPage_) return false;
  if (!isMainFrame) {
    // Frames are told apart only by this request: each gets an id of its own.
    if (load_ == LoadKind::Silent) return true;
    bool cancel = false;
    RaiseBeforeNavigate(UrlText(url), platform::FrameRef{nextFrameId_++, {}}, false, cancel);
    return !cancel;
  }
  // Kept so OnLoadingChanged applies this decision only to the load of this address.
  decisionUrl_ = url;
  if (silentNext_) {
    decision_ = Decision::Silent;
    return true;
  }
  // A form goes with post data unless the page's GET submission of this very
  // action was reported just before (its query is the form's data).
  auto withoutQuery = [](QUrl u) {
    u.setQuery(QString());
    u.setFragment(QString());
    return u;
  };
  const bool reportedGet = navigationType == QWebEnginePage::NavigationTypeFormSubmitted && getSubmission_ &&
                           withoutQuery(*getSubmission_) == withoutQuery(url);
  // Every main-frame request consumes the report, so an old one never applies to a later
  // submission.
  getSubmission_.reset();
  const bool hasPost =
      nextRequestHasPost_ || (navigationType == QWebEnginePage::NavigationTypeFormSubmitted && !reportedGet);
  nextRequestHasPost_ = false;
  bool cancel = false;
  RaiseBeforeNavigate(UrlText(url), {}, hasPost, cancel);
  if (cancel) {
    // Refused makes the engine's following load start Silent.
    decision_ = Decision::Refused;
    if (!hasDocument_) LandOnCancelPage();
    return false;
  }
  decision_ = Decision::Accepted;
  return true;
}

void WebEngineControl::LandOnCancelPage() {
  // Nothing was shown and the first navigation was cancelled: the control shows the cancel
  // address, and its events are posted so they come after BeforeNavigate2 has returned.
  location_ = platform::kNavigationCanceledUrl;
  hasDocument_ = true;
  loadIsError_ = false;
  PostEvent([this] {
    const std::string page = platform::kNavigationCanceledUrl;
    if (platform::BrowserEvents* ev = Events()) ev->NavigateComplete2(page, {});
    if (platform::BrowserEvents* ev = Events()) ev->DocumentComplete(page, {});
  });
}

void WebEngineControl::OnLoadingChanged(const QWebEngineLoadingInfo& info) {
  // The text size holds for every page of the window.
  if (page_->zoomFactor() != zoomFactor_) page_->setZoomFactor(zoomFactor_);
  if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
    WatchFocusProxy();
    // A reported load still running is superseded; its address is kept so its own stop notice can
    // be ignored below.
    if (load_ == LoadKind::Reported) supersededUrl_ = loadUrl_;  // its end may still come
    loadUrl_ = info.url();
    // A load for another address than the last decided one counts as undecided and is announced
    // below.
    const bool decided = decision_ != Decision::None && info.url() == decisionUrl_;
    const Decision decision = decided ? decision_ : Decision::None;
    decision_ = Decision::None;
    // The control's own pages and refused navigations load Silent: no events until they end.
    if (silentNext_ || decision == Decision::Silent) {
      silentNext_ = false;
      load_ = LoadKind::Silent;
      return;
    }
    if (decision == Decision::Refused) {
      load_ = LoadKind::Silent;
      return;
    }
    // A new reported load has committed nothing and raised no title yet.
    committed_ = false;
    titleRaisedThisLoad_ = false;
    if (decision == Decision::None) {
      // A load the engine started without asking (the blank page of a new
      // window): it is announced here and stopped if refused.
      const std::string url = info.url().isEmpty() ? std::string("about:blank") : UrlText(info.url());
      bool cancel = false;
      RaiseBeforeNavigate(url, {}, false, cancel);
      if (cancel) {
        load_ = LoadKind::Silent;
        // The stop is posted so it runs after this handler returns; the load stays Silent until it
        // ends.
        PostEvent([this] { page_->triggerAction(QWebEnginePage::Stop); });
        if (!hasDocument_) LandOnCancelPage();
        return;
      }
    }
    load_ = LoadKind::Reported;
    loadIsError_ = false;
    // The control's own status messages: the page being opened, then "Done".
    if (platform::BrowserEvents* ev = Events())
      ev->StatusTextChange("Opening page " + (info.url().isEmpty() ? std::string("about:blank") : UrlText(info.url())) + "...");
    return;
  }

  // The load ended (succeeded, failed or stopped).
  if (load_ == LoadKind::None) return;
  // The stop of the superseded load is dropped only when it names that load's address and not the
  // current one.
  if (info.status() == QWebEngineLoadingInfo::LoadStoppedStatus && !supersededUrl_.isEmpty() &&
      info.url() == supersededUrl_ && info.url() != loadUrl_) {
    supersededUrl_.clear();
    return;
  }
  supersededUrl_.clear();
  if (load_ == LoadKind::Silent) {
    load_ = LoadKind::None;
    return;
  }
  // A document exists when the load committed, succeeded or ended on the engine's error page; a
  // commit not seen yet is made now so NavigateComplete2 precedes the end events.
  const bool hasDocument = committed_ || info.status() == QWebEngineLoadingInfo::LoadSucceededStatus ||
                           info.isErrorPage();
  if (info.isErrorPage()) loadIsError_ = true;
  if (!committed_ && hasDocument) Commit(UrlText(page_->url().isEmpty() ? info.url() : page_->url()));
  if (platform::BrowserEvents* ev = Events()) ev->StatusTextChange("Done");
  EndLoad(hasDocument);
}

void WebEngineControl::OnUrlChanged(const QUrl& url) {
  if (load_ == LoadKind::Silent) return;
  const std::string text = UrlText(url);
  // In a reported load the first address change commits it; a later, different address is a move
  // within the document such as a fragment.
  if (load_ == LoadKind::Reported) {
    if (!committed_)
      Commit(text);
    else if (text != location_)
      SameDocumentNavigation(text);
    return;
  }
  // A new page's address can show before its load starts.
  if (decision_ != Decision::None && url == decisionUrl_) return;
  if (!hasDocument_ || text == location_ || url.isEmpty()) return;
  SameDocumentNavigation(text);
}

void WebEngineControl::OnTitleChanged(const QString&) {
  if (load_ == LoadKind::Silent) return;
  // A title can arrive before the address: committing first keeps NavigateComplete2 ahead of
  // TitleChange.
  if (load_ == LoadKind::Reported && !committed_) Commit(UrlText(page_->url()));
  if (!HasPageDocument()) return;
  RaiseTitle();
}

void WebEngineControl::OnProgress(int percent) {
  if (load_ != LoadKind::Reported) return;
  // Progress is reported only for reported loads, clamped to 0 through 100.
  if (platform::BrowserEvents* ev = Events()) ev->ProgressChange(std::clamp(percent, 0, kProgressMax), kProgressMax);
}

// Marks the load as showing its document and raises NavigateComplete2 with the back/forward
// states, all of them.
void WebEngineControl::Commit(const std::string& url) {
  committed_ = true;
  hasDocument_ = true;
  location_ = url;
  if (platform::BrowserEvents* ev = Events()) ev->NavigateComplete2(url, {});
  RaiseCommandStates(false);
}

void WebEngineControl::EndLoad(bool hasDocument) {
  load_ = LoadKind::None;
  // A title is raised at least once per load, even when equal to the last one.
  if (hasDocument && !titleRaisedThisLoad_) RaiseTitle(true);
  // At the end only back/forward states that changed since the last report are raised.
  RaiseCommandStates(true);
  if (platform::BrowserEvents* ev = Events()) ev->ProgressChange(-1, kProgressMax);
  if (hasDocument)
    if (platform::BrowserEvents* ev = Events()) ev->DocumentComplete(location_, {});
}

void WebEngineControl::SameDocumentNavigation(const std::string& url) {
  // The engine has already moved within the document; a cancel cannot undo it.
  bool cancel = false;
  RaiseBeforeNavigate(url, {}, false, cancel);
  location_ = url;
  if (platform::BrowserEvents* ev = Events()) ev->NavigateComplete2(url, {});
  RaiseCommandStates(false);
  // Inside a load, EndLoad raises DocumentComplete; outside one the move completes here.
  if (load_ == LoadKind::None)
    if (platform::BrowserEvents* ev = Events()) ev->DocumentComplete(url, {});
}

std::string WebEngineControl::DisplayTitle() const {
  const QString title = page_->title();
  if (title.isEmpty()) return {};
  // Without a title of its own the engine shows the address, shortened.
  const QUrl url = page_->url();
  QString bare = url.toString(QUrl::RemoveScheme);
  if (bare.startsWith(QLatin1String("//"))) bare = bare.mid(2);
  if (title == url.toString() || title == bare || (bare.endsWith('/') && title == bare.chopped(1))) return {};
  return ToStd(title);
}

void WebEngineControl::RaiseTitle(bool evenIfSame) {
  std::string title = DisplayTitle();
  // Without a title of its own the address is raised as the title.
  if (title.empty()) title = location_;
  // Set before the duplicate check, so a skipped duplicate still counts as this load's title.
  titleRaisedThisLoad_ = true;
  if (!evenIfSame && title == lastTitleRaised_) return;
  lastTitleRaised_ = title;
  if (platform::BrowserEvents* ev = Events()) ev->TitleChange(title);
}

void WebEngineControl::RaiseCommandStates(bool onlyChanged) {
  const bool back = page_->history()->canGoBack();
  const bool forward = page_->history()->canGoForward();
  // lastBack_ and lastForward_ are optional: after a reset the first comparison differs, so both
  // states are raised.
  if (!onlyChanged || lastBack_ != back) {
    lastBack_ = back;
    if (platform::BrowserEvents* ev = Events()) ev->CommandStateChange(platform::kCommandNavigateBack, back);
  }
  if (!onlyChanged || lastForward_ != forward) {
    lastForward_ = forward;
    if (platform::BrowserEvents* ev = Events()) ev->CommandStateChange(platform::kCommandNavigateForward, forward);
  }
}

void WebEngineControl::OnNewWindowRequest(QWebEngineNewWindowRequest& request) {
  platform::BrowserEvents* ev = Events();
  if (!ev) return;  // nobody to answer: refused
  platform::BrowserEvents::NewWindowRequest ask;
  ask.openerUrl = location_;
  ask.targetUrl = request.requestedUrl().isEmpty() ? std::string() : UrlText(request.requestedUrl());
  ask.userInitiated = request.isUserInitiated();
  // cancel starts true: the new window is refused unless a handler clears it and hands back a
  // control.
  bool cancel = true;
  ev->NewWindow2(ask, cancel);
  if (cancel || ask.newControl == nullptr) return;
  auto* target = dynamic_cast<WebEngineControl*>(ask.newControl);
  if (target == nullptr || target->page_ == nullptr) return;
  // The opener's own window was handed back: the page loads here and no other page is made.
  if (target == this) {
    // The opener's own window was handed back: the page loads here.
    if (!ask.targetUrl.empty()) Navigate(ask.targetUrl, {});
    return;
  }
  // The engine cannot move a page to another profile.
  if (target->profile_ != profile_) return;
  target->AdoptedByOpener();
  // The target's state is reset before the engine moves the new page into it.
  request.openIn(target->page_);
}

void WebEngineControl::AdoptedByOpener() {
  // The page's contents are replaced by the opener's new window: whatever
  // the control showed before is gone.
  location_.clear();
  // Everything known of the old page is cleared so the adopted page's first load starts fresh; the
  // back/forward states are raised again at its commit.
  hasDocument_ = false;
  load_ = LoadKind::None;
  decision_ = Decision::None;
  committed_ = false;
  loadIsError_ = false;
  lastBack_.reset();
  lastForward_.reset();
  lastTitleRaised_.clear();
  // Moves queued for the old page no longer count toward back and forward.
  queuedHistorySteps_ = 0;
  destroyedByPage_ = false;
}

void WebEngineControl::OnWindowCloseRequested() {
  platform::BrowserEvents* ev = Events();
  if (!ev) return;
  bool cancel = false;
  // The handler may keep the window open; a second request after the window closed is ignored.
  ev->WindowClosing(false, cancel);
  if (cancel || destroyedByPage_) return;
  destroyedByPage_ = true;
  PostEvent([this] { page_->triggerAction(QWebEnginePage::Stop); });
  // events_ is used directly because Events() already answers null once destroyedByPage_ is set.
  if (events_) events_->ControlDestroyed();
}

// --- Mouse presses in the page ------------------------------------------------------------

void WebEngineControl::WatchFocusProxy() {
  if (!view_) return;
  // The focus proxy is the engine's render widget, which can change; the filter moves to the
  // current one and is never installed twice.
  QWidget* proxy = view_->focusProxy();
  if (proxy == nullptr || proxy == watchedProxy_) return;
  if (watchedProxy_) watchedProxy_->removeEventFilter(this);
  proxy->installEventFilter(this);
  watchedProxy_ = proxy;
}

bool WebEngineControl::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view_ && event->type() == QEvent::ChildAdded) {
    // The engine's render widget is set up after it is added.
    PostEvent([this] { WatchFocusProxy(); });
  } else if (watched == watchedProxy_ && event->type() == QEvent::MouseButtonPress && view_) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    platform::MouseButton button;
    switch (mouse->button()) {
      case Qt::LeftButton: button = platform::MouseButton::Left; break;
      case Qt::RightButton: button = platform::MouseButton::Right; break;
      case Qt::MiddleButton: button = platform::MouseButton::Middle; break;
      case Qt::BackButton: button = platform::MouseButton::Back; break;
      case Qt::ForwardButton: button = platform::MouseButton::Forward; break;
      default: return false;
    }
    // The press is mapped into the view, then offset by the bounds origin, the same coordinates
    // QueryElementAtPoint takes.
    const QPoint inView = watchedProxy_->mapTo(view_.data(), mouse->position().toPoint());
    if (platform::BrowserEvents* ev = Events()) ev->MousePress(button, inView.x() + boundsX_, inView.y() + boundsY_);
    // The history moves of the extra buttons are the receiver's: the engine
    // does not move as well.
    if (button == platform::MouseButton::Back || button == platform::MouseButton::Forward) return true;
  } else if (watched == watchedProxy_ && event->type() == QEvent::MouseButtonRelease) {
    const Qt::MouseButton b = static_cast<QMouseEvent*>(event)->button();
    if (b == Qt::BackButton || b == Qt::ForwardButton) return true;
  } else if (watched == watchedProxy_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    platform::PageKey pageKey = platform::PageKey::Other;
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) pageKey = platform::PageKey::Enter;
    else if (key->key() == Qt::Key_Tab) pageKey = platform::PageKey::Tab;
    else if (key->key() == Qt::Key_Escape) pageKey = platform::PageKey::Escape;
    // Enter, Tab and Escape are told apart, other keys are Other; the Ctrl state goes along, and
    // the key still reaches the page.
    if (platform::BrowserEvents* ev = Events()) ev->KeyPress(pageKey, key->modifiers() & Qt::ControlModifier);
  }
  // The program looks at the page's mouse input before the page does (gestures).
  if (watched == watchedProxy_ && requests_ &&
      (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove ||
       event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::ContextMenu))
    return requests_->PageMouseEvent(*this, watchedProxy_, event);
  // Events the filter did not swallow continue to their target.
  return QObject::eventFilter(watched, event);
}

}  // namespace tavi::qt
