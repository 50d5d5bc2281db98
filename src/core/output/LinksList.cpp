/*
 * Builds the Links List page: a page's links become two script arrays that replace every marker in
 * a template. Each entry's text and address are HTML-escaped first, then escaped as the body of a
 * double-quoted script string. Addresses starting with "mailto:" go to the second array. Other
 * links get 1 or 0 from IsLiveLinkAddress.
 */
#include "output/LinksList.h"

#include <cstdint>

#include "output/UrlText.h"

namespace tavi::output {

namespace {

// Trims bytes up to 0x20 (spaces and control bytes) at both ends; other blank characters outside
// ASCII are kept.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= 0x20) s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= 0x20) s.remove_suffix(1);
  return s;
}

// `text` HTML-escaped, as the body of a double-quoted script string.
void AppendScriptString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += '"';
  const std::string escaped = EscapeHtml(text);
  std::string_view rest = escaped;
  while (!rest.empty()) {
    uint32_t cp = 0;
    std::size_t len = Utf8CharAt(rest, cp);
    if (len == 0) {
      out += "\\uFFFD";
      rest.remove_prefix(1);
      continue;
    }
    switch (cp) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      // U+2028 and U+2029 end a line inside older JavaScript string literals, so they are escaped
      // too.
      case 0x2028: out += "\\u2028"; break;
      case 0x2029: out += "\\u2029"; break;
      default:
        // Other control characters become "\x" and two hex digits; a tab gives "\x09".
        if (cp < 0x20 || cp == 0x7F) {
          out += "\\x";
          out += kHex[cp >> 4];
          out += kHex[cp & 15];
        } else {
          out.append(rest.substr(0, len));
        }
    }
    rest.remove_prefix(len);
  }
  out += '"';
}

void AppendEntry(std::string& list, const PageLink& link, bool live) {
  // The separator goes before every entry but the first, so the arrays never end with a comma.
  if (!list.empty()) list += ",\r\n";
  const std::string_view text = Trim(link.text);
  // A link with empty or blank text shows its address instead.
  AppendScriptString(list, text.empty() ? std::string_view(link.address) : text);
  list += ',';
  AppendScriptString(list, link.address);
  list += live ? ",1" : ",0";
}

}  // namespace

bool IsLiveLinkAddress(std::string_view address) {
  const std::string scheme = SchemeOf(address);
  return scheme == "http" || scheme == "https" || scheme == "ftp" || scheme == "file" || scheme == "mailto";
}

std::string LinksListScript(std::span<const PageLink> links) {
  std::string linkList, mailList;
  for (const PageLink& link : links) {
    // The check is case-sensitive: "MAILTO:" goes to the link list and takes its flag from
    // IsLiveLinkAddress.
    if (link.address.starts_with("mailto:"))
      AppendEntry(mailList, link, true);
    else
      AppendEntry(linkList, link, IsLiveLinkAddress(link.address));
  }
  std::string script;
  script.reserve(linkList.size() + mailList.size() + 96);
  script += "var urllinks = new LinkArray([\r\n";
  script += linkList;
  script += "]);\r\nvar mailtos = new MailtoArray([\r\n";
  script += mailList;
  script += "]);";
  return script;
}

std::string BuildLinksListPage(std::string_view templateText, std::span<const PageLink> links) {
  const std::size_t first = templateText.find(kLinksListMarker);
  // A template without the marker is returned unchanged.
  if (first == std::string_view::npos) return std::string(templateText);
  const std::string script = LinksListScript(links);
  std::string page;
  page.reserve(templateText.size() + script.size());
  std::size_t from = 0;
  // Copies the text up to each marker, then the script; "a<M>b<M>c" becomes "a", script, "b",
  // script, "c". The search resumes after each marker in the template, never in the script.
  for (std::size_t at = first; at != std::string_view::npos; at = templateText.find(kLinksListMarker, from)) {
    page.append(templateText.substr(from, at - from));
    page += script;
    from = at + kLinksListMarker.size();
  }
  page.append(templateText.substr(from));
  return page;
}

std::string LinksListWindowTitle(std::string_view currentTitle, std::string_view address) {
  std::string title(currentTitle.substr(0, currentTitle.find(' ')));
  title += " - ";
  title.append(address);
  return title;
}

}  // namespace tavi::output
