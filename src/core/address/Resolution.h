#pragma once
#include <optional>
#include <string>
#include <vector>

#include "address/AddressTables.h"

// Turning typed, listed and dropped text into an address, as pure decisions:
// every input is an argument, the answer is a value the main frame applies.

namespace tavi::address {

// Modifier keys held when a command runs.
struct Modifiers {
  bool ctrl = false;
  bool shift = false;
  bool alt = false;
};

// Settings switches that address resolution reads.
struct Switches {
  bool useAlias = true;             // "UseAlias"
  bool refuseLocalFiles = false;    // "Secure"
  bool addressInNewWindow = false;  // "AddressInNewWindow"
  bool useShortcuts = false;        // "UseSC"
  bool defaultSearch = true;        // "Div3721"
};

// "Secure": a drive letter ("c:") or a "file" scheme is refused.
bool RefusedBySecure(const std::string& text);

// Go (command 1) with the field's text.
struct GoInput {
  std::string fieldText;
  Modifiers keys;
  Switches switches;
  bool hasActiveWindow = false;
};

struct GoResult {
  // Nothing more happens (a refused local path, an empty field). The field
  // still gets the focus.
  bool ignored = false;
  std::string navigate;  // handed to the window's NavigateTo
  std::optional<std::string> replaceFieldText;
  std::string record;     // recorded in the typed-address list
  bool newWindow = false; // open a new (blank) window for it
  friend bool operator==(const GoResult&, const GoResult&) = default;
};

GoResult DecideGo(const GoInput& in, const AliasTable& aliases, const QuickSearchTable& quickSearches,
                  const CompletionAffixes& affixes);

// The confirmed selection of a list item: no rewriting, no recording.
struct ListItemResult {
  bool ignored = false;   // refused by "Secure"
  bool newWindow = false;
  friend bool operator==(const ListItemResult&, const ListItemResult&) = default;
};
ListItemResult DecideListItem(const std::string& itemText, const Switches& switches, bool hasActiveWindow);

// F2 ... F12 (n = 2 ... 12).
struct FunctionKeyAction {
  enum class Kind {
    Nothing,
    OpenShortcut,    // a new window navigated to `address`
    RunCommand,      // the built-in command `command`
    ToggleDropDown,  // focus the field and open or close its list
  };
  Kind kind = Kind::Nothing;
  std::string address;
  int command = 0;
  friend bool operator==(const FunctionKeyAction&, const FunctionKeyAction&) = default;
};
FunctionKeyAction DecideFunctionKey(int n, bool useShortcuts, const ShortcutTable& shortcuts);

// Dropped data: plain text and, for the address field, the dropped files.
struct DropData {
  std::optional<std::string> text;
  std::vector<std::string> files;
};

struct DropResult {
  bool accepted = false;
  std::string navigate;
  friend bool operator==(const DropResult&, const DropResult&) = default;
};

// A drop on the address field: accepted ones open a new window on the text.
DropResult DecideFieldDrop(const DropData& data, const Switches& switches, const AliasTable& aliases);
// A drop on the tab bar: accepted ones navigate the tab under the drop point,
// or a new window when there is none. Words go through the default search of
// the window's navigation.
DropResult DecideTabDrop(const DropData& data, const Switches& switches, const AliasTable& aliases);

}  // namespace tavi::address
