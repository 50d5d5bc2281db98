#pragma once
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTcpServer>
#include <QTest>
#include <QThread>
#include <QUrl>
#include <QUrlQuery>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ContractServer.h"
#include "WebEngineControl.h"
#include "fakes/FakeBrowserControl.h"
#include "platform/BrowserControl.h"

namespace tavi::contract {

using platform::BrowserControl;
using platform::BrowserEvents;
using platform::FrameRef;

// Records a control's events as short texts and answers them as a test says.
class EventLog : public BrowserEvents {
 public:
  std::vector<std::string> events;
  // Answers of the receiver.
  std::function<bool(const std::string& url, const FrameRef& frame)> cancelIf;
  std::function<BrowserControl*(const NewWindowRequest&)> newWindow;  // nullptr refuses
  NewWindowRequest lastNewWindow;
  bool keepWindowOnClose = false;

  void BeforeNavigate2(const std::string& url, const FrameRef& frame, bool hasPostData, bool& cancel) override {
    events.push_back((frame.IsTopLevel() ? "before:" : "before-frame:") + url + (hasPostData ? " (post)" : ""));
    if (cancelIf && cancelIf(url, frame)) cancel = true;
  }
  void NewWindow2(NewWindowRequest& request, bool& cancel) override {
    events.push_back("newwindow:" + request.targetUrl);
    lastNewWindow = request;
    if (!newWindow) return;
    if (BrowserControl* control = newWindow(request)) {
      request.newControl = control;
      cancel = false;
    }
  }
  void NavigateComplete2(const std::string& url, const FrameRef& frame) override {
    events.push_back((frame.IsTopLevel() ? "commit:" : "commit-frame:") + url);
  }
  void DocumentComplete(const std::string& url, const FrameRef& frame) override {
    events.push_back((frame.IsTopLevel() ? "complete:" : "complete-frame:") + url);
  }
  void TitleChange(const std::string& title) override { events.push_back("title:" + title); }
  void StatusTextChange(const std::string& text) override { events.push_back("status:" + text); }
  void ProgressChange(int progress, int progressMax) override {
    events.push_back("progress:" + std::to_string(progress) + "/" + std::to_string(progressMax));
  }
  void CommandStateChange(int command, bool enabled) override {
    events.push_back("command:" + std::to_string(command) + (enabled ? ":on" : ":off"));
  }
  void WindowClosing(bool, bool& cancel) override {
    events.push_back("closing");
    cancel = keepWindowOnClose;
  }
  void ControlDestroyed() override { events.push_back("destroyed"); }
  void MousePress(platform::MouseButton button, int x, int y) override {
    const char* name = button == platform::MouseButton::Left ? "L" : button == platform::MouseButton::Right ? "R" : "M";
    events.push_back(std::string("press:") + name + ":" + std::to_string(x) + ":" + std::to_string(y));
  }

  bool Has(const std::string& event) const { return Index(event) >= 0; }
  int Index(const std::string& event, int from = 0) const {
    for (size_t i = static_cast<size_t>(std::max(from, 0)); i < events.size(); ++i)
      if (events[i] == event) return static_cast<int>(i);
    return -1;
  }
  // The events that mark a navigation's steps, in order.
  std::vector<std::string> Milestones(size_t from = 0) const {
    std::vector<std::string> out;
    for (size_t i = from; i < events.size(); ++i)
      if (events[i].rfind("before:", 0) == 0 || events[i].rfind("commit:", 0) == 0 ||
          events[i].rfind("complete:", 0) == 0)
        out.push_back(events[i]);
    return out;
  }
  // Latest value of a command's enabled state ("on"/"off"), or "" when never raised.
  std::string LastCommandState(int command) const {
    const std::string prefix = "command:" + std::to_string(command) + ":";
    for (auto it = events.rbegin(); it != events.rend(); ++it)
      if (it->rfind(prefix, 0) == 0) return it->substr(prefix.size());
    return {};
  }
  void Clear() { events.clear(); }
};

// How a test drives one implementation of the control: the same page
// actions, played by the engine for the real control and scripted for the
// fake one.
//   Control()/NewControl()  the control under test and further controls
//   Navigate(c, url)        the core's Navigate
//   Settle(c, done)         lets the control work until done() holds
//   Click(c, row)           a left click on a row of the tool page
//   Hover(c, row)           the mouse over a row of the tool page
//   GoBack(c)/GoForward(c)  the core's history moves
//   Stop(c)                 the core's Stop
//   DropControl(c)          the control is destroyed
class Harness {
 public:
  virtual ~Harness() = default;
  virtual const char* Name() const = 0;
  virtual BrowserControl& Control() = 0;
  virtual BrowserControl* NewControl() = 0;
  virtual void Navigate(BrowserControl& c, const std::string& url) { c.Navigate(url, {}); }
  virtual bool Settle(BrowserControl& c, const std::function<bool()>& done) = 0;
  virtual void Click(BrowserControl& c, ToolRow row) = 0;
  virtual void Hover(BrowserControl& c, ToolRow row) = 0;
  virtual bool GoBack(BrowserControl& c) { return c.GoBack(); }
  virtual bool GoForward(BrowserControl& c) { return c.GoForward(); }
  virtual void Stop(BrowserControl& c) { c.Stop(); }
  virtual void DropControl(BrowserControl* c) = 0;

  ContractServer server;
  // An address on which nothing listens.
  std::string RefusedUrl() {
    if (refusedPort_ == 0) {
      QTcpServer probe;
      probe.listen(QHostAddress::LocalHost, 0);
      refusedPort_ = probe.serverPort();
    }
    return "http://127.0.0.1:" + std::to_string(refusedPort_) + "/gone";
  }
  bool IsRefusedUrl(const std::string& url) const {
    return refusedPort_ != 0 && url.find(":" + std::to_string(refusedPort_) + "/") != std::string::npos;
  }

 private:
  quint16 refusedPort_ = 0;
};

// --- The real control --------------------------------------------------------------

class WebEngineHarness : public Harness {
 public:
  WebEngineHarness() : profile_(std::make_unique<QWebEngineProfile>()) { main_ = NewControl(); }
  ~WebEngineHarness() override {
    controls_.clear();  // every page goes before its profile
    containers_.clear();
    profile_.reset();
  }
  const char* Name() const override { return "webengine"; }
  BrowserControl& Control() override { return *main_; }
  BrowserControl* NewControl() override {
    auto container = std::make_unique<QWidget>();
    container->resize(kSize, kSize);
    auto control = std::make_unique<qt::WebEngineControl>(profile_.get(), container.get());
    // Placed as the view places it: 2 pixels beyond every side.
    control->SetBounds(-2, -2, kSize + 4, kSize + 4);
    container->show();
    BrowserControl* raw = control.get();
    controls_.push_back(std::move(control));
    containers_.push_back(std::move(container));
    return raw;
  }
  bool Settle(BrowserControl&, const std::function<bool()>& done) override {
    QDeadlineTimer deadline(20000);
    while (!done()) {
      if (deadline.hasExpired()) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      QThread::msleep(2);
    }
    return true;
  }
  // A page that has just loaded in a new view may not take input yet: the
  // click is repeated until the page has seen a press.
  void Click(BrowserControl& c, ToolRow row) override {
    const int before = PressesSeen(c);
    for (int attempt = 0; attempt < 100; ++attempt) {
      QWidget* proxy = Proxy(c);
      if (proxy) QTest::mouseClick(proxy, Qt::LeftButton, {}, Point(c, row));
      // The press reaches the page on its own path: give it a second.
      QDeadlineTimer patience(1000);
      do {
        const int seen = PressesSeen(c);
        if (seen < 0 || seen > before) return;  // seen < 0: the page is gone (closed by the click)
      } while (!patience.hasExpired());
    }
  }
  void Hover(BrowserControl& c, ToolRow row) override {
    QWidget* proxy = Proxy(c);
    if (!proxy) return;
    // Two moves: the engine reports a hover once the pointer moves inside.
    QTest::mouseMove(proxy, Point(c, row) - QPoint(5, 0));
    QTest::mouseMove(proxy, Point(c, row));
  }
  void DropControl(BrowserControl* c) override {
    auto it = std::find_if(controls_.begin(), controls_.end(), [c](const auto& p) { return p.get() == c; });
    if (it != controls_.end()) controls_.erase(it);
  }
  // Where a row of the tool page shows inside the control's widget.
  static QPoint Point(BrowserControl&, ToolRow row) { return QPoint(100, static_cast<int>(row)); }
  static QWidget* Proxy(BrowserControl& c) {
    auto* control = dynamic_cast<qt::WebEngineControl*>(&c);
    return control && control->view() ? control->view()->focusProxy() : nullptr;
  }
  static constexpr int kSize = 400;

  // Presses the page's document has seen (counted from the first call on), or
  // -1 when the page does not answer.
  int PressesSeen(BrowserControl& c) {
    auto* control = dynamic_cast<qt::WebEngineControl*>(&c);
    if (!control || !control->page()) return -1;
    std::optional<int> answer;
    control->page()->runJavaScript(
        QStringLiteral("if (!window.contractPresses) { window.contractPresses = {n: 0};"
                       " document.addEventListener('mousedown', function() { window.contractPresses.n++; }, true); }"
                       " window.contractPresses.n"),
        QWebEngineScript::ApplicationWorld, [&answer](const QVariant& v) { answer = v.isValid() ? v.toInt() : -1; });
    QDeadlineTimer deadline(2000);
    Settle(c, [&] { return answer.has_value() || deadline.hasExpired(); });
    return answer.value_or(-1);
  }

 private:
  std::unique_ptr<QWebEngineProfile> profile_;
  std::vector<std::unique_ptr<qt::WebEngineControl>> controls_;
  std::vector<std::unique_ptr<QWidget>> containers_;
  BrowserControl* main_ = nullptr;
};

// --- The fake control, scripted to play the same pages ---------------------------------

class FakeHarness : public Harness {
 public:
  FakeHarness() { main_ = NewControl(); }
  const char* Name() const override { return "fake"; }
  BrowserControl& Control() override { return *main_; }
  BrowserControl* NewControl() override {
    controls_.push_back(std::make_unique<fakes::FakeBrowserControl>());
    controls_.back()->SetBounds(-2, -2, 404, 404);
    return controls_.back().get();
  }
  bool Settle(BrowserControl& c, const std::function<bool()>& done) override {
    Play(Fake(c));
    return done();
  }
  void Click(BrowserControl& c, ToolRow row) override {
    fakes::FakeBrowserControl& f = Fake(c);
    f.Press(platform::MouseButton::Left, 100 + f.bounds.x, static_cast<int>(row) + f.bounds.y);
    const std::string location = f.LocationURL();
    switch (row) {
      case ToolRow::OpenWindow: {
        const QString target = QUrlQuery(QUrl(QString::fromStdString(location)))
                                   .queryItemValue(QStringLiteral("target"), QUrl::FullyDecoded);
        const std::string url = QUrl(QString::fromStdString(location)).resolved(QUrl(target)).toString().toStdString();
        // As OpenPopup, but the new page is played with its served title.
        BrowserEvents::NewWindowRequest request;
        request.openerUrl = location;
        request.targetUrl = url;
        bool cancel = true;
        if (f.events()) f.events()->NewWindow2(request, cancel);
        auto* popup = cancel ? nullptr : dynamic_cast<fakes::FakeBrowserControl*>(request.newControl);
        if (popup) {
          popup->navigations.push_back({url, {}});
          Play(*popup);
        }
        break;
      }
      case ToolRow::Fragment: {
        const std::string url = location.substr(0, location.find('#')) + "#frag";
        if (!f.RaiseBeforeNavigate(url)) {
          f.Commit(url);
          f.events()->CommandStateChange(platform::kCommandNavigateBack, f.CanGoBack());
          f.events()->CommandStateChange(platform::kCommandNavigateForward, f.CanGoForward());
          f.Complete(url);
        }
        break;
      }
      case ToolRow::Link:
        f.Navigate(server.Url("/page?title=Linked"), {});
        break;
      case ToolRow::Retitle:
        f.Title("Second");
        break;
      case ToolRow::Close: {
        bool cancel = false;
        if (f.events()) f.events()->WindowClosing(false, cancel);
        if (!cancel) f.DestroyByScript();
        break;
      }
    }
  }
  void Hover(BrowserControl& c, ToolRow row) override {
    if (row == ToolRow::Link) Fake(c).StatusText(server.Url("/page?title=Linked"));
  }
  bool GoBack(BrowserControl& c) override { return Move(c, -1); }
  bool GoForward(BrowserControl& c) override { return Move(c, +1); }
  void Stop(BrowserControl& c) override {
    fakes::FakeBrowserControl& f = Fake(c);
    f.Stop();
    if (f.Busy()) {
      f.SetBusy(false);
      f.Progress(-1, 10000);
    }
  }
  void DropControl(BrowserControl* c) override {
    auto it = std::find_if(controls_.begin(), controls_.end(), [c](const auto& p) { return p.get() == c; });
    if (it != controls_.end()) controls_.erase(it);
  }

 private:
  static fakes::FakeBrowserControl& Fake(BrowserControl& c) { return dynamic_cast<fakes::FakeBrowserControl&>(c); }

  static bool Unloadable(const std::string& url) {
    return url.empty() || url.size() > 2 * 1024 * 1024 ||
           std::any_of(url.begin(), url.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x20; });
  }

  // What the served page would do in the real control.
  void Play(fakes::FakeBrowserControl& f) {
    while (!f.navigations.empty()) {
      const std::string url = f.navigations.front().url;
      f.navigations.erase(f.navigations.begin());
      const QUrl u(QString::fromStdString(url));
      if (Unloadable(url) || IsRefusedUrl(url)) {
        f.LoadFailing(url);
      } else if (u.path() == QLatin1String("/slow")) {
        if (!f.RaiseBeforeNavigate(url)) {
          f.SetBusy(true);
          f.Progress(0, 10000);
        }
      } else {
        std::string title;
        if (u.path() == QLatin1String("/page")) title = QUrlQuery(u).queryItemValue(QStringLiteral("title")).toStdString();
        if (u.path() == QLatin1String("/tools")) title = "Tools";
        if (u.path() == QLatin1String("/output")) {
          title = "Output";
          f.SetDocumentHtml(kOutputPage);
          f.SetLinks({{server.Url("/page?title=One"), "One link"}, {"mailto:x@example.com", "Mail"}});
          f.SetImages({server.Url("/pic.gif")});
          f.SetTextFields({{"user", "alice", false}, {"pass", "", true}, {"mail", "a@b.c", false}});
        }
        f.SetProtocol("HyperText Transfer Protocol");
        f.Load(url, {}, false, title);
      }
    }
    f.AnswerQueries();
  }

  // A history move: the fake moves its index; the page's events are played
  // as the engine raises them for a navigation.
  bool Move(BrowserControl& c, int step) {
    fakes::FakeBrowserControl& f = Fake(c);
    if (!(step < 0 ? f.GoBack() : f.GoForward())) return false;
    const platform::HistoryList history = f.History();
    const std::string url = history.entries[history.currentIndex].url;
    if (f.RaiseBeforeNavigate(url)) return true;
    f.SetLocation(url);
    f.events()->NavigateComplete2(url, {});
    f.events()->CommandStateChange(platform::kCommandNavigateBack, f.CanGoBack());
    f.events()->CommandStateChange(platform::kCommandNavigateForward, f.CanGoForward());
    const QUrl u(QString::fromStdString(url));
    f.Title(QUrlQuery(u).queryItemValue(QStringLiteral("title")).toStdString());
    f.Progress(-1, 10000);
    f.Complete(url);
    return true;
  }

  std::vector<std::unique_ptr<fakes::FakeBrowserControl>> controls_;
  BrowserControl* main_ = nullptr;
};

}  // namespace tavi::contract
