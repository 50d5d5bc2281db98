#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The Links List: a page made from the template "urllist.htm" that lists the
// links of the current page. The template holds the marker inside a script
// block and defines LinkArray and MailtoArray; the marker is replaced by
//
//   var urllinks = new LinkArray([
//   "text","address",1,
//   ...]);
//   var mailtos = new MailtoArray([
//   ...]);
//
// one entry per link in document order (text, address, 1 when it may be shown
// as a live link, else 0), "mailto:" links in the second list. Every text and
// address is HTML-escaped and then written as a script string, so the
// template can put them into the page as markup; a link whose address is not
// a web, ftp, file or mail address ("javascript:", "data:", ...) is marked 0
// and shown as text only. The entries are passed as one array, so a page with
// any number of links builds.

namespace tavi::output {

inline constexpr std::string_view kLinksListTemplateName = "urllist.htm";
inline constexpr std::string_view kLinksListMarker = "<!--LINK LIST HERE-->";

// One link of a page: its absolute address and its visible text.
struct PageLink {
  std::string address;
  std::string text;
};

// True when the list may show the address as a link ("http:", "https:",
// "ftp:", "file:", "mailto:").
bool IsLiveLinkAddress(std::string_view address);

// The script text that replaces the marker.
std::string LinksListScript(std::span<const PageLink> links);

// The template with every marker replaced by the script text.
std::string BuildLinksListPage(std::string_view templateText, std::span<const PageLink> links);

// The window's title: its current title up to the first space, " - ", the
// page's address.
std::string LinksListWindowTitle(std::string_view currentTitle, std::string_view address);

}  // namespace tavi::output
