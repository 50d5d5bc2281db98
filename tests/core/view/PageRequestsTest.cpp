/*
 * Tests four page-request helpers: a gate that decides whether a script dialog box is shown, the
 * status text for a script error, the reduction of an address to a permission site, and the
 * per-site permission memory kept in an IniDocument. The gate tests replay sequences of calls on
 * one gate object, because each decision depends on the calls before it. The permission tests
 * write through SitePermissions, then serialize and re-parse the document to show that the stored
 * text alone restores the answers.
 */
#include <gtest/gtest.h>

#include "settings/IniDocument.h"
#include "view/PageRequests.h"

namespace tavi::view {
namespace {

// The gate remembers the last page it decided for; Ctrl suppresses a box only when that same page
// asks again, and every box it shows carries the Ctrl hint.
TEST(ScriptDialogGate, CtrlSuppressesOnlyRepeatsOfTheSamePage) {
  struct Step {
    uint64_t page;
    bool ctrl;
    bool shown;
    bool hint;
  };
  // Each row runs after the rows before it.
  const Step steps[] = {
      {1, true, true, true},    // the first box of a page always shows, with hint 790
      {1, true, false, false},  // the same page again with Ctrl: suppressed
      {1, true, false, false},  // ... every time
      {1, false, true, true},   // Ctrl released: shown
      {2, true, true, true},    // another page: shown even with Ctrl
      {1, true, true, true},    // back to page 1: it is not the last one any more
      {1, true, false, false},
  };
  ScriptDialogGate gate;
  int row = 0;
  // One gate serves all rows in order, so a failure reports the row number to locate the state.
  for (const Step& s : steps) {
    const ScriptDialogDecision d = gate.Decide(s.page, s.ctrl);
    EXPECT_EQ(d.show, s.shown) << "row " << row;
    EXPECT_EQ(d.showCtrlHint, s.hint) << "row " << row;
    ++row;
  }
}

// StopDialogs at the third call refuses all 997 later calls for page 7, so exactly three boxes are
// counted.
TEST(ScriptDialogGate, AThousandAlertsStopOnceTheUserSaysSoUntilThePageIsLeft) {
  ScriptDialogGate gate;
  int shown = 0;
  for (int i = 0; i < 1000; ++i) {
    if (gate.Decide(7, false).show) ++shown;
    if (i == 2) gate.StopDialogs(7);  // the third box offered the choice
  }
  EXPECT_EQ(shown, 3);
  EXPECT_TRUE(gate.Decide(8, false).show) << "other pages are not stopped";
  // Forget clears the stop for that page only.
  gate.Forget(7);
  EXPECT_TRUE(gate.Decide(7, false).show) << "a new page in the window asks again";
}

TEST(ScriptError, StatusTextOnlyWhileSilent) {
  // Both 1 and 5 give the same text; 0 gives none.
  EXPECT_EQ(ScriptErrorStatusText(1), std::optional<std::string>("Script Error!"));
  EXPECT_EQ(ScriptErrorStatusText(5), std::optional<std::string>("Script Error!"));
  EXPECT_EQ(ScriptErrorStatusText(0), std::nullopt);
}

TEST(PermissionSite, SiteOfAnAddress) {
  // Expected sites: scheme and host lower-cased; path, query, fragment and user info dropped;
  // ports 80 and 443 removed even when written 0080; IPv6 brackets kept. Non-web schemes, an empty
  // host, a space or '=' in the host, a port above 65535, an empty or non-digit port and the empty
  // string give no site.
  const std::pair<const char*, const char*> cases[] = {
      {"http://127.0.0.1:8080/page?x=1", "http://127.0.0.1:8080"},
      {"HTTPS://Example.COM/a#b", "https://example.com"},
      {"https://example.com:443/", "https://example.com"},
      {"http://example.com:80", "http://example.com"},
      {"http://example.com:0080/x", "http://example.com"},
      {"https://user:pw@example.com:8443/", "https://example.com:8443"},
      {"http://[::1]:3000/", "http://[::1]:3000"},
      {"http://[::1]/", "http://[::1]"},
      {"file:///home/me/a.html", nullptr},
      {"about:blank", nullptr},
      {"data:text/html,hi", nullptr},
      {"http:///nohost", nullptr},
      {"http://exa mple.com/", nullptr},
      {"http://a=b.com/", nullptr},
      {"http://example.com:99999/", nullptr},
      {"http://example.com:/", nullptr},
      {"http://example.com:8a/", nullptr},
      {"", nullptr},
  };
  for (const auto& [address, site] : cases) {
    const std::optional<std::string> got = PermissionSite(address);
    // A null expected pointer stands for no site.
    if (site) EXPECT_EQ(got, std::optional<std::string>(site)) << address;
    else EXPECT_EQ(got, std::nullopt) << address;
  }
}

// The document already holds another section so that ClearAll can be shown to leave it alone.
TEST(SitePermissions, RememberedPerSiteAndKindInTheirOwnSectionAndCleared) {
  settings::IniDocument store;
  store.PutString("Settings", "Silent", "1");
  SitePermissions memory(store);
  const std::string page = "http://127.0.0.1:4000/maps?q=1";
  // With nothing remembered every kind is Ask.
  EXPECT_EQ(AnswerFromMemory(memory, page, SitePermission::Location), PermissionAnswer::Ask);

  ASSERT_TRUE(memory.Remember("http://127.0.0.1:4000", SitePermission::Location, true));
  ASSERT_TRUE(memory.Remember("http://127.0.0.1:4000", SitePermission::Camera, false));
  EXPECT_EQ(AnswerFromMemory(memory, page, SitePermission::Location), PermissionAnswer::Allow);
  EXPECT_EQ(AnswerFromMemory(memory, page, SitePermission::Camera), PermissionAnswer::Deny);
  EXPECT_EQ(AnswerFromMemory(memory, page, SitePermission::Microphone), PermissionAnswer::Ask);
  // The site includes scheme and port, so a different port or scheme finds nothing.
  EXPECT_EQ(AnswerFromMemory(memory, "http://127.0.0.1:4001/", SitePermission::Location), PermissionAnswer::Ask)
      << "another port is another site";
  EXPECT_EQ(AnswerFromMemory(memory, "https://127.0.0.1:4000/", SitePermission::Location), PermissionAnswer::Ask);

  // Stored as text in a section of its own, read back from the file's text.
  settings::IniDocument reread;
  reread.Parse(store.Serialize());
  // The key is the site, a space and the lower-case kind name; an allowed kind is stored as "1".
  EXPECT_EQ(reread.GetString("SitePermissions", "http://127.0.0.1:4000 location"), "1");
  SitePermissions again(reread);
  EXPECT_EQ(AnswerFromMemory(again, page, SitePermission::Location), PermissionAnswer::Allow);

  // Not a site: nothing stored. A damaged value is asked again.
  EXPECT_FALSE(memory.Remember("file:///x", SitePermission::Location, true));
  // Remember wants the site form exactly; an upper-case scheme with a path is refused instead of
  // being reduced.
  EXPECT_FALSE(memory.Remember("HTTP://127.0.0.1:4000/path", SitePermission::Location, true));
  // Written straight into the document, and memory's next answer sees it, so answers are read from
  // the document at call time; a value other than the stored forms is Ask.
  store.PutString("SitePermissions", "http://127.0.0.1:4000 camera", "maybe");
  EXPECT_EQ(AnswerFromMemory(memory, page, SitePermission::Camera), PermissionAnswer::Ask);

  // Counts the location entry and the damaged camera entry; a second call finds nothing.
  EXPECT_EQ(memory.ClearAll(), 2u);
  EXPECT_EQ(AnswerFromMemory(memory, page, SitePermission::Location), PermissionAnswer::Ask);
  EXPECT_EQ(store.GetString("Settings", "Silent"), "1") << "other sections stay";
  EXPECT_EQ(memory.ClearAll(), 0u);
}

}  // namespace
}  // namespace tavi::view
