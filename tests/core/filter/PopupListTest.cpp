/*
 * Tests PopupList. Every change made through AddUnique, Replace or AddLines is seen by the very
 * next PopupListMatch. Matching is case-sensitive, whole-string for exact patterns, and open at
 * the end for patterns that hold a star.
 */
#include "filter/PopupList.h"

#include <gtest/gtest.h>

namespace tavi::filter {
namespace {

using Strings = std::vector<std::string>;

TEST(PopupList, EveryChangeTakesEffectAtOnce) {
  PopupList list;
  EXPECT_FALSE(list.PopupListMatch("http://pop.example/x"));
  EXPECT_TRUE(list.AddUnique("http://pop.example/*"));
  EXPECT_TRUE(list.PopupListMatch("http://pop.example/x"));
  EXPECT_FALSE(list.AddUnique("http://pop.example/*"));
  EXPECT_EQ(list.size(), 1u);
  list.Replace({"*banner*"});
  EXPECT_FALSE(list.PopupListMatch("http://pop.example/x"));
  EXPECT_TRUE(list.PopupListMatch("http://x/banner"));
}

// AddLines splits on "\n" alone, so "\r" stays part of the pattern; it counts only new patterns,
// so "x\ny" over {"x"} adds 1.
TEST(PopupList, AddsPageTextLineByLineKeepingCarriageReturns) {
  PopupList list({"x"});
  EXPECT_EQ(list.AddLines("x\ny"), 1u);
  EXPECT_EQ(list.patterns(), (Strings{"x", "y"}));
  EXPECT_EQ(list.AddLines("p\r\nq"), 2u);
  EXPECT_EQ(list.patterns(), (Strings{"x", "y", "p\r", "q"}));
  EXPECT_TRUE(list.PopupListMatch("p\r"));
  EXPECT_FALSE(list.PopupListMatch("p"));
  EXPECT_TRUE(list.PopupListMatch("q"));
}

// "*" on its own matches nothing here, not even "about:blank".
TEST(PopupList, IsCaseSensitiveWithAnOpenEnd) {
  const PopupList list({"AB*", "a.b/x", "*", "*.gif"});
  EXPECT_TRUE(list.PopupListMatch("AB.example"));
  EXPECT_FALSE(list.PopupListMatch("ab.example"));
  EXPECT_FALSE(list.PopupListMatch("a.b/x/"));
  EXPECT_TRUE(list.PopupListMatch("http://h/y.gif?x=1"));
  EXPECT_FALSE(list.PopupListMatch("http://h/y.GIF"));
  EXPECT_FALSE(list.PopupListMatch("about:blank"));  // "*" alone matches nothing
}

}  // namespace
}  // namespace tavi::filter
