/*
 * Tests how the toolbar band layout is read from and written to settings. RestoreBandLayout walks
 * the [bandN] sections, for N below the number of created bands, and places each valid, not yet
 * placed id with its show, break and width values. It then appends the remaining created bands in
 * creation order. SaveBandLayout writes records that the restore reads back, and a band's
 * rectangle is stored as encoded bytes checked for length.
 */
#include "chrome/BandLayout.h"

#include <gtest/gtest.h>

#include "settings/DefaultSettings.h"

namespace tavi::chrome {
namespace {

using namespace band_id;
// Creation order is the fallback order for bands that no section names.
const std::vector<int> kCreated = {kToolBar, kAddressBar, kLinksBar, kFavoritesBar, kExternalToolBar,
                                   kSystemBar, kExtraBand1, kExtraBand2};

settings::IniDocument Ini(std::string_view text) {
  settings::IniDocument ini;
  ini.Parse(text);
  return ini;
}

std::vector<int> Ids(const std::vector<BandPlacement>& bands) {
  std::vector<int> ids;
  for (const auto& b : bands) ids.push_back(b.id);
  return ids;
}

TEST(BandLayout, WithoutSectionsEveryBandShowsInCreationOrder) {
  const auto bands = RestoreBandLayout(Ini(""), kCreated);
  EXPECT_EQ(Ids(bands), kCreated);
  for (const auto& b : bands) {
    EXPECT_TRUE(b.show);
    EXPECT_FALSE(b.lineBreak);
    // No width is given when no rectangle was stored.
    EXPECT_FALSE(b.width);
    EXPECT_FALSE(b.stored);
  }
}

TEST(BandLayout, DefaultSettingsGiveTheDefaultArrangement) {
  const auto bands = RestoreBandLayout(Ini(settings::DefaultSettingsText()), kCreated);
  EXPECT_EQ(Ids(bands), (std::vector<int>{kExtraBand1, kExtraBand2, kExternalToolBar, kToolBar, kLinksBar,
                                          kAddressBar, kFavoritesBar, kSystemBar}));
  EXPECT_TRUE(bands[0].lineBreak);
  EXPECT_FALSE(bands[1].lineBreak);
  EXPECT_FALSE(bands[4].show) << "the links bar is hidden by default";
  ASSERT_TRUE(bands[0].width.has_value());
}

TEST(BandLayout, SkipsUnknownZeroAndRepeatedIdsAndAppendsTheRest) {
  // band0's id is not among the created bands and band3's is 0, so both are skipped. band2 repeats
  // band1's id and is skipped too.
  const auto bands = RestoreBandLayout(Ini("[band0]\nid=12345\n[band1]\nid=32781\nshow=0\nbreak=1\n"
                                           "[band2]\nid=32781\n[band3]\nid=0\n[band4]\nid=59392\n"),
                                       {kToolBar, kAddressBar, kLinksBar, kSystemBar, kFavoritesBar});
  // The two placed bands lead; the three unnamed ones follow in creation order with stored false.
  EXPECT_EQ(Ids(bands), (std::vector<int>{kAddressBar, kToolBar, kLinksBar, kSystemBar, kFavoritesBar}));
  EXPECT_FALSE(bands[0].show);
  EXPECT_TRUE(bands[0].lineBreak);
  EXPECT_TRUE(bands[1].show);
  EXPECT_TRUE(bands[1].stored);
  EXPECT_FALSE(bands[2].stored);
}

TEST(BandLayout, OnlySectionsUpToTheNumberOfCreatedBandsAreRead) {
  // With two created bands, only band0 and band1 are read, so band2's show=0 has no effect.
  const auto bands = RestoreBandLayout(Ini("[band2]\nid=32781\nshow=0\n"), {kToolBar, kAddressBar});
  EXPECT_EQ(Ids(bands), (std::vector<int>{kToolBar, kAddressBar}));
  EXPECT_TRUE(bands[1].show);
}

TEST(BandLayout, SaveThenRestoreRoundTrips) {
  auto ini = Ini(settings::DefaultSettingsText());
  const std::vector<BandRecord> records = {
      {kAddressBar, {0, 0, 500, 26}, true, true},
      {kToolBar, {500, 0, 900, 26}, false, false},
      {kLinksBar, {0, 26, 300, 52}, true, true},
  };
  SaveBandLayout(ini, records);
  // The count of saved records is written as Settings/bands.
  EXPECT_EQ(ini.GetInt("Settings", "bands", 0), 3);
  const auto bands = RestoreBandLayout(ini, {kToolBar, kAddressBar, kLinksBar});
  ASSERT_EQ(bands.size(), 3u);
  EXPECT_EQ(bands[0], (BandPlacement{kAddressBar, true, true, 500}));
  // Width is right minus left: 900 - 500 = 400.
  EXPECT_EQ(bands[1], (BandPlacement{kToolBar, false, false, 400}));
  EXPECT_EQ(bands[2], (BandPlacement{kLinksBar, true, true, 300}));
}

TEST(BandLayout, RectangleBytesRoundTripAndBadLengthsAreRefused) {
  const BandRect rect{-5, 7, 70000, -1};
  // Negative values and values beyond 16 bits survive the round trip.
  EXPECT_EQ(DecodeBandRect(EncodeBandRect(rect)), rect);
  // A length of 15 bytes is refused.
  EXPECT_FALSE(DecodeBandRect(std::vector<uint8_t>(15)));
  // A rectangle of the wrong length is ignored, the band still placed.
  auto ini = Ini("[band0]\nid=32781\n");
  ini.PutBinary("band0", "rect", std::vector<uint8_t>{1, 2, 3});
  const auto bands = RestoreBandLayout(ini, {kAddressBar});
  EXPECT_EQ(bands[0], (BandPlacement{kAddressBar, true, false, std::nullopt}));
}

}  // namespace
}  // namespace tavi::chrome
