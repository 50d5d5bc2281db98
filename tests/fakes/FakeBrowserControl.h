#pragma once
#include <cstdint>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/BrowserControl.h"

namespace tavi::fakes {

// A browser control driven by the test. Operations are recorded (Navigate
// never raises an event by itself, as the real control's events come later
// from the event loop); scripted page behaviour raises the events in the
// control's order: call Load() (or the single steps) to play a navigation.
// Queries into the page wait until AnswerQueries().
class FakeBrowserControl : public platform::BrowserControl {
 public:
  struct NavigateCall {
    std::string url;
    platform::NavigateOptions options;
  };
  struct Frame {
    platform::FrameRef ref;
    std::string url;
  };

  // --- BrowserControl ---------------------------------------------------------
  void SetEvents(platform::BrowserEvents* events) override { events_ = events; }
  void Navigate(const std::string& url, const platform::NavigateOptions& options) override {
    navigations.push_back({url, options});
  }
  bool GoBack() override {
    ++goBackCalls;
    if (historyIndex_ <= 0) return false;
    --historyIndex_;
    return true;
  }
  bool GoForward() override {
    ++goForwardCalls;
    if (historyIndex_ + 1 >= static_cast<int>(history_.size())) return false;
    ++historyIndex_;
    return true;
  }
  void GoHome() override { ++goHomeCalls; }
  void Refresh() override { ++refreshCalls; }
  void RefreshCompletely() override { ++refreshCompletelyCalls; }
  void Stop() override { ++stopCalls; }
  std::string LocationURL() const override { return location_; }
  std::string LocationName() const override { return title_.empty() ? location_ : title_; }
  bool Busy() const override { return busy_; }
  bool CanGoBack() const override { return historyIndex_ > 0; }
  bool CanGoForward() const override { return historyIndex_ + 1 < static_cast<int>(history_.size()); }
  platform::HistoryList History() const override { return {history_, historyIndex_}; }
  void SetTextSize(int level) override { textSize_ = level < 0 ? 0 : level > 4 ? 4 : level; }
  int TextSize() const override { return textSize_; }
  void SetZoomPercent(int percent) override { zoom_ = percent; }
  int ZoomPercent() const override { return zoom_; }
  void SetBounds(int x, int y, int width, int height) override { bounds = {x, y, width, height}; ++setBoundsCalls; }
  void SetDownloadControl(uint32_t flags) override { downloadControl = flags; }
  void QueryElementAtPoint(int x, int y, std::function<void(std::optional<platform::ElementInfo>)> done) override {
    queriedPoints.emplace_back(x, y);
    pending_.push_back([this, done = std::move(done)] { done(element_); });
  }
  void QueryDocumentProtocol(std::function<void(std::optional<std::string>)> done) override {
    ++protocolQueries;
    pending_.push_back([this, done = std::move(done)] { done(protocol_); });
  }
  void QueryBodyBackground(std::function<void(std::optional<std::string>)> done) override {
    pending_.push_back([this, done = std::move(done)] { done(bodyBackground); });
  }
  void QueryScrollPosition(std::function<void(std::optional<platform::ScrollPosition>)> done) override {
    pending_.push_back([this, done = std::move(done)] { done(scroll_); });
  }
  void SetBodyBackground(const std::string& colour) override {
    if (hasDocument_) bodyBackground = colour;
  }
  void SetBodyScroll(const std::string& value) override {
    if (hasDocument_) bodyScroll = value;
  }
  void ScrollBy(int dx, int dy) override {
    if (scroll_) { scroll_->x += dx; scroll_->y += dy; }
  }
  void QueryDocumentHtml(std::function<void(std::optional<std::string>)> done) override {
    pending_.push_back([this, done = std::move(done)] { done(Answer(documentHtml_)); });
  }
  void QueryImageAddresses(std::function<void(std::optional<std::vector<std::string>>)> done) override {
    pending_.push_back([this, done = std::move(done)] { done(Answer(images_)); });
  }
  void QueryLinks(std::function<void(std::optional<std::vector<platform::LinkInfo>>)> done) override {
    pending_.push_back([this, done = std::move(done)] { done(Answer(links_)); });
  }
  void QueryTextFields(std::function<void(std::optional<std::vector<platform::TextFieldInfo>>)> done) override {
    pending_.push_back([this, done = std::move(done)] { done(Answer(textFields_)); });
  }
  // Applied at once, as the page's script would.
  void SetTextFieldValues(const std::vector<platform::TextFieldValue>& values) override {
    textFieldWrites.push_back(values);
    if (!hasDocument_) return;
    for (size_t i = 0; i < values.size() && i < textFields_.size(); ++i) {
      platform::TextFieldInfo& field = textFields_[i];
      if (field.password || field.name != values[i].name || !values[i].value) continue;
      field.value = *values[i].value;
    }
  }
  // Clipboard commands are recorded; those in `editEnabled` are possible.
  void RunEditAction(platform::EditAction action) override { editActions.push_back(action); }
  bool CanRunEditAction(platform::EditAction action) const override {
    for (platform::EditAction a : editEnabled)
      if (a == action) return hasDocument_;
    return false;
  }
  // Searches the document's HTML for the text (no markup awareness): the
  // number of occurrences, case-folded unless asked to match case.
  void FindText(const std::string& text, const platform::FindOptions& options,
                std::function<void(platform::FindResult)> done) override {
    finds.push_back({text, options});
    pending_.push_back([this, text, options, done = std::move(done)] {
      platform::FindResult r;
      if (hasDocument_ && !text.empty()) {
        auto fold = [&](std::string s) {
          if (!options.matchCase)
            for (char& c : s) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
          return s;
        };
        const std::string hay = fold(documentHtml_), needle = fold(text);
        for (size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + needle.size()))
          ++r.matches;
        r.activeMatch = r.matches > 0 ? 1 : 0;
      }
      done(r);
    });
  }
  void SetTextEncoding(const std::string& charset) override { textEncoding = charset; }
  void QueryPageProperties(std::function<void(std::optional<platform::PageProperties>)> done) override {
    pending_.push_back([this, done = std::move(done)] {
      if (!hasDocument_) return done(std::nullopt);
      platform::PageProperties p = pageProperties;
      if (p.url.empty()) p.url = location_;
      if (p.title.empty()) p.title = title_;
      done(p);
    });
  }
  // Writes the document's HTML to the file when answered (nothing for the
  // other formats' extra parts); `saveFails` makes the engine fail.
  void SavePage(const std::string& path, platform::PageSaveFormat format, std::function<void(bool)> done) override {
    saves.push_back({path, format});
    pending_.push_back([this, path, done = std::move(done)] {
      if (!hasDocument_ || saveFails) return done(false);
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out << documentHtml_;
      done(static_cast<bool>(out.flush()));
    });
  }

  // --- Setters -------------------------------------------------------------------
  struct FindCall {
    std::string text;
    platform::FindOptions options;
  };
  void SetLocation(std::string url) { location_ = std::move(url); }
  void SetBusy(bool busy) { busy_ = busy; }
  void SetTitle(std::string title) { title_ = std::move(title); }
  // The protocol description the document reports (nullopt: no document).
  void SetProtocol(std::optional<std::string> protocol) { protocol_ = std::move(protocol); }
  void SetElementAtPoint(std::optional<platform::ElementInfo> element) { element_ = std::move(element); }
  void SetScroll(std::optional<platform::ScrollPosition> scroll) { scroll_ = scroll; }
  void SetHistory(std::vector<platform::HistoryEntry> entries, int index) {
    history_ = std::move(entries);
    historyIndex_ = index;
  }
  platform::BrowserEvents* events() const { return events_; }
  // What the document holds (answered only once a document is committed).
  void SetDocumentHtml(std::string html) { documentHtml_ = std::move(html); }
  void SetImages(std::vector<std::string> images) { images_ = std::move(images); }
  void SetLinks(std::vector<platform::LinkInfo> links) { links_ = std::move(links); }
  void SetTextFields(std::vector<platform::TextFieldInfo> fields) { textFields_ = std::move(fields); }
  const std::vector<platform::TextFieldInfo>& textFields() const { return textFields_; }

  // Answers the page queries made so far, in order (and those they cause).
  void AnswerQueries() {
    while (!pending_.empty()) {
      auto answer = std::move(pending_.front());
      pending_.erase(pending_.begin());
      answer();
    }
  }
  size_t PendingQueries() const { return pending_.size(); }
  // The control goes away: unanswered queries are dropped.
  void DropQueries() { pending_.clear(); }

  // --- Single events ---------------------------------------------------------------
  // BeforeNavigate2; true when the receiver cancelled. A cancelled top-level
  // navigation of a control without a document of its own lands on the
  // cancel page.
  bool RaiseBeforeNavigate(const std::string& url, platform::FrameRef frame = {}, bool hasPostData = false) {
    bool cancel = false;
    if (events_) events_->BeforeNavigate2(url, frame, hasPostData, cancel);
    if (cancel && frame.IsTopLevel() && !committed_) LandOnCancelPage();
    return cancel;
  }
  void Commit(const std::string& url, platform::FrameRef frame = {}) {
    if (frame.IsTopLevel()) {
      location_ = url;
      committed_ = true;
      hasDocument_ = true;
      if (historyIndex_ + 1 < static_cast<int>(history_.size())) history_.resize(historyIndex_ + 1);
      history_.push_back({url, url});
      historyIndex_ = static_cast<int>(history_.size()) - 1;
    }
    if (events_) events_->NavigateComplete2(url, frame);
  }
  void Complete(const std::string& url, platform::FrameRef frame = {}) {
    if (events_) events_->DocumentComplete(url, frame);
  }
  void Progress(int progress, int max) {
    if (events_) events_->ProgressChange(progress, max);
  }
  void Title(const std::string& title) {
    title_ = title;
    if (events_) events_->TitleChange(title);
  }
  void StatusText(const std::string& text) {
    if (events_) events_->StatusTextChange(text);
  }
  void Press(platform::MouseButton button, int x, int y) {
    if (events_) events_->MousePress(button, x, y);
  }
  void DestroyByScript() {
    DropQueries();
    if (events_) events_->ControlDestroyed();
  }

  // --- Scripted navigations ----------------------------------------------------------
  // A whole top-level load in the control's order: BeforeNavigate2 (a cancel
  // ends it), progress, NavigateComplete2, command states, title, the frames
  // (each BeforeNavigate2, NavigateComplete2, DocumentComplete), progress -1,
  // DocumentComplete. Returns false when the navigation was cancelled.
  bool Load(const std::string& url, const std::vector<Frame>& frames = {}, bool hasPostData = false,
            const std::string& title = {}) {
    if (RaiseBeforeNavigate(url, {}, hasPostData)) return false;
    busy_ = true;
    Progress(0, 10000);
    Commit(url);
    if (events_) {
      events_->CommandStateChange(platform::kCommandNavigateBack, CanGoBack());
      events_->CommandStateChange(platform::kCommandNavigateForward, CanGoForward());
    }
    Title(title.empty() ? url : title);
    Progress(5000, 10000);
    for (const Frame& f : frames) {
      if (RaiseBeforeNavigate(f.url, f.ref)) continue;
      Commit(f.url, f.ref);
      Complete(f.url, f.ref);
    }
    Progress(10000, 10000);
    busy_ = false;
    Progress(-1, 10000);
    Complete(url);
    return true;
  }
  // Plays the navigations asked for with Navigate(), oldest first.
  void LoadRequested() {
    while (!navigations.empty()) {
      const std::string url = navigations.front().url;
      const bool post = navigations.front().options.postData.has_value() && !navigations.front().options.postData->empty();
      navigations.erase(navigations.begin());
      Load(url, {}, post);
    }
  }
  // A navigation that fails: the control shows its error page for the address.
  bool LoadFailing(const std::string& url) {
    if (RaiseBeforeNavigate(url)) return false;
    busy_ = true;
    Commit(url);
    Title(url);
    busy_ = false;
    Progress(-1, 10000);
    Complete(url);
    return true;
  }
  // The page asks for a new window; when the receiver hands back a fake
  // control, that control loads `url` (unless empty). Returns the control
  // that received the page, or nullptr when the request was refused.
  FakeBrowserControl* OpenPopup(const std::string& url) {
    platform::BrowserEvents::NewWindowRequest request;
    request.openerUrl = location_;
    request.targetUrl = url;
    bool cancel = true;
    if (events_) events_->NewWindow2(request, cancel);
    if (cancel || request.newControl == nullptr) return nullptr;
    auto* popup = dynamic_cast<FakeBrowserControl*>(request.newControl);
    if (popup && !url.empty()) popup->Load(url);
    return popup;
  }

  // --- Recorded operations -------------------------------------------------------------
  std::vector<NavigateCall> navigations;
  int goBackCalls = 0, goForwardCalls = 0, goHomeCalls = 0;
  int refreshCalls = 0, refreshCompletelyCalls = 0, stopCalls = 0;
  int protocolQueries = 0;
  int setBoundsCalls = 0;
  struct Bounds { int x = 0, y = 0, width = 0, height = 0; } bounds;
  std::vector<std::pair<int, int>> queriedPoints;
  uint32_t downloadControl = 0;
  std::optional<std::string> bodyBackground;
  std::optional<std::string> bodyScroll;
  struct SaveCall {
    std::string path;
    platform::PageSaveFormat format;
  };
  std::vector<SaveCall> saves;
  bool saveFails = false;
  std::vector<std::vector<platform::TextFieldValue>> textFieldWrites;
  std::vector<platform::EditAction> editActions;
  std::vector<platform::EditAction> editEnabled;
  std::vector<FindCall> finds;
  std::string textEncoding;
  platform::PageProperties pageProperties;

 private:
  void LandOnCancelPage() {
    const std::string page = platform::kNavigationCanceledUrl;
    location_ = page;
    committed_ = true;
    if (events_) events_->NavigateComplete2(page, {});
    if (events_) events_->DocumentComplete(page, {});
  }

  template <typename T>
  std::optional<T> Answer(const T& value) const {
    if (!hasDocument_) return std::nullopt;
    return value;
  }

  platform::BrowserEvents* events_ = nullptr;
  std::string location_;
  std::string title_;
  bool busy_ = false;
  bool committed_ = false;
  bool hasDocument_ = false;
  std::optional<std::string> protocol_;
  std::optional<platform::ElementInfo> element_;
  std::optional<platform::ScrollPosition> scroll_;
  std::vector<platform::HistoryEntry> history_;
  int historyIndex_ = -1;
  std::string documentHtml_;
  std::vector<std::string> images_;
  std::vector<platform::LinkInfo> links_;
  std::vector<platform::TextFieldInfo> textFields_;
  int textSize_ = 2;
  int zoom_ = 100;
  std::vector<std::function<void()>> pending_;
};

}  // namespace tavi::fakes
