/*
 * Checks the built-in string table. Every entry has text and is returned by its own number, and
 * unknown numbers give empty text. Every message id the program names resolves, and the
 * default-settings message equals the settings text. Toolbar captions, proxy speed names and a
 * translation template sit at fixed numbers. Each lookup goes through BuiltInString, and Caption
 * cuts toolbar captions from the text it returns.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "chrome/StringTable.h"
#include "settings/DefaultSettings.h"
#include "commands/MessageId.h"

namespace tavi::chrome {
namespace {

// A toolbar caption is the text after the first line break of its message.
std::string_view Caption(std::string_view text) {
  // Only the first line break counts: for "a\nb\nc" the caption is "b\nc", and text with no break
  // is its own caption.
  std::size_t lf = text.find('\n');
  return lf == std::string_view::npos ? text : text.substr(lf + 1);
}

TEST(StringTable, EveryEntryHasTextAndUnknownNumbersHaveNone) {
  for (const BuiltInEntry& entry : BuiltInStrings()) {
    EXPECT_FALSE(entry.text.empty()) << entry.number;
    EXPECT_EQ(BuiltInString(entry.number), entry.text) << entry.number;
  }
  // These numbers must have no entry: zero, a negative, and values close to real entries. Each
  // must give empty text.
  for (int number : {0, -1, 130, 134, 170, 190, 758, 32772, 99999}) {
    EXPECT_TRUE(BuiltInString(number).empty()) << number;
  }
}

TEST(StringTable, EveryMessageTheProgramNamesHasABuiltInText) {
  for (messages::MessageId id : messages::kAllMessages) EXPECT_FALSE(BuiltInString(id).empty()) << id;
}

TEST(StringTable, DefaultSettingsTextComesFromTheSettings) {
  EXPECT_EQ(BuiltInString(messages::kDefaultSettingsText), settings::DefaultSettingsText());
  EXPECT_FALSE(BuiltInString(messages::kDefaultSettingsText).empty());
}

TEST(StringTable, EveryToolbarCaptionNumberGivesItsCaption) {
  struct Row {
    int number;
    std::string_view caption;
  };
  const Row rows[] = {
      {767, "New"},       {748, "Back"},          {749, "Forward"},      {750, "Stop"},        {751, "Refresh"},
      {752, "Home"},      {753, "Search"},        {754, "Favorites"},    {142, "History"},     {781, "Folder"},
      {782, "Resource"},  {783, "B/Mode"},        {755, "Print"},        {32821, "Email"},     {756, "Font"},
      {163, "Encode"},    {768, "Image"},         {32845, "Full Screen"}, {780, "Utilities"},  {160, "HTile"},
      {161, "WProxy"},    {162, "Proxy"},         {32780, "Offline"},    {32892, "Open"},      {32960, "Edit"},
      {32962, "Stop Open"}, {784, "Scroll"},      {785, "Save As"},      {32976, "Undo"},      {57634, "Copy"},
      {32807, "Options"}, {32879, "Stop All"},    {32876, "Refresh All"}, {32991, "BG Color"}, {33024, "Group"},
      {57636, "Find"},    {32878, "Next"},        {32952, "Preview"},    {32827, "Clean Histories"},
      {32829, "Set Proxy"},
  };
  // A message without a line break must equal the caption whole, because Caption then returns the
  // text unchanged.
  for (const Row& row : rows) EXPECT_EQ(Caption(BuiltInString(row.number)), row.caption) << row.number;
}

TEST(StringTable, ProxySpeedNamesFollowEachOther) {
  const std::string_view names[] = {"Invalid", "Slower", "Slow", "Normal", "Fast", "Faster"};
  // The six names sit at consecutive numbers, so speed 0 is 769 and speed 5 is 774.
  for (int speed = 0; speed <= 5; ++speed) EXPECT_EQ(BuiltInString(769 + speed), names[speed]) << speed;
}

TEST(StringTable, TheTranslationTemplateEndsWithTheAddressKey) {
  EXPECT_TRUE(BuiltInString(137).ends_with("url="));
}

}  // namespace
}  // namespace tavi::chrome
