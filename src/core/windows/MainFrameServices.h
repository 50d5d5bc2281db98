#pragma once
#include <cstdint>
#include <string>

namespace tavi::platform {
class BrowserControl;
}
namespace tavi::view {
class BrowserView;
}

namespace tavi::windows {

// What the windows need from the rest of the main frame: its bars, its lists
// and the program's texts. Parts that are not built yet answer with their
// neutral defaults.
class MainFrameServices {
 public:
  virtual ~MainFrameServices() = default;
  virtual bool IsMainWindowVisible() const = 0;
  // The address bar (only the text: PageVisited keeps the address).
  virtual void SetAddressText(const std::string& text) = 0;
  virtual void FocusAddressField() = 0;
  // The status bar.
  virtual void SetMessageText(const std::string& text) = 0;
  virtual void SetProgress(int percent) = 0;
  virtual void SetSecure(bool secure) = 0;
  virtual std::string GetString(int number) const = 0;
  // Starts a program or opens a file with the desktop's handler.
  virtual void StartProgram(const std::string& path) = 0;

  virtual bool PopupListMatch(const std::string& /*address*/) const { return false; }
  virtual bool AllowPopup(view::BrowserView& /*opener*/) { return true; }
  // The sites whose pages may open windows freely, and adding one.
  virtual bool PopupSiteAllowed(const std::string& /*pageAddress*/) const { return false; }
  virtual void AllowPopupsFrom(const std::string& /*site*/) {}
  virtual std::string DefaultSearchTemplate() const { return {}; }
  virtual bool AttachDownloadTool(platform::BrowserControl& /*control*/) { return false; }
  // The download-control flags a new window starts with.
  virtual uint32_t DefaultDownloadControl() const { return 0; }
  virtual void EnforceHomePageLock() {}
  virtual void UpdateAutoScrollTimer(int /*progress*/) {}
  virtual void StartAutoScrollIfDue() {}
  // A window was opened for `opener` (it takes the opener's auto-scroll switches).
  virtual void WindowOpenedFrom(uint64_t /*opener*/, uint64_t /*window*/) {}
  // The system-buttons bar asks its commands' states again.
  virtual void UpdateSystemButtons() {}
  // The active window shows `url` (a page of a window that is not private):
  // it is kept for address completion.
  virtual void PageVisited(const std::string& /*url*/) {}
  // A window's page got its title.
  virtual void PageTitled(const std::string& /*url*/, const std::string& /*title*/) {}
};

}  // namespace tavi::windows
