/*
 * Prepares sending a page or a link by mail. PlanPageByEmail chooses between attaching the local
 * file and writing a copy. WritePageAttachment writes that copy into a fresh private temporary
 * folder, and RemovePageAttachment deletes it afterwards. The two command builders return argument
 * vectors for the mail program.
 */
#include "output/Mail.h"

#include <stdlib.h>
#include <unistd.h>

#include "output/FileNames.h"
#include "output/Files.h"
#include "output/UrlText.h"

namespace tavi::output {

namespace {

// Marks the folders made by WritePageAttachment; RemovePageAttachment deletes only inside folders
// whose name starts with it.
constexpr std::string_view kAttachmentFolderPrefix = "tavi-mail-";

}  // namespace

PageMail PlanPageByEmail(std::string_view address, std::string_view title) {
  PageMail mail;
  // A "file:" address is attached as the file itself, and no attachment name is chosen.
  if (std::optional<std::string> local = LocalPathOfFileAddress(address)) {
    mail.localFile = true;
    mail.attachment = std::move(*local);
    return mail;
  }
  mail.attachmentName = SafeFileName(NameFromTitle(title), "page") + ".html";
  return mail;
}

std::optional<std::string> WritePageAttachment(const std::string& tempFolder, std::string_view attachmentName,
                                               std::string_view pageAddress, std::string_view html) {
  // The name is made safe again here, whatever the caller passes in.
  const std::string name = SafeFileName(attachmentName, "page.html");
  // mkdtemp replaces the six X's in place, which is why the writable buffer of a std::string is
  // passed.
  std::string folder = JoinPath(tempFolder.empty() ? std::string_view("/tmp") : tempFolder,
                                std::string(kAttachmentFolderPrefix) + "XXXXXX");
  if (!::mkdtemp(folder.data())) return std::nullopt;  // mode 0700
  const std::string path = JoinPath(folder, name);
  // The BASE tag makes relative links in the copy resolve against the page's own address.
  std::string content = "<BASE HREF=\"" + EscapeHtml(BaseAddress(pageAddress)) + "\">\n";
  content.append(html);
  // Only the empty folder has to go here: WriteNewFile removes any file it created when the write
  // fails.
  if (WriteNewFile(path, content) != NewFileResult::Written) {
    ::rmdir(folder.c_str());
    return std::nullopt;
  }
  return path;
}

void RemovePageAttachment(const std::string& attachmentPath) {
  const std::size_t slash = attachmentPath.rfind('/');
  if (slash == std::string::npos) return;
  const std::string folder = attachmentPath.substr(0, slash);
  if (!FileNameOf(folder).starts_with(kAttachmentFolderPrefix)) return;  // not one of ours
  ::unlink(attachmentPath.c_str());
  ::rmdir(folder.c_str());
}

std::vector<std::string> PageByEmailCommand(std::string_view attachmentPath) {
  return {std::string(kMailProgram), "--attach", std::string(attachmentPath)};
}

std::string LinkMailSubject(std::string_view address, std::string_view title) {
  // A local file gives its path as the subject; any other page gives its title's name and ".htm".
  if (std::optional<std::string> local = LocalPathOfFileAddress(address)) return PrintableText(*local);
  return PrintableText(NameFromTitle(title)) + ".htm";
}

std::vector<std::string> LinkByEmailCommand(std::string_view subject, std::string_view address) {
  return {std::string(kMailProgram), "--utf8", "--subject", PrintableText(subject), "--body",
          PrintableText(address)};
}

}  // namespace tavi::output
