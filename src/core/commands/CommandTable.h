#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "commands/CommandId.h"

namespace tavi::commands {

// Where a command is carried out.
enum class Scope {
  MainFrame,   // program-wide: handled by the main frame's targets
  ActiveView,  // the active browser window's view; disabled when no window is open
  TabWindow,   // the window whose tab the tab menu was opened for
};

// Keys of accelerators, independent of any toolkit. Letters and digits are
// their upper-case ASCII codes; the back-quote is '`'.
enum class Key : int {
  None = 0,
  Backquote = '`',
  Escape = 0x100, Enter, Tab, Left, Right, Up, Down, Home, End, PageUp, PageDown, Insert, Delete,
  F1 = 0x200, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};
constexpr Key LetterKey(char c) { return static_cast<Key>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c); }
constexpr Key FunctionKey(int n) { return static_cast<Key>(static_cast<int>(Key::F1) + n - 1); }

enum Modifier : unsigned { kNoModifier = 0, kCtrl = 1, kShift = 2, kAlt = 4 };

struct KeyChord {
  Key key = Key::None;
  unsigned modifiers = kNoModifier;
  constexpr bool empty() const { return key == Key::None; }
  friend constexpr bool operator==(const KeyChord&, const KeyChord&) = default;
};

// "Ctrl+Shift+H", "Alt+Left", "F5", "Alt+`"; empty for an empty chord.
std::string ChordText(KeyChord chord);

// The key bound to a command in the accelerator table, with the text menus show.
struct Accelerator {
  KeyChord chord;
  std::string_view text;  // as the menu shows it after the tab, e.g. "Alt+Left Arrow"
};

struct CommandDescriptor {
  int id = 0;
  Scope scope = Scope::MainFrame;
  // English menu text with its "&" marker and, after a tab, the key the menu
  // shows; empty for commands that appear only on buttons or keys.
  std::string_view menuText;
  // The key that the accelerator table binds to this very id; empty when none.
  // A menu text may show a key that reaches the command another way (the tab
  // menu's "&Close\tCtrl+W", "&Refresh\tF5" through the function-key command).
  Accelerator accel;
  // Numbered message with the command's status prompt and tool tip
  // ("prompt\ntip"), 0 when there is none.
  int message = 0;
};

// Commands numbered at run time, one per entry of a list.
struct CommandRange {
  int first = 0;
  int last = 0;  // inclusive
  Scope scope = Scope::MainFrame;
  std::string_view what;
  constexpr bool Contains(int id) const { return id >= first && id <= last; }
};

std::span<const CommandDescriptor> AllCommands();
std::span<const CommandRange> AllCommandRanges();

// The descriptor of a fixed command, or nullptr (range ids included).
const CommandDescriptor* FindCommand(int id);
inline const CommandDescriptor* FindCommand(CommandId id) { return FindCommand(ToInt(id)); }
// The range holding a run-time command id, or nullptr.
const CommandRange* FindCommandRange(int id);
// The scope of any known id (fixed or in a range); nothing for unknown ids.
std::optional<Scope> ScopeOf(int id);

// Key chord to command. Besides every descriptor's own accelerator the table
// holds the second keys of a command (Ctrl+L opens a file as Ctrl+O does).
struct AcceleratorEntry {
  KeyChord chord;
  int id = 0;
};
std::span<const AcceleratorEntry> AcceleratorTable();
// The command bound to a chord, or 0.
int FindAccelerator(KeyChord chord);

}  // namespace tavi::commands
