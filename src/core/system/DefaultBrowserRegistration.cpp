/*
 * Handles "Set as Default Browser...". Run asks a Yes/No/Cancel question, PlanDefaultBrowser turns
 * the answer and the desktop's state into a plan without side effects, and Carry applies it. Yes
 * remembers the previous default in both the options and the store. No restores that remembered
 * browser.
 */
#include "system/DefaultBrowserRegistration.h"

#include "commands/CommandId.h"
#include "platform/DefaultBrowser.h"
#include "platform/FrameUi.h"
#include "settings/IniDocument.h"
#include "settings/KeyTable.h"
#include "settings/Options.h"
#include "commands/MessageId.h"

namespace tavi::system {

DefaultBrowserPlan PlanDefaultBrowser(DefaultBrowserAnswer answer, const std::string& currentDefault,
                                      const std::string& remembered, bool ownEntryInstalled) {
  DefaultBrowserPlan plan;
  // Example: current "firefox.desktop" and no own entry plans writing the entry, remembering
  // "firefox.desktop" and making "tavi.desktop" the default.
  if (answer == DefaultBrowserAnswer::Yes) {
    plan.writeDesktopEntry = !ownEntryInstalled;
    // The comparison ignores case, so a current "TAVI.desktop" is not remembered and the earlier
    // remembered value stays.
    if (!currentDefault.empty() && !settings::EqualsIgnoreCase(currentDefault, kOwnDesktopEntry))
      plan.rememberPrevious = currentDefault;
    plan.makeDefault = kOwnDesktopEntry;
  } else if (answer == DefaultBrowserAnswer::No && !remembered.empty()) {
    plan.makeDefault = remembered;
  }
  return plan;
}

void DefaultBrowserRegistration::RegisterWith(commands::CommandRouter& router) {
  router.Register(*this, commands::CommandId::SetDefaultBrowser);
}

bool DefaultBrowserRegistration::Execute(int id, const commands::CommandContext&) {
  if (id != commands::ToInt(commands::CommandId::SetDefaultBrowser)) return false;
  Run();
  return true;
}

commands::CommandState DefaultBrowserRegistration::Query(int id) const {
  if (id != commands::ToInt(commands::CommandId::SetDefaultBrowser)) return {};
  return commands::CommandState{true, false, std::nullopt};
}

bool DefaultBrowserRegistration::Run() {
  const platform::MsgAnswer a = deps_.ui.MessageBox(deps_.message(messages::kDefaultBrowserQuestion),
                                                    platform::MsgButtons::YesNoCancel, platform::MsgIcon::None);
  // A closed box or any answer other than Yes or No is treated as Cancel.
  const DefaultBrowserAnswer answer = a == platform::MsgAnswer::Yes ? DefaultBrowserAnswer::Yes
                                      : a == platform::MsgAnswer::No ? DefaultBrowserAnswer::No
                                                                     : DefaultBrowserAnswer::Cancel;
  if (answer == DefaultBrowserAnswer::Cancel) return true;
  // The remembered browser is read from the in-memory options, which Carry keeps in step with the
  // store.
  return Carry(PlanDefaultBrowser(answer, deps_.desktop.Current(), deps_.options.oldShell,
                                  deps_.desktop.HasOwnDesktopEntry()));
}

bool DefaultBrowserRegistration::Carry(const DefaultBrowserPlan& plan) {
  bool ok = true;
  // A failed entry write sets ok to false and skips SetDefault below, but the previous default is
  // still remembered.
  if (plan.writeDesktopEntry) ok = deps_.desktop.WriteOwnDesktopEntry();
  if (plan.rememberPrevious) {
    deps_.options.oldShell = *plan.rememberPrevious;
    settings::Store<&settings::Options::oldShell>(deps_.store, *plan.rememberPrevious);
    if (deps_.settingsChanged) deps_.settingsChanged();
  }
  // Skipped after a failed entry write, so the desktop is never pointed at an entry that was not
  // installed.
  if (plan.makeDefault && ok) ok = deps_.desktop.SetDefault(*plan.makeDefault);
  return ok;
}

}  // namespace tavi::system
