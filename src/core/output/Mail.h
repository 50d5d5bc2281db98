#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// "Page by Email..." and "Link by Email...": the requests handed to the
// desktop's mail program, "xdg-email", as an argument vector (the program is
// started directly, never through a shell). Texts are passed as xdg-email's
// own options, which encode them into the mail request, so no page address or
// title can add a recipient, a header or an attachment.

namespace tavi::output {

inline constexpr std::string_view kMailProgram = "xdg-email";
// Shown when the mail program cannot be started at all.
inline constexpr std::string_view kMailClientNotFoundText = "mail client not found\n";

// What "Page by Email..." attaches.
struct PageMail {
  bool localFile = false;      // a local page: its own file is attached, nothing is written
  std::string attachment;      // localFile: the page's file
  std::string attachmentName;  // otherwise: the name of the copy to write ("<title>.html")
};

// The attachment for the page at `address` with `title`: a "file:" page
// attaches its file; any other is written as its title made into a safe name
// (a title that is an address keeps only its last part) with ".html".
PageMail PlanPageByEmail(std::string_view address, std::string_view title);

// Writes the page's copy for the mail into a new folder of its own (readable
// by the user only) in `tempFolder`: a "<BASE HREF=...>" line with the page's
// base address, so that its references still reach the site, then the HTML.
// The path of the written file, or nothing on failure.
std::optional<std::string> WritePageAttachment(const std::string& tempFolder, std::string_view attachmentName,
                                               std::string_view pageAddress, std::string_view html);

// Deletes an attachment written by WritePageAttachment and its folder. The
// mail program returns before the mail client has read the file, so call this
// later (at exit, or a while after the hand-off).
void RemovePageAttachment(const std::string& attachmentPath);

// xdg-email --attach <file>
std::vector<std::string> PageByEmailCommand(std::string_view attachmentPath);

// The subject of "Link by Email...": a local page's file path, else the page's
// title made into a name, with ".htm".
std::string LinkMailSubject(std::string_view address, std::string_view title);

// xdg-email --utf8 --subject <subject> --body <address>
std::vector<std::string> LinkByEmailCommand(std::string_view subject, std::string_view address);

}  // namespace tavi::output
