/*
 * Builds a small proxy catalog and checks the menus the proxy builders derive from it: command
 * numbers, labels carrying a speed name, separators and pop-ups. Shape flattens an item list into
 * short strings, so a whole menu compares in one assertion. Msg supplies the speed names.
 * BuildProxyMenu also writes menu numbers back into the catalog, which is why one test keeps its
 * catalog non-const.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/Menus.h"
#include "proxy/ProxyMenus.h"

namespace tavi::proxy {
namespace {

using commands::MenuItem;

std::string Msg(int n) {
  static const char* speeds[] = {"Invalid", "Slower", "Slow", "Normal", "Fast", "Faster"};
  // Numbers 769 to 774 map to index 0 to 5, e.g. Msg(772) gives speeds[3], "Normal"; any other
  // number gives "m" plus the number, so an unexpected lookup shows in the compared text.
  return n >= 769 && n <= 774 ? speeds[n - 769] : "m" + std::to_string(n);
}

// "id:text" per item, "-" for a separator, "[name]" for a pop-up.
std::vector<std::string> Shape(const std::vector<MenuItem>& items) {
  std::vector<std::string> out;
  for (const MenuItem& item : items) {
    if (item.kind == MenuItem::Kind::Separator) out.push_back("-");
    else if (item.kind == MenuItem::Kind::Popup) out.push_back("[" + item.text + "]");
    else out.push_back(std::to_string(item.id) + ":" + item.text);
  }
  return out;
}

ProxyCatalog Catalog() {
  ProxyCatalog c;
  c.categories.push_back({"Web", "", true, false, {{"W0", "http://w0/", 3, -1}, {"--", "--", 3, -1}, {"W2", "http://w2/", 5, -1}}});
  c.categories.push_back({"Office", "", false, false, {{"A", "a:1", 4, -1}, {"--", "--", 3, -1}, {"B", "b:2", 0, -1}}});
  c.categories.push_back({"Tr", "", true, true, {{"T0", "http://t0/?url=", 1, -1}}});
  return c;
}

TEST(ProxyMenus, WebEntriesTakeOneNumberEachSeparatorsIncluded) {
  const ProxyCatalog c = Catalog();
  // Web entries count up from 4608 and the "--" separator uses 4609 itself, so W2 gets 4610; the
  // translation entry starts its own range at 4352.
  EXPECT_EQ(Shape(WebDropDownItems(c, Msg)),
            (std::vector<std::string>{"4608:W0(Normal)", "-", "4610:W2(Faster)", "-", "4352:T0(Slower)"}));

  std::vector<MenuItem> main = commands::MainMenu().items;
  FillWebMenus(main, c, Msg);
  EXPECT_EQ(Shape(commands::FindNamedPopup(main, commands::popup::kWebProxy)->items),
            (std::vector<std::string>{"4608:W0(Normal)", "-", "4610:W2(Faster)"}));
  EXPECT_EQ(Shape(commands::FindNamedPopup(main, commands::popup::kTranslate)->items),
            (std::vector<std::string>{"4352:T0(Slower)"}));
  // A rebuild replaces the items.
  FillWebMenus(main, ProxyCatalog{}, Msg);
  EXPECT_TRUE(commands::FindNamedPopup(main, commands::popup::kWebProxy)->items.empty());
}

TEST(ProxyMenus, ProxyDropDownNumbersServersAcrossCategories) {
  ProxyCatalog c = Catalog();
  c.categories[0].entries[0].menuId = 7;  // a stale id is cleared
  // Only Office feeds this menu, so its servers sit flat after the fixed first item; unlike in the
  // web list, its separator takes no number, so B gets 25377.
  EXPECT_EQ(Shape(BuildProxyMenu(c, Msg)),
            (std::vector<std::string>{"32829:Quick P&roxy Setting", "25376:A(Fast)", "-", "25377:B(Invalid)"}));
  // menuId records each server's place in the numbering (-1 for the separator); the web entry's
  // stale 7 is reset to -1 because it got no proxy number.
  EXPECT_EQ(c.categories[1].entries[0].menuId, 0);
  EXPECT_EQ(c.categories[1].entries[1].menuId, -1);
  EXPECT_EQ(c.categories[1].entries[2].menuId, 1);
  EXPECT_EQ(c.categories[0].entries[0].menuId, -1);

  c.categories.push_back({"Home", "", false, false, {{"H", "h:1", 3, -1}}});
  const std::vector<MenuItem> menu = BuildProxyMenu(c, Msg);
  // With two server categories each becomes a named pop-up, and the numbering runs on across them:
  // H follows A and B as 25378.
  EXPECT_EQ(Shape(menu), (std::vector<std::string>{"32829:Quick P&roxy Setting", "[Office]", "[Home]"}));
  EXPECT_EQ(Shape(menu[2].items), (std::vector<std::string>{"25378:H(Normal)"}));
}

TEST(ProxyMenus, ItemsStayInsideTheirCommandRanges) {
  ProxyCatalog c;
  c.categories.push_back({"Web", "", true, false, {}});
  c.categories.push_back({"Servers", "", false, false, {}});
  for (int i = 0; i < 2000; ++i) {
    c.categories[0].entries.push_back({"w" + std::to_string(i), "http://w/", 3, -1});
    c.categories[1].entries.push_back({"s" + std::to_string(i), "s:1", 3, -1});
  }
  const auto web = WebDropDownItems(c, Msg);
  EXPECT_EQ(web.size(), 128u + 1u);  // 4608-4735, the separator, no translation entries
  EXPECT_EQ(web[127].id, 4735);
  const auto proxies = BuildProxyMenu(c, Msg);
  EXPECT_EQ(proxies.size(), 1u + 993u);  // 25376-26368
  EXPECT_EQ(proxies.back().id, 26368);
  // Entry 993 is the first past the range, so it gets no number.
  EXPECT_EQ(c.categories[1].entries[993].menuId, -1);
}

TEST(ProxyMenus, LongNamesAreCutWithoutSplittingACharacter) {
  ProxyEntry entry{std::string(49, 'x') + "\xC3\xA9\xC3\xA9", "a:1", 3, -1};
  // The cut drops the whole second two-byte sequence rather than one of its bytes.
  EXPECT_EQ(EntryMenuText(entry, Msg), std::string(49, 'x') + "\xC3\xA9(Normal)");
  entry.name = "tab\there";
  entry.speed = 42;
  // The tab becomes a blank, and speed 42, past the last name, still reads "Faster".
  EXPECT_EQ(EntryMenuText(entry, Msg), "tab here(Faster)");
  EXPECT_EQ(SpeedNames(Msg), (std::vector<std::string>{"Invalid", "Slower", "Slow", "Normal", "Fast", "Faster"}));
}

}  // namespace
}  // namespace tavi::proxy
