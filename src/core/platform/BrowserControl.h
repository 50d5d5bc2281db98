#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The web browser control that renders one browser window's pages, and the
// events it raises. The core never renders anything: a view drives one
// BrowserControl and receives its BrowserEvents as plain calls with neutral
// values. Every text is UTF-8.
//
// Threading: every operation is called, and every event and callback is
// delivered, on the user-interface thread. Events are raised synchronously
// from inside the control's own processing; an event handler may call back
// into the control (Stop, Navigate, LocationURL ...).

namespace tavi::platform {

class BrowserEvents;

// Identity of the document (top-level page or frame) an event is about.
// `id` 0 is always the window's top-level document; frames carry other ids
// that stay the same for the life of the frame's document. An engine that only
// reports top-level documents raises events with id 0 only.
struct FrameRef {
  static constexpr uint64_t kTopLevel = 0;
  uint64_t id = kTopLevel;
  std::string name;  // the frame's name (target name); empty for the top level
  bool IsTopLevel() const { return id == kTopLevel; }
  bool operator==(const FrameRef& other) const { return id == other.id; }
};

// Extra arguments of Navigate.
struct NavigateOptions {
  int flags = 0;                          // the caller's navigation flags, passed through
  std::string targetFrame;                // empty: the top-level document
  std::optional<std::string> postData;    // present: a POST with this body
  std::string headers;                    // extra request headers, "Name: value\r\n" lines
  bool operator==(const NavigateOptions&) const = default;
};

// One entry of the session history.
struct HistoryEntry {
  std::string title;
  std::string url;
  bool operator==(const HistoryEntry&) const = default;
};

// The control's session history: entries from oldest to newest and the index
// of the current one (-1 when there is no entry yet).
struct HistoryList {
  std::vector<HistoryEntry> entries;
  int currentIndex = -1;
};

// The document element found at a point of the page.
struct ElementInfo {
  std::string tagName;   // upper case, as the document model names it ("A", "IMG", "BODY")
  std::string linkHref;  // the address of the link the element is (or is inside), else empty
};

// Scroll state of the page's body.
struct ScrollPosition {
  int x = 0;
  int y = 0;
  int maxX = 0;  // largest x the page can scroll to
  int maxY = 0;  // largest y the page can scroll to
};

// A link of the document: its absolute address and its visible text.
struct LinkInfo {
  std::string href;
  std::string text;
  bool operator==(const LinkInfo&) const = default;
};

// A text field of the document: an input element that takes a line of text
// (no type, or "text", "search", "email", "url", "tel", "number" or
// "password"). Hidden inputs, text areas and other kinds are not text fields.
struct TextFieldInfo {
  std::string name;   // its name attribute ("" when it has none)
  std::string value;
  bool password = false;
  bool operator==(const TextFieldInfo&) const = default;
};

// A value for the text field at the same position of the document's text
// fields, set only when that field still has `name`; nothing leaves it.
struct TextFieldValue {
  std::string name;
  std::optional<std::string> value;
  bool operator==(const TextFieldValue&) const = default;
};

// How SavePage writes a page.
enum class PageSaveFormat {
  CompleteHtml,       // the HTML file and a "<name>_files" folder beside it with its resources
  SingleFileArchive,  // one MHTML file
  HtmlOnly,           // the HTML file alone
};

// Buttons reported by MousePress (Back and Forward: the mouse's extra buttons).
enum class MouseButton { Left, Right, Middle, Back, Forward };

// The clipboard commands of a page.
enum class EditAction { Copy, Cut, Paste, SelectAll };

// How FindText searches.
struct FindOptions {
  bool backward = false;
  bool matchCase = false;
  bool operator==(const FindOptions&) const = default;
};

// What a search found: the number of matches in the page and which of them
// is now selected (1-based; 0 when none is).
struct FindResult {
  int matches = 0;
  int activeMatch = 0;
  bool operator==(const FindResult&) const = default;
};

// What the engine can tell about the page shown.
struct PageProperties {
  std::string title;
  std::string url;
  std::string protocol;      // as QueryDocumentProtocol describes it
  std::string mimeType;      // "text/html"
  std::string encoding;      // the document's character set ("UTF-8")
  int64_t size = -1;         // bytes of the document as received; -1 unknown
  std::string lastModified;  // the document's modification date as the page reports it; empty unknown
  bool operator==(const PageProperties&) const = default;
};

// Keys reported by KeyPress: those the shell's keyboard routing looks at.
enum class PageKey { Enter, Tab, Escape, Other };

// Values of CommandStateChange's `command`.
inline constexpr int kCommandUpdateAll = -1;   // CSC_UPDATECOMMANDS
inline constexpr int kCommandNavigateForward = 1;  // CSC_NAVIGATEFORWARD
inline constexpr int kCommandNavigateBack = 2;     // CSC_NAVIGATEBACK

// Address of the control's own page for a navigation that was cancelled in a
// window that had no page of its own (see BrowserEvents::BeforeNavigate2).
inline constexpr const char* kNavigationCanceledUrl = "about:NavigationCanceled";

class BrowserControl {
 public:
  virtual ~BrowserControl() = default;

  // The receiver of this control's events; nullptr detaches it. Events raised
  // while no receiver is attached are dropped (a NewWindow2 with nobody to
  // answer is refused, a BeforeNavigate2 goes ahead).
  virtual void SetEvents(BrowserEvents* events) = 0;

  // --- Navigation -------------------------------------------------------
  // Starts a navigation to `url` (any scheme the engine knows; an address the
  // engine cannot parse is still attempted and ends as a failed navigation).
  // A POST is made when options.postData is present. No event is raised from
  // inside this call (nor from GoBack, GoForward, GoHome, the refreshes or
  // Stop): the navigation's events, starting with BeforeNavigate2 of the
  // top-level document, follow from the event loop after the caller returns.
  // A new navigation supersedes one that has not committed yet.
  virtual void Navigate(const std::string& url, const NavigateOptions& options) = 0;
  // Moves one step back (forward) in the session history. Returns false, and
  // does nothing, when there is no entry in that direction or the engine
  // refuses; a history move raises the same events as a navigation.
  virtual bool GoBack() = 0;
  virtual bool GoForward() = 0;
  // Navigates to the browser's home page.
  virtual void GoHome() = 0;
  // Reloads the page (may use the cache).
  virtual void Refresh() = 0;
  // Reloads the page and everything in it from the network, bypassing the
  // cache (Refresh2 with REFRESH_COMPLETELY).
  virtual void RefreshCompletely() = 0;
  // Stops the current navigation and any loading. Nothing happens without one.
  virtual void Stop() = 0;

  // --- Properties -------------------------------------------------------
  // Address of the document shown (committed) in the top level; empty before
  // the first NavigateComplete2 of the top-level document. After a cancelled
  // navigation that landed on the cancel page it is kNavigationCanceledUrl.
  virtual std::string LocationURL() const = 0;
  // Title of that document, or its address when it has no title.
  virtual std::string LocationName() const = 0;
  // True while a navigation or a download of the page is in progress.
  virtual bool Busy() const = 0;
  virtual bool CanGoBack() const = 0;
  virtual bool CanGoForward() const = 0;
  // The session history, for the back/forward drop-down lists.
  virtual HistoryList History() const = 0;

  // --- Presentation -----------------------------------------------------
  // Text size of the page: 0 smallest, 1 small, 2 medium, 3 large, 4 largest
  // (values outside 0..4 are clamped).
  virtual void SetTextSize(int level) = 0;
  virtual int TextSize() const = 0;
  // Zoom of the whole page in percent (100 = normal; the engine clamps).
  virtual void SetZoomPercent(int percent) = 0;
  virtual int ZoomPercent() const = 0;
  // Where the control's window sits inside the view, in view client
  // coordinates (it may start at negative positions to hide its border).
  virtual void SetBounds(int x, int y, int width, int height) = 0;
  // What pages may load and run (the view's download-control bits, see the
  // download-control flags of the view). Pages loaded after the next refresh
  // or navigation follow them.
  virtual void SetDownloadControl(uint32_t flags) = 0;

  // --- Queries into the page ----------------------------------------------
  // Each query answers later, on the user-interface thread, exactly once,
  // unless the control is destroyed first (then never). The answer describes
  // the top-level document at the time it is taken; std::nullopt means there
  // was no document (or no body) to ask.

  // The element at a point given in view client coordinates.
  virtual void QueryElementAtPoint(int x, int y,
                                   std::function<void(std::optional<ElementInfo>)> done) = 0;
  // The document's protocol description as the document model names it:
  // "HyperText Transfer Protocol with Privacy" for a page received over a
  // secure (TLS) connection whose certificate was accepted,
  // "HyperText Transfer Protocol" for plain HTTP, "File Protocol" for local
  // files; other schemes give their own description.
  virtual void QueryDocumentProtocol(std::function<void(std::optional<std::string>)> done) = 0;
  // The body's background colour attribute as written in the page ("#rrggbb",
  // a colour name, or empty when the page sets none).
  virtual void QueryBodyBackground(std::function<void(std::optional<std::string>)> done) = 0;
  // The body's scroll position.
  virtual void QueryScrollPosition(std::function<void(std::optional<ScrollPosition>)> done) = 0;
  // The document as the engine holds it now, serialized as HTML.
  virtual void QueryDocumentHtml(std::function<void(std::optional<std::string>)> done) = 0;
  // The absolute addresses of the document's images (its images collection),
  // in document order; images without an address are left out.
  virtual void QueryImageAddresses(std::function<void(std::optional<std::vector<std::string>>)> done) = 0;
  // The document's links (its links collection: a and area elements with an
  // href) in document order, each with its absolute address and its visible
  // text as the document renders it.
  virtual void QueryLinks(std::function<void(std::optional<std::vector<LinkInfo>>)> done) = 0;
  // The document's text fields (see TextFieldInfo) in document order.
  virtual void QueryTextFields(std::function<void(std::optional<std::vector<TextFieldInfo>>)> done) = 0;

  // --- Changes to the page ----------------------------------------------
  // Each does nothing when there is no document or body.
  // Clears the body's background image and sets its background colour to
  // `colour` (a CSS/HTML colour text such as "#FFFFFF").
  virtual void SetBodyBackground(const std::string& colour) = 0;
  // Sets the body's scroll attribute ("yes", "no", "auto"): "yes" makes the
  // page always show its scroll bars.
  virtual void SetBodyScroll(const std::string& value) = 0;
  // Scrolls the body by a number of pixels.
  virtual void ScrollBy(int dx, int dy) = 0;
  // Sets the document's text fields: entry i goes to the i-th text field
  // when that field's name is the entry's name and the entry has a value.
  // Password fields are never set. Fields past the entries stay as they are.
  virtual void SetTextFieldValues(const std::vector<TextFieldValue>& values) = 0;

  // --- Page commands ------------------------------------------------------
  // Runs a clipboard command on the page (on its focused field or its
  // selection); nothing happens when the command is not possible now.
  virtual void RunEditAction(EditAction action) = 0;
  // Whether the command is possible now (Copy and Cut need a selection, Paste
  // an editable field and something to paste; Select All always is while a
  // document is shown).
  virtual bool CanRunEditAction(EditAction action) const = 0;
  // Searches the page for `text` from the current match on and selects the
  // next (previous) one, wrapping around; the same text again moves on.
  // `done` answers later, exactly once unless the control is destroyed
  // first. An empty text clears the search and its highlighting.
  virtual void FindText(const std::string& text, const FindOptions& options, std::function<void(FindResult)> done) = 0;
  // The character set pages are decoded with when they declare none
  // ("iso-8859-1", "big5", "shift_jis", ...; empty: the engine's default).
  // It applies from the next load of the page.
  virtual void SetTextEncoding(const std::string& charset) = 0;
  // The page's properties, answered like the queries above.
  virtual void QueryPageProperties(std::function<void(std::optional<PageProperties>)> done) = 0;

  // --- Saving -----------------------------------------------------------------
  // Writes the page shown to `path` (replacing a file there) in `format`.
  // `done` answers later, on the user-interface thread, exactly once unless
  // the control is destroyed first: true when the file was written, false
  // when there is no document or the engine could not write it.
  virtual void SavePage(const std::string& path, PageSaveFormat format, std::function<void(bool)> done) = 0;
};

// Events of a BrowserControl, raised in the order the control produces them.
//
// The order for one top-level navigation that loads a page:
//   BeforeNavigate2(top)                  -- cancel here ends it (see below)
//   ProgressChange / StatusTextChange     -- any number, any time while busy
//   NavigateComplete2(top)                -- the new address is committed;
//                                            LocationURL now returns it
//   CommandStateChange(back), CommandStateChange(forward)
//   TitleChange                           -- once the page has a title (the
//                                            address when it has none)
//   for each frame: BeforeNavigate2(frame), NavigateComplete2(frame),
//                   DocumentComplete(frame)
//   ProgressChange(-1, max)               -- the load ended
//   DocumentComplete(top)                 -- last event of the load
// A navigation that fails (unknown host, refused connection) still commits:
// the control shows its error page for that address, LocationURL is the
// failed address, and NavigateComplete2, ProgressChange(-1, max) and
// DocumentComplete follow as for a loaded page. A jump to a fragment of the
// current page raises BeforeNavigate2, NavigateComplete2 and DocumentComplete
// without progress.
class BrowserEvents {
 public:
  virtual ~BrowserEvents() = default;

  // A navigation of the top-level document or of a frame is about to start
  // (a link, a form, a script, Navigate, a history move, a reload).
  // `hasPostData`: the request carries a body that is not empty.
  // Setting `cancel` to true stops the navigation before any request is made:
  // no further event of it is raised, and the document shown stays as it
  // was; except that when the top-level navigation of a control that has not
  // yet committed any document of its own (a new window's first address) is
  // cancelled, the control lands on its cancel page: LocationURL becomes
  // kNavigationCanceledUrl (the old control used "...navcancl.htm#" followed
  // by the cancelled address, which receivers must accept as well) and it
  // raises NavigateComplete2(top, that address) followed by
  // DocumentComplete(top, that address).
  virtual void BeforeNavigate2(const std::string& url, const FrameRef& frame, bool hasPostData,
                               bool& cancel) = 0;

  // The page asks for a new window (window.open, a link with a target that
  // names no existing window). `request` says what is known; the receiver
  // either leaves `cancel` true (the default it is called with) to refuse
  // -- no window appears and the script sees a closed window -- or sets
  // `request.newControl` to a control of its own and `cancel` to false. The
  // new page is then loaded into that control, which raises the events of
  // its first navigation (starting with its own BeforeNavigate2) to its own
  // receiver; script of the opener keeps a handle to it. A `newControl` left
  // null refuses the request whatever `cancel` says.
  struct NewWindowRequest {
    std::string openerUrl;        // LocationURL of the page that asks
    std::string targetUrl;        // the address asked for when the engine knows it, else empty
    bool userInitiated = false;   // the engine saw a user gesture (informative only)
    BrowserControl* newControl = nullptr;  // out: the control that receives the page
  };
  virtual void NewWindow2(NewWindowRequest& request, bool& cancel) = 0;

  // The document of `frame` has been committed at `url` (the new address is
  // now the document's; for the top level, LocationURL returns it).
  virtual void NavigateComplete2(const std::string& url, const FrameRef& frame) = 0;

  // The document of `frame` has finished loading (DocumentComplete of the
  // top-level frame is the end of a load; frames complete before it).
  virtual void DocumentComplete(const std::string& url, const FrameRef& frame) = 0;

  // The top-level document's title changed (or the address when it has no
  // title).
  virtual void TitleChange(const std::string& title) = 0;

  // Text the control wants in the status bar: the address under the mouse,
  // its own progress messages, or text a script set. Empty clears it.
  virtual void StatusTextChange(const std::string& text) = 0;

  // Loading progress: `progress` of `progressMax`. While loading the control
  // raises values 0..progressMax with progressMax >= 100; when the load ends
  // it raises progress -1 (before the top-level DocumentComplete). The
  // receiver must accept any pair, including a zero or negative maximum.
  virtual void ProgressChange(int progress, int progressMax) = 0;

  // The enabled state of a command changed: kCommandNavigateBack or
  // kCommandNavigateForward with whether that history move is possible now;
  // kCommandUpdateAll asks the receiver to refresh every command's state.
  virtual void CommandStateChange(int command, bool enabled) = 0;

  // A script asked to close the window (window.close). Setting `cancel`
  // keeps the window; the old control ignored the answer, and so may the
  // receiver. `isChildWindow`: the page is in a frame.
  virtual void WindowClosing(bool isChildWindow, bool& cancel) = 0;

  // The control's window has been destroyed by the page (a script closed it
  // and the control went ahead). No further event follows; the receiver
  // should close its window.
  virtual void ControlDestroyed() = 0;

  // A mouse button went down inside the page, at a point in view client
  // coordinates. Raised before the page handles the press, so a navigation
  // or a NewWindow2 caused by it comes after this event.
  virtual void MousePress(MouseButton button, int x, int y) = 0;

  // A key went down while the page has the keyboard focus, before the page
  // handles it (so a navigation it causes comes after this event).
  virtual void KeyPress(PageKey /*key*/, bool /*ctrl*/) {}
};

}  // namespace tavi::platform
