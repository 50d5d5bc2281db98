/*
 * Checks the address decisions, which are pure functions of their inputs and tables: DecideGo for
 * typed text, DecideListItem for a chosen list entry, DecideFunctionKey for F-keys, and
 * DecideFieldDrop and DecideTabDrop for dropped data. Tables holds one alias table, one
 * quick-search table and three completion affix pairs, so every go case sees the same lookups. The
 * go cases form a single data table run in a loop. Each row pairs text, modifier keys, switches
 * and whether a window is active with the exact GoResult expected.
 */
#include <gtest/gtest.h>

#include "address/Resolution.h"
#include "commands/CommandId.h"

namespace tavi::address {
namespace {

using commands::CommandId;
using commands::ToInt;

// The three affix pairs are picked by the modifiers, as the rows show: Ctrl takes the first
// (".com"), Shift the second (".net") and Ctrl+Shift the third (".com.cn").
struct Tables {
  AliasTable aliases;
  QuickSearchTable quick;
  CompletionAffixes affixes{{"http://www.", ".com"}, {"http://www.", ".net"}, {"http://www.", ".com.cn"}};
  Tables() {
    aliases.Set("home", "http://example.org/home");
    // "g news" starts with the quick-search keyword "g". The "alias beats quick search" row
    // therefore checks that a whole-text alias match wins over splitting the text at the space.
    aliases.Set("g news", "http://alias.example/news");
    aliases.Set("pad", "  http://padded.example/  ");
    quick.Set("g", "http://search.example/?q=%s");
    quick.Set("two", "http://t.example/%s/%s");
  }
};

constexpr Modifiers kNone{};
constexpr Modifiers kCtrl{true, false, false};
constexpr Modifiers kShift{false, true, false};
constexpr Modifiers kCtrlShift{true, true, false};
constexpr Modifiers kAlt{false, false, true};
constexpr Modifiers kCtrlAlt{true, false, true};

struct GoCase {
  const char* name;
  std::string text;
  Modifiers keys;
  Switches switches;
  bool active;
  GoResult expected;
};

// The default Switches, which the rows show as aliases on, local files allowed and navigation in
// the current window.
Switches On() { return {}; }
Switches Secure() {
  Switches s;
  s.refuseLocalFiles = true;
  return s;
}
Switches NoAlias() {
  Switches s;
  s.useAlias = false;
  return s;
}
Switches NewWin() {
  Switches s;
  s.addressInNewWindow = true;
  return s;
}

// Expected navigation. Pass replace only when the address field text is rewritten, which the rows
// show for completions and for Alt.
GoResult Nav(std::string navigate, std::string record, bool newWindow = false,
             std::optional<std::string> replace = std::nullopt) {
  GoResult r;
  r.navigate = std::move(navigate);
  r.record = std::move(record);
  r.newWindow = newWindow;
  r.replaceFieldText = std::move(replace);
  return r;
}
// Expected result when there is nothing to open: blank text, or a local address while
// refuseLocalFiles is set.
GoResult Ignored() {
  GoResult r;
  r.ignored = true;
  return r;
}

TEST(GoTest, CaseTable) {
  const Tables t;
  const std::vector<GoCase> cases = {
      // Plain words and host names: navigated as typed, recorded with "http://".
      {"word", "w", kNone, On(), true, Nav("w", "http://w")},
      {"host", "a.b", kNone, On(), true, Nav("a.b", "http://a.b")},
      {"trimmed", "  a.b \t", kNone, On(), true, Nav("a.b", "http://a.b")},
      {"scheme kept", "http://x.org/", kNone, On(), true, Nav("http://x.org/", "http://x.org/")},
      {"backslashes in record only", "ftp:\\\\a\\b", kNone, On(), true, Nav("ftp:\\\\a\\b", "ftp://a/b")},
      // Completion by the modifiers.
      {"ctrl", "w", kCtrl, On(), true, Nav("http://www.w.com", "http://www.w.com", false, "http://www.w.com")},
      {"ctrl ignores dots", "x.org/a", kCtrl, On(), true,
       Nav("http://www.x.org/a.com", "http://www.x.org/a.com", false, "http://www.x.org/a.com")},
      {"shift", "w", kShift, On(), true, Nav("http://www.w.net", "http://www.w.net", false, "http://www.w.net")},
      {"ctrl+shift", "w", kCtrlShift, On(), true,
       Nav("http://www.w.com.cn", "http://www.w.com.cn", false, "http://www.w.com.cn")},
      {"alt", "w", kAlt, On(), true, Nav("http://w", "http://w", true, "http://w")},
      {"ctrl+alt", "w", kCtrlAlt, On(), true, Nav("http://w", "http://w", true, "http://w")},
      {"ctrl with colon", "a:b", kCtrl, On(), true, Nav("a:b", "a:b")},
      // Aliases and quick searches.
      {"alias", "home", kNone, On(), true, Nav("http://example.org/home", "http://example.org/home")},
      {"alias beats quick search", "g news", kNone, On(), true,
       Nav("http://alias.example/news", "http://alias.example/news")},
      {"alias switched off", "home", kNone, NoAlias(), true, Nav("home", "http://home")},
      {"alias navigates untrimmed", "pad", kNone, On(), true,
       Nav("  http://padded.example/  ", "http://padded.example/")},
      {"ctrl skips alias", "home", kCtrl, On(), true,
       Nav("http://www.home.com", "http://www.home.com", false, "http://www.home.com")},
      {"alt keeps alias", "home", kAlt, On(), true, Nav("http://example.org/home", "http://example.org/home", true)},
      {"quick search", "g cats", kNone, On(), true,
       Nav("http://search.example/?q=cats", "http://search.example/?q=cats")},
      {"quick search two spaces", "g   cats dogs", kNone, On(), true,
       Nav("http://search.example/?q=cats dogs", "http://search.example/?q=cats dogs")},
      {"template twice", "two x", kNone, On(), true, Nav("http://t.example/x/x", "http://t.example/x/x")},
      {"unknown keyword", "zz top", kNone, On(), true, Nav("zz top", "http://zz top")},
      {"shift skips quick search", "g cats", kShift, On(), true,
       Nav("http://www.g cats.net", "http://www.g cats.net", false, "http://www.g cats.net")},
      {"no space, no quick search", "g", kNone, On(), true, Nav("g", "http://g")},
      // Window choice.
      {"no active window", "w", kNone, On(), false, Nav("w", "http://w", true)},
      {"AddressInNewWindow", "w", kNone, NewWin(), true, Nav("w", "http://w", true)},
      // Secure.
      {"secure drive", "C:\\x", kNone, Secure(), true, Ignored()},
      {"secure bare drive", "c:", kNone, Secure(), true, Ignored()},
      {"secure FILE", "FILE:///x", kNone, Secure(), true, Ignored()},
      {"secure File", "File://x", kNone, Secure(), true, Ignored()},
      {"secure passes http", "http://x", kNone, Secure(), true, Nav("http://x", "http://x")},
      {"secure passes words", "w", kNone, Secure(), true, Nav("w", "http://w")},
      {"secure off passes drive", "c:\\x", kNone, On(), true, Nav("c:\\x", "c:\\x")},
      // Nothing to go to.
      {"empty", "   ", kNone, On(), true, Ignored()},
  };
  // The row name streamed into the failure message is the only way to tell which case broke.
  for (const GoCase& c : cases) {
    GoInput in{c.text, c.keys, c.switches, c.active};
    EXPECT_EQ(DecideGo(in, t.aliases, t.quick, t.affixes), c.expected) << c.name;
  }
}

TEST(GoTest, HugeAndBinaryTextStaysWhole) {
  const Tables t;
  std::string huge(1 << 20, 'x');
  huge[7] = '\0';
  huge[100] = '\x01';
  GoInput in{huge, kNone, On(), true};
  const GoResult r = DecideGo(in, t.aliases, t.quick, t.affixes);
  EXPECT_EQ(r.navigate, huge);
  EXPECT_EQ(r.record, "http://" + huge);
}

// The pair reads as {ignored, newWindow}. No active window, or addressInNewWindow, gives a new
// window. With refuseLocalFiles, file: and drive-letter entries are ignored.
TEST(ListItemTest, SecureAndWindowRule) {
  Switches s;
  EXPECT_EQ(DecideListItem("http://x", s, true), (ListItemResult{false, false}));
  EXPECT_EQ(DecideListItem("http://x", s, false), (ListItemResult{false, true}));
  s.addressInNewWindow = true;
  EXPECT_EQ(DecideListItem("http://x", s, true), (ListItemResult{false, true}));
  s.refuseLocalFiles = true;
  EXPECT_TRUE(DecideListItem("file:///etc/passwd", s, true).ignored);
  EXPECT_TRUE(DecideListItem("d:\\x", s, true).ignored);
}

TEST(FunctionKeyTest, ShortcutsAndBuiltInCommands) {
  using Kind = FunctionKeyAction::Kind;
  // The table starts empty. Slot n - 2 holds key Fn, so F5 uses slot 3 and F11 uses slot 9.
  ShortcutTable sc{};
  sc[3] = "http://f5.example/";  // F5
  sc[9] = "http://f11.example/";  // F11
  struct Row {
    int n;
    bool useSc;
    FunctionKeyAction expected;
  };
  // With useSc true, a set shortcut replaces the built-in command (F5 opens its address instead of
  // Refresh). F4 toggles the drop-down, and F6 with an empty slot gives the default, empty action.
  // F1, F12 and F13 do nothing.
  const Row rows[] = {
      {2, false, {Kind::RunCommand, {}, ToInt(CommandId::PreviousWindow)}},
      {3, false, {Kind::RunCommand, {}, ToInt(CommandId::NextWindow)}},
      {4, true, {Kind::ToggleDropDown, {}, 0}},
      {5, false, {Kind::RunCommand, {}, ToInt(CommandId::Refresh)}},
      {5, true, {Kind::OpenShortcut, "http://f5.example/", 0}},
      {6, true, {}},   // empty shortcut, no built-in command
      {6, false, {}},
      {11, false, {Kind::RunCommand, {}, ToInt(CommandId::FullScreen)}},
      {11, true, {Kind::OpenShortcut, "http://f11.example/", 0}},
      {12, true, {}},
      {1, true, {}},
      {13, true, {}},
  };
  for (const Row& r : rows) EXPECT_EQ(DecideFunctionKey(r.n, r.useSc, sc), r.expected) << "F" << r.n;
}

// The drop input is {text, files}. Text goes through alias lookup unless useAlias is off, and only
// the first of several files is used. A javascript: scheme in any letter case is refused, as is a
// drop with neither text nor files.
TEST(DropTest, AddressField) {
  AliasTable aliases;
  aliases.Set("home", "http://example.org/");
  Switches s;
  EXPECT_EQ(DecideFieldDrop({"home", {}}, s, aliases), (DropResult{true, "http://example.org/"}));
  EXPECT_EQ(DecideFieldDrop({"words here", {}}, s, aliases), (DropResult{true, "words here"}));
  EXPECT_EQ(DecideFieldDrop({std::nullopt, {"/tmp/a.html", "/tmp/b"}}, s, aliases),
            (DropResult{true, "/tmp/a.html"}));
  EXPECT_FALSE(DecideFieldDrop({"javascript:alert(1)", {}}, s, aliases).accepted);
  EXPECT_FALSE(DecideFieldDrop({"JavaScript:alert(1)", {}}, s, aliases).accepted);
  EXPECT_FALSE(DecideFieldDrop({std::nullopt, {}}, s, aliases).accepted);
  s.useAlias = false;
  EXPECT_EQ(DecideFieldDrop({"home", {}}, s, aliases), (DropResult{true, "home"}));
}

// Unlike the address field, the tab bar refuses file drops. Text is handled the same way: aliases
// resolve and javascript: is refused in any case.
TEST(DropTest, TabBarTakesPlainTextOnly) {
  AliasTable aliases;
  aliases.Set("home", "http://example.org/");
  Switches s;
  EXPECT_EQ(DecideTabDrop({"home", {}}, s, aliases), (DropResult{true, "http://example.org/"}));
  EXPECT_EQ(DecideTabDrop({"word", {}}, s, aliases), (DropResult{true, "word"}));
  EXPECT_FALSE(DecideTabDrop({std::nullopt, {"/tmp/a.html"}}, s, aliases).accepted);
  EXPECT_FALSE(DecideTabDrop({"javascript:void(0)", {}}, s, aliases).accepted);
  EXPECT_FALSE(DecideTabDrop({"JAVASCRIPT:void(0)", {}}, s, aliases).accepted);
}

}  // namespace
}  // namespace tavi::address
