#pragma once

// The filter commands of the main frame and of a browser window:
//  32818 "Add to &Popup Filter" (Ctrl+Q)  the active window's address joins the popup list
//  32816 the same from the tab menu, for the window of that tab
//  32820 "E&nable Popup Filter List"       toggles "EnablePop" (checked while on)
//  32819 "&Edit Filter List..."            the filter sheet
//  33038 "Enable Content Filter"           toggles "UseUrlFilter" and the request hook
//  33009 "Enable Auto Popup Filter(Current Window)" (Alt+P)  the window's own auto filter
// and AddFilters, the page's window.external.addFilter.

#include <functional>
#include <string>
#include <string_view>

#include "commands/CommandRouter.h"

namespace tavi::platform {
class BrowserControl;
class FrameUi;
}  // namespace tavi::platform
namespace tavi::settings {
struct Options;
}
namespace tavi::filter {

class FilterLists;
class FilterSheet;

// A browser window as the filter commands see it.
class FilterWindow {
 public:
  virtual ~FilterWindow() = default;
  // The page's location as its control reports it (empty before the first
  // commit), and the address the window was asked to show.
  virtual std::string Location() const = 0;
  virtual std::string CurrentAddress() const = 0;
  // The window's own auto popup filter.
  virtual bool AutoPopupFilter() const = 0;
  virtual void SetAutoPopupFilter(bool on) = 0;
  // A page that finished loading in the background counts as looked at.
  virtual void MarkSeen() = 0;
  // Marks the window as closing and closes it now: it is gone afterwards.
  virtual void CloseNow() = 0;
};

class AdListSubscriptions;

class FilterCommands : public commands::CommandTarget {
 public:
  // Numbered messages.
  static constexpr int kAddToPopupFilterQuestion = 133;  // "\r\nAre you really want to add this URL to Popup Filter?"
  static constexpr int kAddFiltersQuestion = 796;        // "Do you want to add these filters?"

  struct Deps {
    settings::Options& options;
    FilterLists& lists;
    platform::FrameUi& ui;
    // The language pack's text of a numbered message.
    std::function<std::string(int)> message;
    // The active browser window; null while no window is open.
    std::function<FilterWindow*()> activeWindow;
    // Sets the settings-changed flag (a save at the next idle time).
    std::function<void()> settingsChanged;
    // Installs (true) or removes (false) the content filter's request hook.
    std::function<void(bool)> switchContentFilter;
    // Shows the filter sheet modally; true when the user chose OK (the sheet
    // is then applied), false on Cancel.
    std::function<bool(FilterSheet&)> runFilterSheet;
    // The subscribed ad lists, shown on the sheet's "Ad Lists" page (none:
    // no such page), and who hears that they changed.
    AdListSubscriptions* adLists = nullptr;
    std::function<void()> adListsChanged;
  };
  static constexpr int kNotAListAddress = 2903;  // a row of "Ad Lists" that is no http(s) address
  static constexpr int kNotASite = 2905;         // a row of "Allowed Popups" that is no site

  explicit FilterCommands(Deps deps);

  // Registers the main-frame commands (32818, 32819, 32820, 33038).
  void RegisterWith(commands::CommandRouter& router);

  bool Execute(int id, const commands::CommandContext& context) override;
  commands::CommandState Query(int id) const override;

  // The window commands (32816 for the tab menu's window, 33009 for the
  // active view), for the window targets to forward. Querying 33009 is the
  // idle-time refresh of the active window's menu state: a page that finished
  // loading counts as looked at from then on.
  bool ExecuteForWindow(int id, FilterWindow& window);
  commands::CommandState QueryForWindow(int id, FilterWindow& window) const;

  // Asks whether to add the window's address (its location, or its current
  // address when that is empty) to the popup list; on Yes adds it unless it is
  // listed already, closes the window and requests a settings save. True when
  // the user said Yes.
  bool AddToPopupFilter(FilterWindow& window);

  // window.external.addFilter(text, kind): asks (OK/Cancel) with the text,
  // then appends each line of it (split at line feeds, kept as they are) to
  // the popup list (kind 1) or the content filter list (any other kind),
  // skipping lines already listed. Nothing else: the content filter's index
  // takes them at its next rebuild, the files at the next save. Returns how
  // many entries were added.
  std::size_t AddFilters(std::string_view text, int kind = 1);

  // Opens the filter sheet; on OK applies it, switches the request hook when
  // "UseUrlFilter" changed and requests a settings save.
  bool EditFilters();

  // Sets "UseUrlFilter" and installs or removes the request hook.
  void SetContentFilter(bool on);

 private:
  Deps d_;
};

}  // namespace tavi::filter
