#include "address/Resolution.h"

#include "address/AddressText.h"
#include "address/EngineAddress.h"
#include "commands/CommandId.h"

namespace tavi::address {

using commands::CommandId;
using commands::ToInt;

namespace {

// Script addresses never come in by a drop, whatever the case of their scheme.
bool StartsWithJavascript(const std::string& text) { return IsScriptAddress(text); }

}  // namespace

bool RefusedBySecure(const std::string& text) {
  const size_t colon = text.find(':');
  if (colon == std::string::npos) return false;
  // A colon in the second place is read as a drive letter, as in "c:\x".
  if (colon == 1) return true;
  // The scheme name is compared in lower case, so "FILE:" is refused too.
  return LowerAscii(std::string_view(text).substr(0, colon)) == "file";
}

GoResult DecideGo(const GoInput& in, const AliasTable& aliases, const QuickSearchTable& quickSearches,
                  const CompletionAffixes& affixes) {
  GoResult r;
  std::string t = TrimWhite(in.fieldText);
  // An empty field has nothing to go to (and "http://" is no address to keep).
  if (t.empty() || (in.switches.refuseLocalFiles && RefusedBySecure(t))) {
    r.ignored = true;
    return r;
  }
  const Modifiers& k = in.keys;

  bool resolved = false;
  // Holding Ctrl or Shift skips aliases and quick searches, so the text gets its affixes instead.
  if (!k.ctrl && !k.shift) {
    const std::string* alias = in.switches.useAlias ? aliases.Find(t) : nullptr;
    if (alias) {
      t = *alias;
      resolved = true;
    } else if (const size_t space = t.find(' '); space != std::string::npos && space > 0) {
      const std::string name = TrimWhite(std::string_view(t).substr(0, space));
      if (const std::string* searchTemplate = quickSearches.Find(name)) {
        const std::string words = TrimLeftWhite(std::string_view(t).substr(space + 1));
        t = ReplaceAll(*searchTemplate, "%s", words);
        resolved = true;
      }
    }
  }

  r.navigate = t;
  if (resolved) t = TrimWhite(t);

  const size_t colon = t.find(':');
  // Backslashes become slashes only when the first colon lies beyond the second place, so
  // drive-letter paths keep theirs.
  if (colon != std::string::npos && colon > 1)
    for (char& c : t)
      if (c == '\\') c = '/';

  if (colon == std::string::npos) {
    if (k.ctrl && !k.shift && !k.alt) t = affixes.ctrl.prefix + t + affixes.ctrl.suffix;
    else if (k.shift && !k.ctrl && !k.alt) t = affixes.shift.prefix + t + affixes.shift.suffix;
    else if (k.ctrl && k.shift && !k.alt) t = affixes.ctrlShift.prefix + t + affixes.ctrlShift.suffix;
    else t = "http://" + t;
    // With any modifier held, both the navigation and the field get the completed text.
    if (k.ctrl || k.shift || k.alt) {
      r.navigate = t;
      r.replaceFieldText = t;
    }
  }

  r.record = t;
  r.newWindow = !in.hasActiveWindow || in.switches.addressInNewWindow || k.alt;
  return r;
}

ListItemResult DecideListItem(const std::string& itemText, const Switches& switches, bool hasActiveWindow) {
  ListItemResult r;
  if (switches.refuseLocalFiles && RefusedBySecure(itemText)) {
    r.ignored = true;
    return r;
  }
  r.newWindow = !hasActiveWindow || switches.addressInNewWindow;
  return r;
}

FunctionKeyAction DecideFunctionKey(int n, bool useShortcuts, const ShortcutTable& shortcuts) {
  using Kind = FunctionKeyAction::Kind;
  if (n < 2 || n > 12) return {};
  // Shortcut slots start at F2, so F2 reads index 0 and F12 reads index 10.
  const std::string& shortcut = shortcuts[static_cast<size_t>(n - 2)];
  if (useShortcuts && !shortcut.empty()) return {Kind::OpenShortcut, shortcut, 0};
  switch (n) {
    case 2: return {Kind::RunCommand, {}, ToInt(CommandId::PreviousWindow)};
    case 3: return {Kind::RunCommand, {}, ToInt(CommandId::NextWindow)};
    case 4: return {Kind::ToggleDropDown, {}, 0};
    case 5: return {Kind::RunCommand, {}, ToInt(CommandId::Refresh)};
    case 11: return {Kind::RunCommand, {}, ToInt(CommandId::FullScreen)};
    // F6 to F10 and F12 have no built-in action.
    default: return {};
  }
}

DropResult DecideFieldDrop(const DropData& data, const Switches& switches, const AliasTable& aliases) {
  std::string text;
  // Dropped text wins over dropped files, and only the first file is used.
  if (data.text && !data.text->empty()) text = *data.text;
  else if (!data.files.empty()) text = data.files.front();
  if (text.empty()) return {};
  // Script addresses are refused in any letter case, before the alias lookup.
  if (StartsWithJavascript(text)) return {};
  if (switches.useAlias)
    if (const std::string* address = aliases.Find(text)) text = *address;
  return {true, text};
}

DropResult DecideTabDrop(const DropData& data, const Switches& switches, const AliasTable& aliases) {
  // The tab bar takes text only; dropped files are ignored.
  if (!data.text || data.text->empty()) return {};
  std::string text = *data.text;
  if (StartsWithJavascript(text)) return {};
  if (switches.useAlias)
    if (const std::string* address = aliases.Find(text)) text = *address;
  return {true, text};
}

}  // namespace tavi::address
