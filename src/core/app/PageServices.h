#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/PageDrop.h"
#include "commands/CommandRouter.h"
#include "view/ExternalObject.h"
#include "view/Gestures.h"
#include "view/PageRequests.h"

namespace tavi::settings {
class IniDocument;
struct Options;
}  // namespace tavi::settings

namespace tavi::app {

// The program's answers to what pages ask of it: script message boxes and
// script errors, the permission requests of sites, `window.external`, and the
// mouse gestures drawn over a page. The desktop front end calls these from
// the engine's callbacks; the decisions are made here.
class PageServices : public commands::CommandTarget {
 public:
  struct Deps {
    const settings::Options& options;
    settings::IniDocument& settings;  // the remembered site permissions live here
    std::function<std::string(int)> message;
    // The status bar's message pane.
    std::function<void(const std::string&)> setMessageText;
    // The settings-changed flag.
    std::function<void()> settingsChanged;
    // Runs a command as the menus do (the active window's for page commands).
    std::function<bool(int)> runCommand;
    // Posts a command to the main frame.
    std::function<void(int)> postCommand;
    view::ExternalObject::Deps external;
    // Drops into a page: the active window goes to an address; the active
    // window's title; the folders Ctrl-drops are saved into.
    std::function<void(const std::string&)> navigateActive = nullptr;
    std::function<std::string()> activeTitle = nullptr;
    std::function<std::string()> textFolder = nullptr;
    std::function<std::string()> imageFolder = nullptr;
  };

  explicit PageServices(Deps deps);

  // --- Script message boxes and errors -------------------------------------
  // A script's alert, confirm or prompt from `page`: whether it is shown
  // (hint 790 goes to the status bar first when it is).
  bool ShowScriptDialog(uint64_t page, bool ctrlHeld);
  // The user chose "stop this page's dialogs" on a box of `page`.
  void StopDialogs(uint64_t page) { dialogs_.StopDialogs(page); }
  // `page` was left or its window closed.
  void PageGone(uint64_t page) { dialogs_.Forget(page); }
  // A script error of a page: true when it was handled ("Silent" on: the
  // status bar says so and nothing else happens).
  bool ScriptError();
  // The hint of a numbered message in the status bar (a line feed, then the text).
  void ShowStatusHint(int number);

  // --- Site permissions ------------------------------------------------------
  // A request of the page at `pageAddress`: the remembered answer, or Ask.
  view::PermissionAnswer PermissionRequest(std::string_view pageAddress, view::SitePermission permission) const;
  // The question the permission bar shows.
  std::string PermissionQuestion(std::string_view pageAddress, view::SitePermission permission) const;
  // The user answered the bar; `remember` keeps the answer for the site.
  void PermissionAnswered(std::string_view pageAddress, view::SitePermission permission, bool allowed, bool remember);
  // Forgets every remembered answer; returns how many there were.
  std::size_t ClearSitePermissions();
  // "Clear Site Permissions" (the status bar says it is done).
  void RegisterWith(commands::CommandRouter& router);
  bool Execute(int id, const commands::CommandContext& context) override;
  commands::CommandState Query(int id) const override;

  // --- window.external ---------------------------------------------------------
  bool External(std::string_view name, const std::vector<view::ExternalValue>& args) {
    return external_.Invoke(name, args);
  }

  // --- Things dragged into a page -------------------------------------------------
  // A drag entered a page: the hint starts over.
  void DragEntered() { lastDropHint_ = kNoDropHint; }
  // The drag moved with Ctrl held or not: hint 791 or 794 when it changes.
  void DragMoved(bool ctrlHeld);
  // The drop: false when there was nothing to take. Ctrl-drops are saved
  // (the path written is returned through `saved`).
  bool Dropped(bool ctrlHeld, const DropData& data, std::string* saved = nullptr);

  // --- Mouse gestures ------------------------------------------------------------
  bool GesturesOn() const;
  // A finished gesture over the active window's page: runs its action. True
  // when the release is consumed (no context menu).
  bool RunGesture(const std::string& gesture);

 private:
  Deps d_;
  view::ScriptDialogGate dialogs_;
  view::SitePermissions permissions_;
  view::ExternalObject external_;
  int lastDropHint_ = kNoDropHint;
};

}  // namespace tavi::app
