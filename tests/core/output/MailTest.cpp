/*
 * Checks how a page or a link is handed to the mail program. A local file: page attaches its own
 * decoded path. Any other page is written as a copy into a fresh owner-only "tavi-mail-" folder
 * under a BASE tag, and attached from there. Link mails pass subject and body to xdg-email as
 * separate arguments, with line breaks turned into spaces.
 */
#include "output/Mail.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OutputTestSupport.h"

namespace tavi::output {
namespace {

using testing::TempDir;
using Args = std::vector<std::string>;

TEST(PageByEmail, LocalPagesAttachTheirOwnFile) {
  const PageMail local = PlanPageByEmail("file:///home/u/my%20page.htm", "My Page");
  EXPECT_TRUE(local.localFile);
  EXPECT_EQ(local.attachment, "/home/u/my page.htm");
  EXPECT_EQ(PageByEmailCommand(local.attachment), (Args{"xdg-email", "--attach", "/home/u/my page.htm"}));

  // The title is cleaned like a file name, so ":" and "/" become "_", and ".html" is added. An
  // address title gives its last part, and an empty one gives "page".
  EXPECT_EQ(PlanPageByEmail("http://h/x", "Report: 2024/Q1").attachmentName, "Report_ 2024_Q1.html");
  EXPECT_EQ(PlanPageByEmail("http://h/x", "http://h/dir/").attachmentName, "dir.html");
  EXPECT_EQ(PlanPageByEmail("http://h/x", "../../.ssh/id").attachmentName, "_.._.ssh_id.html");
  EXPECT_EQ(PlanPageByEmail("http://h/x", "").attachmentName, "page.html");
}

TEST(PageByEmail, TheCopyGoesIntoAPrivateFolderWithItsBase) {
  TempDir dir;
  const auto path = WritePageAttachment(dir.path(), "a.html", "http://h/d/p.htm?q=\"><script>", "<p>hi</p>");
  ASSERT_TRUE(path);
  const std::string folder = path->substr(0, path->rfind('/'));
  EXPECT_EQ(folder.rfind(dir.File("tavi-mail-"), 0), 0u);
  EXPECT_EQ(testing::ModeOf(folder), 0700u);
  EXPECT_EQ(testing::ReadFile(*path), "<BASE HREF=\"http://h/d/\">\n<p>hi</p>");
  // A '"' in the address is written as "&quot;" so the attribute cannot be closed.
  // "../escape.html" loses its separator and leading dots, so it stays in the folder.
  const auto hostile = WritePageAttachment(dir.path(), "../escape.html", "http://h/\"x\"/", "");
  ASSERT_TRUE(hostile);
  EXPECT_EQ(testing::ReadFile(*hostile), "<BASE HREF=\"http://h/&quot;x&quot;/\">\n");
  EXPECT_EQ(hostile->substr(hostile->rfind('/') + 1), "_escape.html");

  // Removing an attachment removes its whole folder.
  RemovePageAttachment(*path);
  EXPECT_FALSE(std::filesystem::exists(folder));
  testing::WriteFile(dir.File("other.html"), "x");
  RemovePageAttachment(dir.File("other.html"));  // not an attachment folder: left alone
  EXPECT_TRUE(std::filesystem::exists(dir.File("other.html")));
}

TEST(LinkByEmail, TextsArePassedAsOptionsNeverAsAMailtoAddress) {
  // For other addresses the subject is the title plus ".htm". A file: address gives its decoded
  // path and ignores the title.
  EXPECT_EQ(LinkMailSubject("http://h/x", "News"), "News.htm");
  EXPECT_EQ(LinkMailSubject("file:///home/u/a%20b.htm", "ignored"), "/home/u/a b.htm");
  // CR and LF each become a space, so "\r\n" leaves two.
  EXPECT_EQ(LinkMailSubject("http://h/x", "Bcc: x\r\nSubject"), "Bcc: x  Subject.htm");
  // Because the address goes in as one argument after "--body", "&attach=" inside it is only text.
  EXPECT_EQ(LinkByEmailCommand("Title & more", "http://h/?a=1&attach=/etc/passwd&body=x"),
            (Args{"xdg-email", "--utf8", "--subject", "Title & more", "--body",
                  "http://h/?a=1&attach=/etc/passwd&body=x"}));
  EXPECT_EQ(LinkByEmailCommand("a\nb", "http://h/\r\nx")[3], "a b");
  EXPECT_EQ(LinkByEmailCommand("a\nb", "http://h/\r\nx")[5], "http://h/  x");
}

}  // namespace
}  // namespace tavi::output
