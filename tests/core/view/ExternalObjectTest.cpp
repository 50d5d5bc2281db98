/*
 * Tests ExternalObject, which takes a script call as a name plus an argument list, checks the
 * arguments and passes accepted calls on to callbacks given at construction. Recorder supplies
 * those callbacks and keeps what they receive, so each test reads the effects from its vectors.
 * Invoke returns whether the call was taken. addFilter first asks a question, built from a
 * looked-up text and the filter lines, and adds only when the answer is yes. Its text is capped in
 * bytes and lines before both the question and the add.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "view/ExternalObject.h"

namespace tavi::view {
namespace {

// Only addFavorite matches in any letter case. addProxy and addFilter must match exactly, and an
// extra letter or an empty name matches nothing.
TEST(ExternalObject, NamesCompareAsSpecified) {
  EXPECT_EQ(ResolveExternalName("addFavorite"), ExternalMethod::AddFavorite);
  EXPECT_EQ(ResolveExternalName("ADDFAVORITE"), ExternalMethod::AddFavorite);
  EXPECT_EQ(ResolveExternalName("addProxy"), ExternalMethod::AddProxy);
  EXPECT_EQ(ResolveExternalName("AddProxy"), ExternalMethod::None);
  EXPECT_EQ(ResolveExternalName("addFilter"), ExternalMethod::AddFilter);
  EXPECT_EQ(ResolveExternalName("AddFilter"), ExternalMethod::None);
  EXPECT_EQ(ResolveExternalName(""), ExternalMethod::None);
  EXPECT_EQ(ResolveExternalName("addFavorites"), ExternalMethod::None);
}

// Records what the object hands on; the question is answered with `ok`.
struct Recorder {
  // The answer Recorder gives to every question.
  bool ok = true;
  // The frame callback returns this; false makes addFilter refuse the call.
  bool frame = true;
  std::vector<std::string> questions;
  std::vector<std::string> favorites;
  std::vector<std::string> proxies;
  std::vector<std::pair<bool, std::string>> filters;

  // The favorite and proxy callbacks join their arguments with "|" so each call compares as one
  // string. The text lookup gives the question header only for number 796 and an empty string for
  // any other number.
  ExternalObject Make() {
    return ExternalObject({
        [this] { return frame; },
        [](int n) { return n == 796 ? std::string("Do you want to add these filters?") : std::string(); },
        [this](const std::string& q) {
          questions.push_back(q);
          return ok;
        },
        [this](const std::string& u, const std::string& t) { favorites.push_back(u + "|" + t); },
        [this](const std::string& n, const std::string& a, int s, int k) {
          proxies.push_back(n + "|" + a + "|" + std::to_string(s) + "|" + std::to_string(k));
        },
        [this](bool popup, std::string_view text) {
          filters.emplace_back(popup, std::string(text));
          return size_t{1};
        },
    });
  }
};

using V = std::vector<ExternalValue>;
// A default-constructed value stands for an undefined script argument.
const ExternalValue kUndefined{};

// addFavorite takes a URL string and an optional title, using the URL as the title when none is
// given. addProxy needs exactly four arguments: two strings, then two whole numbers given as
// numbers or as digit strings with spaces trimmed. 2.5, 70000, "fast" and undefined are all
// refused.
TEST(ExternalObject, CallsWithTheirArgumentRules) {
  struct Case {
    const char* name;
    V args;
    bool taken;
    std::vector<std::string> favorites, proxies;
  };
  const Case cases[] = {
      {"addFavorite", {std::string("http://a/")}, true, {"http://a/|http://a/"}, {}},
      {"AddFavorite", {std::string("http://a/"), std::string("A")}, true, {"http://a/|A"}, {}},
      {"addFavorite", {}, false, {}, {}},
      {"addFavorite", {1.0}, false, {}, {}},
      {"addFavorite", {std::string("u"), std::string("t"), std::string("x")}, false, {}, {}},
      {"addProxy", {std::string("n"), std::string("1.2.3.4:8080"), 2.0, 1.0}, true, {}, {"n|1.2.3.4:8080|2|1"}},
      {"addProxy", {std::string("n"), std::string("a"), std::string("3"), std::string(" 2 ")}, true, {}, {"n|a|3|2"}},
      {"addProxy", {std::string("n"), std::string("a"), 2.0}, false, {}, {}},
      {"addProxy", {std::string("n"), std::string("a"), 2.0, 1.0, 1.0}, false, {}, {}},
      {"addProxy", {std::string("n"), 5.0, 2.0, 1.0}, false, {}, {}},
      {"addProxy", {std::string("n"), std::string("a"), 2.5, 1.0}, false, {}, {}},
      {"addProxy", {std::string("n"), std::string("a"), 70000.0, 1.0}, false, {}, {}},
      {"addProxy", {std::string("n"), std::string("a"), std::string("fast"), 1.0}, false, {}, {}},
      {"addProxy", {std::string("n"), std::string("a"), kUndefined, 1.0}, false, {}, {}},
      {"AddProxy", {std::string("n"), std::string("a"), 2.0, 1.0}, false, {}, {}},
      {"nothing", {}, false, {}, {}},
  };
  for (const Case& c : cases) {
    Recorder r;
    ExternalObject object = r.Make();
    EXPECT_EQ(object.Invoke(c.name, c.args), c.taken) << c.name << " " << c.args.size();
    EXPECT_EQ(r.favorites, c.favorites) << c.name;
    EXPECT_EQ(r.proxies, c.proxies) << c.name;
    // Neither method asks a question, whatever its arguments.
    EXPECT_TRUE(r.questions.empty());
  }
}

// The question is the looked-up header, a newline, then the filter text as given. A second
// argument of 2 sends false to the filter callback, and 1 or no second argument sends true.
TEST(ExternalObject, AddFilterAsksFirstThenAddsToTheListOfItsKind) {
  Recorder r;
  ExternalObject object = r.Make();
  EXPECT_TRUE(object.Invoke("addFilter", {std::string("a\nb\na")}));
  ASSERT_EQ(r.questions.size(), 1u);
  EXPECT_EQ(r.questions[0], "Do you want to add these filters?\na\nb\na");
  ASSERT_EQ(r.filters.size(), 1u);
  EXPECT_EQ(r.filters[0], std::make_pair(true, std::string("a\nb\na")));

  EXPECT_TRUE(object.Invoke("addFilter", {std::string("*ads*"), 2.0}));
  EXPECT_EQ(r.filters.back(), std::make_pair(false, std::string("*ads*")));
  EXPECT_TRUE(object.Invoke("addFilter", {std::string("x"), 1.0}));
  EXPECT_EQ(r.filters.back(), std::make_pair(true, std::string("x")));

  // A declined question still counts as a taken call, but nothing is added. The four calls so far
  // each asked once.
  r.ok = false;  // Cancel: nothing added
  EXPECT_TRUE(object.Invoke("addFilter", {std::string("y")}));
  EXPECT_EQ(r.filters.size(), 3u);
  EXPECT_EQ(r.questions.size(), 4u);
}

// Refused argument lists: no text, a non-string, undefined, a non-number kind, too many arguments
// and an out-of-range kind. None of them reaches the question.
TEST(ExternalObject, AddFilterWithBadArgumentsDoesNothingAtAll) {
  const V bad[] = {{}, {1.0}, {kUndefined}, {std::string("a"), std::string("two")}, {std::string("a"), 1.0, 1.0},
                   {std::string("a"), 1e9}};
  for (const V& args : bad) {
    Recorder r;
    ExternalObject object = r.Make();
    EXPECT_FALSE(object.Invoke("addFilter", args)) << args.size();
    EXPECT_TRUE(r.questions.empty()) << "no question without a text to add";
    EXPECT_TRUE(r.filters.empty());
  }
  Recorder r;
  // Without a main frame the call is refused before any question is asked.
  r.frame = false;
  ExternalObject object = r.Make();
  EXPECT_FALSE(object.Invoke("addFilter", {std::string("a")})) << "no main frame: nothing";
  EXPECT_TRUE(r.questions.empty());
}

TEST(ExternalObject, HugeFilterTextIsCappedAndStillAsked) {
  std::string text;
  // 5000 short lines followed by one 3 MB line exceed both the line cap and the byte cap.
  for (int i = 0; i < 5000; ++i) text += "http://ads" + std::to_string(i) + ".example/*\n";
  text += std::string(3 * 1024 * 1024, 'x');  // megabytes on the last line
  Recorder r;
  ExternalObject object = r.Make();
  EXPECT_TRUE(object.Invoke("addFilter", {text}));
  ASSERT_EQ(r.questions.size(), 1u);
  ASSERT_EQ(r.filters.size(), 1u);
  const std::string& added = r.filters[0].second;
  EXPECT_LE(added.size(), kMaxFilterText);
  // The added text keeps exactly kMaxFilterLines lines, so the count of newlines is one less.
  EXPECT_EQ(static_cast<size_t>(std::count(added.begin(), added.end(), '\n')) + 1, kMaxFilterLines);
  // The first line comes through whole.
  EXPECT_EQ(added.substr(0, 24), "http://ads0.example/*\nht");
  // The question shows the first lines and says there is more.
  const std::string& q = r.questions[0];
  EXPECT_LT(q.size(), 8000u);
  // The question has the header newline, newlines between the shown lines and one before the
  // closing "...", so the count is kShownFilterLines + 1.
  EXPECT_EQ(static_cast<size_t>(std::count(q.begin(), q.end(), '\n')), kShownFilterLines + 1);
  EXPECT_EQ(q.substr(q.size() - 4), "\n...");

  // One enormous line: cut to the byte cap without splitting a character.
  std::string wide;
  while (wide.size() < kMaxFilterText + 10) wide += "\xE4\xB8\xAD";  // a 3-byte character
  const std::string capped = CapFilterText(wide);
  EXPECT_LE(capped.size(), kMaxFilterText);
  // Each character is 3 bytes, so a length divisible by 3 shows the cut fell on a character
  // boundary.
  EXPECT_EQ(capped.size() % 3, 0u);
  const std::string shown = FilterQuestion("Q", capped);
  // "Q" and its newline take 2 bytes, the single shown line is cut to at most kShownLineLength,
  // and "..." adds 3.
  EXPECT_LE(shown.size(), 2 + kShownLineLength + 3);
  EXPECT_EQ(shown.substr(shown.size() - 3), "...");
}

}  // namespace
}  // namespace tavi::view
