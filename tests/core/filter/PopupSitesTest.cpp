/*
 * Tests the allowed-sites list and the blocked-popup bar. NormalizeSite turns text into a
 * lower-case host or nothing. PopupSiteList stores normalized sites and allows a page by its host.
 * FilterLists reads the [PopupSites] section and writes it back through the save pass.
 * BlockedPopups builds the bar texts from message lookups.
 */
#include "filter/PopupSites.h"

#include <gtest/gtest.h>

#include "filter/BlockedPopups.h"
#include "filter/FilterLists.h"
#include "settings/IniDocument.h"
#include "settings/Options.h"
#include "settings/Passes.h"
#include "commands/MessageId.h"

namespace tavi::filter {
namespace {

// A site is the lower-cased host with the scheme, user, port, path and trailing dot removed;
// bracketed IPv6 keeps its brackets.
TEST(PopupSites, WhatNamesASite) {
  struct Row {
    const char* text;
    const char* site;  // nullptr: no site
  } rows[] = {
      {"example.com", "example.com"},
      {"  WWW.Example.COM.  ", "www.example.com"},
      {"https://user:pw@Shop.Example.com:8443/cart?x=1#top", "shop.example.com"},
      {"http://127.0.0.1:8080/", "127.0.0.1"},
      {"http://[::1]:8080/x", "[::1]"},
      {"my_host-1.local", "my_host-1.local"},
      // Hostile or broken text never becomes an entry.
      {"", nullptr},
      {"   ", nullptr},
      {"evil.com\r\n[Popups]", nullptr},
      {"a.com\nsite1=b.com", nullptr},
      {"site=1", nullptr},
      {"*.example.com", nullptr},
      {"a..b", nullptr},
      {".example.com", nullptr},
      {"exa mple.com", nullptr},
      {"ftp://files.example.com/", nullptr},
      {"javascript:alert(1)", nullptr},
      {"[::1", nullptr},
      {"[zz::1]", nullptr},
      {"\xc3\xa9xample.com", nullptr},
      {"http://", nullptr},
  };
  for (const Row& r : rows) {
    const std::optional<std::string> site = NormalizeSite(r.text);
    if (r.site) {
      EXPECT_EQ(site, std::optional<std::string>(r.site)) << r.text;
    } else {
      EXPECT_EQ(site, std::nullopt) << r.text;
    }
  }
  // A label of 64 characters makes the whole name invalid.
  std::string longLabel(64, 'a');
  EXPECT_EQ(NormalizeSite(longLabel + ".com"), std::nullopt);
  // Addresses with no host give an empty site.
  EXPECT_EQ(SiteOfAddress("about:blank"), "");
  EXPECT_EQ(SiteOfAddress("file:///home/u/page.html"), "");
}

// Add normalizes first, so a second spelling of the same site returns false, and sites keep their
// insertion order.
TEST(PopupSites, ListAddsOnceAndCoversNamesUnderASite) {
  PopupSiteList list;
  EXPECT_TRUE(list.Add("Example.com"));
  EXPECT_FALSE(list.Add("https://example.com/other"));  // the same site
  EXPECT_FALSE(list.Add("not a site"));
  EXPECT_TRUE(list.Add("127.0.0.1"));
  EXPECT_EQ(list.sites(), (std::vector<std::string>{"example.com", "127.0.0.1"}));

  struct Row {
    const char* page;
    bool allowed;
  } rows[] = {
      {"http://example.com/a", true},
      {"https://www.example.com/", true},
      {"https://deep.www.example.com:444/", true},
      {"http://badexample.com/", false},        // not a name under the site
      {"http://example.com.evil.net/", false},
      {"http://127.0.0.1:9000/page", true},
      {"http://10.127.0.0.1/", false},
      {"http://2.127.0.0.1/", false},          // addresses match only themselves
      {"about:blank", false},
      {"", false},
  };
  // A name is covered when it equals the site or ends in "." plus the site, so "badexample.com" is
  // not.
  for (const Row& r : rows) EXPECT_EQ(list.Allows(r.page), r.allowed) << r.page;

  // A numeric entry covers nothing under it.
  PopupSiteList numeric;
  // The return value is ignored; the check below holds either way.
  numeric.Add("0.0.1");
  EXPECT_FALSE(numeric.Allows("http://127.0.0.0.1/"));

  // Remove normalizes too, so a differently cased name removes the entry, and a second removal
  // finds nothing.
  EXPECT_TRUE(list.Remove("EXAMPLE.com"));
  EXPECT_FALSE(list.Remove("example.com"));
  EXPECT_FALSE(list.Allows("http://example.com/a"));
}

TEST(PopupSites, RoundTripThroughTheFilterStoreSkipsHostileEntries) {
  settings::IniDocument settings, store;
  // Loading skips the invalid values and the repeated good.example, and stops at the missing
  // site6, so site7 is never read.
  store.Parse(
      "[PopupSites]\r\n"
      "site0=good.example\r\n"
      "site1=bad entry;[x]\r\n"
      "SITE2=Replaced.Example\r\n"
      "site3=good.example\r\n"
      "site2=Second.Example\r\n"  // a repeated key replaces the value, as in every store
      "site4=*\r\n"
      "site5=third.example\r\n"
      "site7=after.a.gap.example\r\n");
  FilterLists lists;
  // With nothing read, no writer is offered and the section stays as stored.
  EXPECT_FALSE(lists.PopupSitesWriter());  // nothing read: the section is left alone
  lists.Load(store);
  EXPECT_EQ(lists.popupSites().sites(),
            (std::vector<std::string>{"good.example", "second.example", "third.example"}));

  lists.popupSites().Add("http://new.example:81/x");
  settings::SectionWriters writers{lists.PopupsWriter(), lists.ContentFilterWriter(), {lists.PopupSitesWriter()}};
  // The save pass renumbers the sites from site0 in list order, with the added address reduced to
  // its host.
  settings::ApplySavePass(settings, store, settings::Options{}, writers);
  const std::string written = store.Serialize();
  EXPECT_NE(written.find("[PopupSites]\r\nsite0=good.example\r\nsite1=second.example\r\nsite2=third.example\r\n"
                         "site3=new.example\r\n"),
            std::string::npos)
      << written;
  EXPECT_EQ(written.find("bad entry"), std::string::npos);

  // Reading the saved text back gives the same list.
  settings::IniDocument reread;
  reread.Parse(written);
  FilterLists again;
  again.Load(reread);
  EXPECT_EQ(again.popupSites().sites(), lists.popupSites().sites());
  // The multi-line value is dropped, and "OK.example" normalizes to the site already written.
  EXPECT_EQ(WritePopupSitesSection({"ok.example", "x\ny", "OK.example"}),
            (IniEntries{{"site0", "ok.example"}}));
}

// One refusal fills %1 with the address. Several put the count in %1 and the last address in %2.
TEST(BlockedPopups, BarTextsCountTheRefusalsAndNameTheLast) {
  // A pack may put the arguments in another order; an address holding a
  // marker is shown as it is.
  auto message = [](int n) -> std::string {
    switch (n) {
      case messages::kPopupBlockedOne: return "Blocked: %1";
      case messages::kPopupBlockedMany: return "The last (%2) of %1 blocked";
      case messages::kPopupAllowOnce: return "Once";
      case messages::kPopupAlwaysAllow: return "Always";
      default: return "?";
    }
  };
  BlockedPopups blocked;
  // The %1%2 inside the popup address must reach the bar unchanged, not be filled in again.
  blocked.Note("http://pop.example/?q=%1%2", "https://www.site.example:8443/page");
  platform::PopupBarContent bar = blocked.BarContent(message);
  EXPECT_EQ(bar.message, "Blocked: http://pop.example/?q=%1%2");
  EXPECT_EQ(bar.allowOnce, "Once");
  EXPECT_EQ(bar.alwaysAllow, "Always");
  EXPECT_TRUE(bar.canAllowOnce && bar.canAlwaysAllow);
  EXPECT_EQ(blocked.site(), "www.site.example");

  // The page is a file, so there is no site, and "always allow" is offered only when there is one.
  blocked.Note("http://pop.example/2", "file:///tmp/page.html");
  bar = blocked.BarContent(message);
  EXPECT_EQ(bar.message, "The last (http://pop.example/2) of 2 blocked");
  EXPECT_TRUE(bar.canAllowOnce);
  EXPECT_FALSE(bar.canAlwaysAllow);  // a file has no site to allow
}

}  // namespace
}  // namespace tavi::filter
