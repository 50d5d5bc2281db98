/*
 * Connects page events to the app: status hints, script dialogs and errors, site permission
 * questions and their memory, drops and mouse gestures. Optional callbacks in Deps carry the
 * results out. Each callback is checked before use, so a missing one drops that effect.
 * lastDropHint_ links DragMoved and Dropped, so a hint is shown once per change and again after a
 * drop.
 */
#include "app/PageServices.h"

#include "commands/CommandId.h"
#include "settings/Options.h"
#include "commands/MessageId.h"

namespace tavi::app {

using commands::CommandId;

// permissions_ and external_ are built from d_, which is initialised before them.
PageServices::PageServices(Deps deps)
    : d_(std::move(deps)), permissions_(d_.settings), external_(d_.external) {}

void PageServices::ShowStatusHint(int number) {
  // The hint text is prefixed with a newline. Without a message lookup, only the newline is shown.
  if (d_.setMessageText) d_.setMessageText("\n" + (d_.message ? d_.message(number) : std::string()));
}

// dialogs_ decides for each page, and it may also ask for the Ctrl hint to be shown.
bool PageServices::ShowScriptDialog(uint64_t page, bool ctrlHeld) {
  const view::ScriptDialogDecision d = dialogs_.Decide(page, ctrlHeld);
  if (d.showCtrlHint) ShowStatusHint(messages::kHoldCtrlForMessages);
  return d.show;
}

bool PageServices::ScriptError() {
  // Returns false when the option yields no status text; otherwise it shows the text and returns
  // true.
  const std::optional<std::string> status = view::ScriptErrorStatusText(d_.options.hideScriptErrors);
  if (!status) return false;
  if (d_.setMessageText) d_.setMessageText(*status);
  return true;
}

view::PermissionAnswer PageServices::PermissionRequest(std::string_view pageAddress,
                                                       view::SitePermission permission) const {
  return view::AnswerFromMemory(permissions_, pageAddress, permission);
}

std::string PageServices::PermissionQuestion(std::string_view pageAddress, view::SitePermission permission) const {
  std::string text = d_.message ? d_.message(messages::kPermissionQuestion) : std::string();
  // The site falls back to the whole address when none can be derived.
  const std::string site = view::PermissionSite(pageAddress).value_or(std::string(pageAddress));
  const std::string what = d_.message ? d_.message(view::PermissionMessage(permission)) : std::string();
  // "%1" and "%2" are replaced once each, left to right; the replacements are
  // not searched again.
  std::string out;
  // Every "%1" becomes the site and every "%2" the permission text. Any other "%" sequence, or a
  // "%" at the end, is copied as it is.
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() && (text[i + 1] == '1' || text[i + 1] == '2')) {
      out += text[i + 1] == '1' ? site : what;
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

void PageServices::PermissionAnswered(std::string_view pageAddress, view::SitePermission permission, bool allowed,
                                      bool remember) {
  // Nothing is stored unless remember is set, and never for an address with no derivable site.
  if (!remember) return;
  const std::optional<std::string> site = view::PermissionSite(pageAddress);
  if (!site) return;
  // Settings are saved only when Remember reports a change.
  if (permissions_.Remember(*site, permission, allowed) && d_.settingsChanged) d_.settingsChanged();
}

std::size_t PageServices::ClearSitePermissions() {
  const std::size_t n = permissions_.ClearAll();
  // Nothing is saved when there was nothing to clear.
  if (n != 0 && d_.settingsChanged) d_.settingsChanged();
  return n;
}

void PageServices::DragMoved(bool ctrlHeld) {
  const int hint = DragOverHint(ctrlHeld, lastDropHint_);
  if (hint == kNoDropHint) return;
  lastDropHint_ = hint;
  ShowStatusHint(hint);
}

bool PageServices::Dropped(bool ctrlHeld, const DropData& data, std::string* saved) {
  // Reset first so that the next drag shows its hint again.
  lastDropHint_ = kNoDropHint;
  // Returns false only when nothing was dropped. Any drop with data returns true, even one that is
  // ignored or fails to save.
  if (!data.text && !data.file) return false;
  const DropDecision d = DecideDrop(ctrlHeld, data);
  std::optional<std::string> path;
  switch (d.kind) {
    case DropKind::Nothing: break;
    case DropKind::NavigateTo:
      if (d_.navigateActive) d_.navigateActive(d.target);
      break;
    case DropKind::SaveText:
      // Without a title callback the title is empty, and the file is named from that.
      if (d_.textFolder) path = SaveDroppedText(d_.textFolder(), d_.activeTitle ? d_.activeTitle() : "", d.target);
      break;
    case DropKind::CopyFile:
      if (d_.imageFolder) path = CopyDroppedFile(d_.imageFolder(), d.target);
      break;
  }
  // saved is written only when a file was actually created.
  if (path && saved) *saved = *path;
  return true;
}

void PageServices::RegisterWith(commands::CommandRouter& router) {
  router.Register(*this, CommandId::ClearSitePermissions);
}

bool PageServices::Execute(int id, const commands::CommandContext&) {
  if (id != static_cast<int>(CommandId::ClearSitePermissions)) return false;
  ClearSitePermissions();
  // The confirmation is shown even when no permissions were stored.
  if (d_.setMessageText && d_.message) d_.setMessageText(d_.message(messages::kPermissionsCleared));
  return true;
}

commands::CommandState PageServices::Query(int id) const {
  if (id != static_cast<int>(CommandId::ClearSitePermissions)) return {};
  return {true, false, std::nullopt};
}

bool PageServices::GesturesOn() const { return d_.options.mouseGestures != 0; }

bool PageServices::RunGesture(const std::string& gesture) {
  auto post = [this](CommandId id) {
    if (d_.postCommand) d_.postCommand(static_cast<int>(id));
  };
  // Back, forward and reload run at once through runCommand, while window gestures are queued
  // through postCommand. Any recognised gesture returns true, even when the needed callback is
  // missing.
  switch (view::GestureActionFor(gesture)) {
    case view::GestureAction::None: return false;
    case view::GestureAction::Back:
      if (d_.runCommand) d_.runCommand(static_cast<int>(CommandId::Back));
      return true;
    case view::GestureAction::Forward:
      if (d_.runCommand) d_.runCommand(static_cast<int>(CommandId::Forward));
      return true;
    case view::GestureAction::Reload:
      if (d_.runCommand) d_.runCommand(static_cast<int>(CommandId::Refresh));
      return true;
    case view::GestureAction::NewWindow:
      // The new-window command depends on the option, and nothing is posted when the option maps
      // to no command.
      if (const std::optional<int> id = view::GestureNewWindowCommand(d_.options.gestureNewWindowPage); id && d_.postCommand)
        d_.postCommand(*id);
      return true;
    case view::GestureAction::CloseWindow: post(CommandId::Close); return true;
    case view::GestureAction::PreviousWindow: post(CommandId::PreviousWindow); return true;
    case view::GestureAction::NextWindow: post(CommandId::NextWindow); return true;
  }
  return false;
}

}  // namespace tavi::app
