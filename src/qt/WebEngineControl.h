#pragma once
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/BrowserControl.h"

class QWebEngineDownloadRequest;
class QWebEngineLoadingInfo;
class QWebEngineNewWindowRequest;
class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;
class QWidget;

namespace tavi::qt {

class WebEnginePage;
class WebEngineControl;

// What a page asks of the user and of the program: script message boxes,
// console messages, and the mouse input the program looks at before the page
// (gestures). Set on a control by the program; without one the engine's own
// handling applies.
class PageRequestHandler {
 public:
  virtual ~PageRequestHandler() = default;
  virtual void ScriptAlert(WebEngineControl& control, const QUrl& origin, const QString& message) = 0;
  virtual bool ScriptConfirm(WebEngineControl& control, const QUrl& origin, const QString& message) = 0;
  virtual bool ScriptPrompt(WebEngineControl& control, const QUrl& origin, const QString& message,
                            const QString& defaultValue, QString* result) = 0;
  // A console message of the page (level: 0 info, 1 warning, 2 error); true
  // when it was taken (the engine's own logging is skipped).
  virtual bool ConsoleMessage(WebEngineControl& control, int level, const QString& message) = 0;
  // A mouse event of the page's widget before the page sees it; true eats it.
  virtual bool PageMouseEvent(WebEngineControl& control, QWidget* target, QEvent* event) = 0;
};

// The browser control of one browser window over Qt WebEngine: a
// QWebEngineView showing a WebEnginePage of the given profile. It turns the
// engine's callbacks and signals into platform::BrowserEvents in the
// control's order and answers the page queries from an isolated script world.
//
// Engine signals do not say when a navigation commits; the control follows
// each top-level load from its start to its end and reports the commit at the
// first sign of the new document (its address or title showing, or the load
// ending with a document).
//
// Events are raised from the event loop, never from inside an operation. The
// receiver must not delete the control from inside one of its events: it
// posts the close, as the view does.
class WebEngineControl : public QObject, public platform::BrowserControl {
 public:
  // `profile` must outlive the control; pages opened by a page of this
  // control are only accepted into controls of the same profile. `parent`
  // becomes the parent of the view widget.
  explicit WebEngineControl(QWebEngineProfile* profile, QWidget* parent = nullptr);
  ~WebEngineControl() override;
  WebEngineControl(const WebEngineControl&) = delete;
  WebEngineControl& operator=(const WebEngineControl&) = delete;

  // The widget that shows the page (owned by the control unless its parent
  // destroys it first).
  QWebEngineView* view() const { return view_; }
  QWebEnginePage* page() const;
  QWebEngineProfile* profile() const { return profile_; }

  // The program's answers to the page's requests (null: the engine's own).
  void SetRequestHandler(PageRequestHandler* handler) { requests_ = handler; }
  PageRequestHandler* requestHandler() const { return requests_; }
  // The widget that receives the page's input (the engine's render widget).
  QWidget* inputWidget() const { return watchedProxy_; }

  // The address GoHome navigates to ("about:blank" until set).
  void SetHomePage(const std::string& url) { homePage_ = url; }

  // platform::BrowserControl
  void SetEvents(platform::BrowserEvents* events) override { events_ = events; }
  void Navigate(const std::string& url, const platform::NavigateOptions& options) override;
  bool GoBack() override;
  bool GoForward() override;
  void GoHome() override;
  void Refresh() override;
  void RefreshCompletely() override;
  void Stop() override;
  std::string LocationURL() const override { return location_; }
  std::string LocationName() const override;
  bool Busy() const override;
  bool CanGoBack() const override;
  bool CanGoForward() const override;
  platform::HistoryList History() const override;
  void SetTextSize(int level) override;
  int TextSize() const override { return textSize_; }
  void SetZoomPercent(int percent) override;
  int ZoomPercent() const override;
  void SetBounds(int x, int y, int width, int height) override;
  void SetDownloadControl(uint32_t flags) override;
  void QueryElementAtPoint(int x, int y,
                           std::function<void(std::optional<platform::ElementInfo>)> done) override;
  void QueryDocumentProtocol(std::function<void(std::optional<std::string>)> done) override;
  void QueryBodyBackground(std::function<void(std::optional<std::string>)> done) override;
  void QueryScrollPosition(std::function<void(std::optional<platform::ScrollPosition>)> done) override;
  void SetBodyBackground(const std::string& colour) override;
  void SetBodyScroll(const std::string& value) override;
  void ScrollBy(int dx, int dy) override;
  void QueryDocumentHtml(std::function<void(std::optional<std::string>)> done) override;
  void QueryImageAddresses(std::function<void(std::optional<std::vector<std::string>>)> done) override;
  void QueryLinks(std::function<void(std::optional<std::vector<platform::LinkInfo>>)> done) override;
  // A password field's value never leaves the page: it is reported empty.
  void QueryTextFields(std::function<void(std::optional<std::vector<platform::TextFieldInfo>>)> done) override;
  void SetTextFieldValues(const std::vector<platform::TextFieldValue>& values) override;
  void SavePage(const std::string& path, platform::PageSaveFormat format, std::function<void(bool)> done) override;
  void RunEditAction(platform::EditAction action) override;
  bool CanRunEditAction(platform::EditAction action) const override;
  void FindText(const std::string& text, const platform::FindOptions& options,
                std::function<void(platform::FindResult)> done) override;
  void SetTextEncoding(const std::string& charset) override;
  void QueryPageProperties(std::function<void(std::optional<platform::PageProperties>)> done) override;

  // The page's navigation request (from acceptNavigationRequest): raises
  // BeforeNavigate2 and answers whether the navigation goes ahead.
  bool OnNavigationRequest(const QUrl& url, int navigationType, bool isMainFrame);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // How the load now running in the engine is reported.
  enum class LoadKind { None, Reported, Silent };

  platform::BrowserEvents* Events() const;
  void Post(std::function<void()> step);
  void PostEvent(std::function<void()> step);
  bool HasPageDocument() const;
  void OnNewWindowRequest(QWebEngineNewWindowRequest& request);
  void StartLoad(const QUrl& url, const platform::NavigateOptions& options);
  void ShowUnloadable(const std::string& address);
  void RunScriptAddress(const std::string& address);
  void RaiseBeforeNavigate(const std::string& url, const platform::FrameRef& frame, bool hasPostData,
                           bool& cancel);
  void LandOnCancelPage();
  void OnLoadingChanged(const QWebEngineLoadingInfo& info);
  void OnUrlChanged(const QUrl& url);
  void OnTitleChanged(const QString& title);
  void OnProgress(int percent);
  void OnWindowCloseRequested();
  void Commit(const std::string& url);
  void EndLoad(bool hasDocument);
  void RaiseTitle(bool evenIfSame = false);
  void RaiseCommandStates(bool onlyChanged);
  void SameDocumentNavigation(const std::string& url);
  void RunQuery(const QString& script, std::function<void(const QVariant&)> answer,
                std::function<void()> noDocument);
  std::string DisplayTitle() const;
  // The document's protocol description (see QueryDocumentProtocol).
  std::string ProtocolText() const;
  void WatchFocusProxy();
  void InstallFormMethodScript();
 public:
  // A console message of the page; true when it was the control's own.
  bool TakeConsoleMarker(const QString& message);
 private:
  void AdoptedByOpener();
  // A download of the profile: the engine's side of a SavePage of ours.
  void OnDownloadRequested(QWebEngineDownloadRequest* download);

  QWebEngineProfile* profile_;
  QPointer<QWebEngineView> view_;
  WebEnginePage* page_ = nullptr;
  platform::BrowserEvents* events_ = nullptr;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::string homePage_ = "about:blank";

  // What LocationURL answers and whether a document of our own has been
  // committed (else a cancelled first navigation lands on the cancel page).
  std::string location_;
  bool hasDocument_ = false;
  std::string lastTitleRaised_;
  bool titleRaisedThisLoad_ = false;
  std::optional<bool> lastBack_, lastForward_;

  // The top-level load: the decision on the last main-frame request, and
  // the load the engine is running.
  enum class Decision { None, Accepted, Refused, Silent };
  Decision decision_ = Decision::None;
  QUrl decisionUrl_;     // the address of that request
  QUrl loadUrl_;         // the address the running load started with
  QUrl supersededUrl_;   // a reported load replaced before its end came
  bool nextRequestHasPost_ = false;
  // The engine tells a form submission but not its method: a script of the
  // control's own (in a world the page cannot reach) reports each GET
  // submission that goes ahead, marked with this page's secret, just before
  // the engine asks about the navigation.
  QString formMarker_;
  std::optional<QUrl> getSubmission_;  // the action of the last GET form reported
  int queuedHistorySteps_ = 0;  // history moves posted and not yet run (+forward, -back)
  LoadKind load_ = LoadKind::None;
  bool committed_ = false;  // the running reported load has committed
  bool loadIsError_ = false;
  int queuedOps_ = 0;        // posted operations not yet run
  uint64_t stopEpoch_ = 0;   // bumped by Stop: posted navigations before it are dropped
  bool silentNext_ = false;  // the next engine load is the control's own (error page)
  bool destroyedByPage_ = false;
  uint64_t nextFrameId_ = 1;

  // SavePage calls the engine has not yet started, oldest first.
  struct PendingSave {
    QString path;
    std::function<void(bool)> done;
  };
  std::vector<PendingSave> pendingSaves_;
  bool watchingDownloads_ = false;

  int textSize_ = 2;
  double zoomFactor_ = 1.0;
  // The running search of FindText (its text and options).
  std::optional<std::pair<std::string, platform::FindOptions>> lastFind_;
  int boundsX_ = 0, boundsY_ = 0;
  QPointer<QWidget> watchedProxy_;
  PageRequestHandler* requests_ = nullptr;
};

}  // namespace tavi::qt
