#include "output/FormData.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "OutputTestSupport.h"
#include "settings/KeyTable.h"

namespace tavi::output {
namespace {

using testing::ReadFile;
using testing::TempDir;
using Values = std::vector<std::optional<std::string>>;

const FormValueCodec kDefault = FormValueCodec::FromSetting(kDefaultFormKeyText);

TEST(FormValueCodec, EncodingIsTwoLettersPerByteAndRoundTrips) {
  const std::string values[] = {"", "a", "user@example.com", std::string("\0\x01\xFF", 3), "Grüße, 123456789"};
  for (const std::string& v : values) {
    const std::string encoded = kDefault.Encode(v);
    EXPECT_EQ(encoded.size(), 2 * v.size());
    for (char c : encoded) EXPECT_TRUE(c >= 'A' && c <= 'P') << encoded;
    EXPECT_EQ(kDefault.Decode(encoded), v);
  }
  // The key is used cyclically: equal bytes 8 apart encode alike.
  const std::string e = kDefault.Encode("xxxxxxxxx");
  EXPECT_EQ(e.substr(0, 2), e.substr(16, 2));
  EXPECT_NE(e.substr(0, 2), e.substr(2, 2));

  // Letters outside A..Q count 0, "Q" carries 16, a single last letter is ignored.
  const FormValueCodec zero(FormValueCodec::Key{});
  EXPECT_EQ(zero.Decode("EBEC"), "AB");
  EXPECT_EQ(zero.Decode("EQ"), "P");  // 4 * 16 + 16
  EXPECT_EQ(zero.Decode("z!"), std::string(1, '\0'));
  EXPECT_EQ(zero.Decode("EBE"), "A");
}

TEST(FormValueCodec, TheKeyComesFromTheSetting) {
  // The setting's default is the key the codec falls back to.
  EXPECT_EQ(settings::DefaultOptions({}).formDataKey, kDefaultFormKeyText);
  EXPECT_EQ(FormValueCodec::ParseKey("0123456789abcdef"),
            (FormValueCodec::Key{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}));
  for (const char* bad : {"", "0123456789abcde", "0123456789abcdefa", "0123456789abcdeg", " 123456789abcdef"})
    EXPECT_EQ(FormValueCodec::ParseKey(bad), std::nullopt) << bad;

  const FormValueCodec own = FormValueCodec::FromSetting("0011223344556677");
  EXPECT_NE(own.Encode("secret"), kDefault.Encode("secret"));
  EXPECT_EQ(own.Decode(own.Encode("secret")), "secret");
  EXPECT_EQ(FormValueCodec::FromSetting("junk").Encode("secret"), kDefault.Encode("secret"));
}

std::vector<FormField> LoginForm(const std::string& user, const std::string& password) {
  return {{"user", user, false}, {"password", password, true}, {"city", "Bern", false}};
}

TEST(FormDataFile, SavedFormsAreFilledInAgain) {
  TempDir dir;
  const FormDataFile file(dir.File("FormData.ini"), FormValueCodec::FromSetting("0011223344556677"));
  const auto saved = file.Save(FormScope::Page, "http://h/login", LoginForm("alice", "hunter2"));
  EXPECT_TRUE(saved.ok);
  EXPECT_EQ(saved.saved, 2u);  // the password field is not saved

  const std::string text = ReadFile(file.Path());
  EXPECT_NE(text.find("[http://h/login]"), std::string::npos);
  EXPECT_EQ(text.find("password"), std::string::npos);
  EXPECT_EQ(text.find("alice"), std::string::npos);
  EXPECT_EQ(testing::ModeOf(file.Path()), 0600u);

  // Filled after a restart (a new object reading the file), the password left alone.
  const FormDataFile again(dir.File("FormData.ini"), FormValueCodec::FromSetting("0011223344556677"));
  EXPECT_EQ(again.Fill("http://h/login", LoginForm("typed", "typed")), (Values{"alice", std::nullopt, "Bern"}));
  // Read with another key the values are not the saved ones.
  const FormDataFile otherKey(dir.File("FormData.ini"), kDefault);
  EXPECT_NE(otherKey.Fill("http://h/login", LoginForm("", ""))[0], "alice");
}

TEST(FormDataFile, PageAndGeneralForms) {
  TempDir dir;
  const FormDataFile file(dir.File("FormData.ini"), kDefault);
  EXPECT_EQ(file.Save(FormScope::General, "http://a/", {{{"name", "Ann"}, {"mail", "ann@a"}}}).saved, 2u);
  EXPECT_EQ(file.Save(FormScope::General, "http://b/", {{{"phone", "123"}, {"mail", "ann@b"}}}).saved, 2u);
  EXPECT_EQ(file.Save(FormScope::Page, "http://c/", {{{"name", "Carl"}, {"extra", "x"}}}).saved, 2u);
  EXPECT_EQ(file.Save(FormScope::Page, "http://c/", {{{"name", "Cora"}}}).saved, 1u);  // replaces the page

  const std::vector<FormField> fields = {{"name", "typed"}, {"mail", "typed"}, {"phone", ""}, {"extra", "typed"}};
  // A page with its own section: only that section; fields it lacks are emptied.
  EXPECT_EQ(file.Fill("http://c/", fields), (Values{"Cora", "", "", ""}));
  // Any other page: the general form, holding the fields of both saves.
  EXPECT_EQ(file.Fill("http://elsewhere/", fields), (Values{"Ann", "ann@b", "123", ""}));
  EXPECT_EQ(file.Fill("", fields), Values{});

  // A page save without fields still drops the page's section.
  EXPECT_EQ(file.Save(FormScope::Page, "http://c/", {}).saved, 0u);
  EXPECT_EQ(file.Fill("http://c/", fields)[0], "Ann");
  EXPECT_EQ(file.Save(FormScope::Page, "", {{{"name", "x"}}}).saved, 0u);

  EXPECT_TRUE(file.Clean());
  EXPECT_FALSE(std::filesystem::exists(file.Path()));
  EXPECT_TRUE(file.Clean());  // already gone
  EXPECT_EQ(file.Fill("http://c/", fields), (Values{"", "", "", ""}));
}

TEST(FormDataFile, NamesAndAddressesCannotBreakTheFile) {
  TempDir dir;
  const FormDataFile file(dir.File("FormData.ini"), kDefault);
  const std::vector<FormField> fields = {
      {"a=b", "1"}, {"[General]", "2"}, {"x\r\n[General]\r\nname", "3"}, {"", "4"}, {"ok", "5"}};
  EXPECT_EQ(file.Save(FormScope::Page, "http://h/", fields).saved, 1u);
  EXPECT_EQ(file.Save(FormScope::Page, "http://h/\n[General]", fields).saved, 0u);
  settings::IniDocument doc;
  doc.Parse(ReadFile(file.Path()));
  ASSERT_EQ(doc.SectionCount(), 1u);
  EXPECT_EQ(doc.Section(0).entries.size(), 1u);
  EXPECT_EQ(file.Fill("http://h/", fields), (Values{"", "", "", "", "5"}));
}

TEST(FormDataFile, JunkIsReadAndUnreadableFilesAreNotReplaced) {
  TempDir dir;
  const std::string path = dir.File("FormData.ini");
  testing::WriteFile(path, std::string("\xFF\xFE junk\0\n[http://h/]\nuser=", 26) + kDefault.Encode("bob") +
                               "\nuser2=!!??zz\nnoequals\n[http://h/]\nuser=dup\n");
  ::chmod(path.c_str(), 0644);
  const FormDataFile file(path, kDefault);
  EXPECT_EQ(file.Fill("http://h/", {{{"user", ""}, {"user2", ""}}}), (Values{"bob", kDefault.Decode("AAAAAA")}));

  // Saving keeps the rest of the file and makes it owner-only.
  EXPECT_TRUE(file.Save(FormScope::General, "http://h/", {{{"user", "x"}}}).ok);
  EXPECT_EQ(testing::ModeOf(path), 0600u);
  EXPECT_EQ(file.Fill("http://h/", {{{"user", ""}}}), (Values{"bob"}));

  // A file that cannot be read is never overwritten.
  const std::string folderInTheWay = dir.File("Folder.ini");
  ASSERT_EQ(::mkdir(folderInTheWay.c_str(), 0700), 0);
  EXPECT_FALSE(FormDataFile(folderInTheWay, kDefault).Save(FormScope::General, "", {{{"a", "b"}}}).ok);
}

}  // namespace
}  // namespace tavi::output
