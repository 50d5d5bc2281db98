#include "favorites/BookmarkHtml.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <set>

#include "favorites/FavoritesBuild.h"
#include "favorites/FileOps.h"
#include "favorites/SafeName.h"
#include "favorites/ShortcutFile.h"
#include "settings/IniDocument.h"

namespace tavi::favorites {

namespace {

// Titles are cut to this many bytes; the text read for one is bounded too
// (room for every character written as its longest reference).
constexpr std::size_t kMaxTitleBytes = 4096;
constexpr std::size_t kMaxTitleSourceBytes = 8 * kMaxTitleBytes;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == ':';
}

void AppendCodePoint(std::string& out, uint32_t cp) {
  if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | cp >> 6);
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | cp >> 12);
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | cp >> 18);
    out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Text with its character references decoded; unknown ones stay as written.
std::string DecodeEntities(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '&') {
      out += s[i];
      continue;
    }
    const std::size_t semi = s.find(';', i + 1);
    if (semi == std::string_view::npos || semi - i > 12) {
      out += '&';
      continue;
    }
    const std::string_view name = s.substr(i + 1, semi - i - 1);
    std::optional<uint32_t> cp;
    if (!name.empty() && name[0] == '#') {
      const bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
      const std::string_view digits = name.substr(hex ? 2 : 1);
      uint32_t v = 0;
      bool ok = !digits.empty();
      for (char c : digits) {
        int d = (c >= '0' && c <= '9') ? c - '0'
                : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
        if (d < 0) ok = false;
        else v = std::min<uint32_t>(v * (hex ? 16 : 10) + static_cast<uint32_t>(d), 0x110000);
      }
      if (ok) cp = v;
    } else {
      const std::string lower = LowerAscii(name);
      if (lower == "amp") cp = '&';
      else if (lower == "lt") cp = '<';
      else if (lower == "gt") cp = '>';
      else if (lower == "quot") cp = '"';
      else if (lower == "apos") cp = '\'';
      else if (lower == "nbsp") cp = ' ';
    }
    if (!cp) {
      out += '&';
      continue;
    }
    AppendCodePoint(out, *cp);
    i = semi;
  }
  return out;
}

// Blanks collapsed to one space, cut at both ends.
std::string CollapseBlanks(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  bool blank = false;
  for (char c : s) {
    if (IsSpace(c)) {
      blank = !out.empty();
      continue;
    }
    if (blank) out += ' ';
    blank = false;
    out += c;
  }
  return out;
}

std::string CleanUrl(std::string_view s) {
  std::string out;
  for (char c : DecodeEntities(s))
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) out += c;
  return std::string(TrimBlanks(out));
}

struct Tag {
  std::string name;  // lower case
  bool closing = false;
  std::string href;  // the HREF attribute of an A tag
  bool hasHref = false;
  bool complete = false;  // its ">" was found
};

// Reads the tag starting at `at` (just after "<"); moves `at` past its ">".
Tag ReadTag(std::string_view html, std::size_t& at) {
  Tag tag;
  if (at < html.size() && html[at] == '/') {
    tag.closing = true;
    ++at;
  }
  std::size_t begin = at;
  while (at < html.size() && IsNameChar(html[at])) ++at;
  tag.name = LowerAscii(html.substr(begin, at - begin));
  // Attributes up to the closing ">" (quoted values may hold ">").
  while (at < html.size() && html[at] != '>') {
    if (IsSpace(html[at]) || html[at] == '/') {
      ++at;
      continue;
    }
    begin = at;
    while (at < html.size() && !IsSpace(html[at]) && html[at] != '=' && html[at] != '>') ++at;
    const std::string attr = LowerAscii(html.substr(begin, at - begin));
    if (begin == at) {
      ++at;
      continue;
    }
    while (at < html.size() && IsSpace(html[at])) ++at;
    if (at >= html.size() || html[at] != '=') continue;
    ++at;
    while (at < html.size() && IsSpace(html[at])) ++at;
    std::string_view value;
    if (at < html.size() && (html[at] == '"' || html[at] == '\'')) {
      const char quote = html[at++];
      const std::size_t end = html.find(quote, at);
      const std::size_t stop = end == std::string_view::npos ? html.size() : end;
      value = html.substr(at, stop - at);
      at = end == std::string_view::npos ? html.size() : end + 1;
    } else {
      begin = at;
      while (at < html.size() && !IsSpace(html[at]) && html[at] != '>') ++at;
      value = html.substr(begin, at - begin);
    }
    if (attr == "href" && !tag.hasHref) {
      tag.href = std::string(value);
      tag.hasHref = true;
    }
  }
  if (at < html.size()) {
    ++at;  // ">"
    tag.complete = true;
  }
  return tag;
}

class Parser {
 public:
  std::vector<BookmarkNode> Run(std::string_view html) {
    folders_.push_back({true, {}, {}, {}});
    std::size_t at = 0;
    while (at < html.size()) {
      const std::size_t lt = html.find('<', at);
      const std::size_t textEnd = lt == std::string_view::npos ? html.size() : lt;
      if (collecting_ != Collect::None) AddText(html.substr(at, textEnd - at));
      if (lt == std::string_view::npos) break;
      at = lt + 1;
      if (html.compare(at, 3, "!--") == 0) {
        const std::size_t end = html.find("-->", at + 3);
        at = end == std::string_view::npos ? html.size() : end + 3;
        continue;
      }
      if (at < html.size() && (html[at] == '!' || html[at] == '?')) {
        const std::size_t end = html.find('>', at);
        at = end == std::string_view::npos ? html.size() : end + 1;
        continue;
      }
      if (at >= html.size() || !(IsNameChar(html[at]) || html[at] == '/')) {
        if (collecting_ != Collect::None) AddText("<");
        continue;
      }
      const Tag tag = ReadTag(html, at);
      if (tag.complete) OnTag(tag);  // a tag cut off by the end of the text is none
    }
    FinishText();
    FlushPendingFolder();
    while (!lists_.empty()) CloseList();
    return std::move(folders_.front().children);
  }

 private:
  enum class Collect { None, FolderTitle, LinkTitle };

  void AddText(std::string_view text) {
    if (text_.size() < kMaxTitleSourceBytes) text_.append(text.substr(0, kMaxTitleSourceBytes - text_.size()));
  }

  static std::string Title(std::string_view source) {
    std::string title = CollapseBlanks(DecodeEntities(source));
    if (title.size() > kMaxTitleBytes) title = std::string(TrimBlanks(CutUtf8(title, kMaxTitleBytes)));
    return title;
  }

  // Ends the title being read, if any.
  void FinishText() {
    if (collecting_ == Collect::FolderTitle) {
      pendingFolder_ = Title(text_);
    } else if (collecting_ == Collect::LinkTitle) {
      std::string url = CleanUrl(href_);
      if (!url.empty() && url.size() <= kMaxUrlLength)
        folders_.back().children.push_back({false, Title(text_), std::move(url), {}});
    }
    collecting_ = Collect::None;
    text_.clear();
  }

  // A folder title that no list followed: an empty folder (none below the
  // depth limit).
  void FlushPendingFolder() {
    if (!pendingFolder_) return;
    if (folders_.size() <= static_cast<std::size_t>(kMaxBookmarkDepth))
      folders_.back().children.push_back({true, std::move(*pendingFolder_), {}, {}});
    pendingFolder_.reset();
  }

  void OpenList() {
    if (pendingFolder_ && folders_.size() <= static_cast<std::size_t>(kMaxBookmarkDepth)) {
      folders_.push_back({true, std::move(*pendingFolder_), {}, {}});
      lists_.push_back(true);
    } else {
      lists_.push_back(false);  // a list of the current folder (the outer list, or too deep)
    }
    pendingFolder_.reset();
  }

  void CloseList() {
    if (lists_.empty()) return;  // a stray end of a list
    const bool folder = lists_.back();
    lists_.pop_back();
    if (!folder) return;
    BookmarkNode done = std::move(folders_.back());
    folders_.pop_back();
    folders_.back().children.push_back(std::move(done));
  }

  void OnTag(const Tag& tag) {
    const std::string& n = tag.name;
    if (n == "h3") {
      FinishText();  // an end tag: the folder's title is complete
      if (!tag.closing) {
        FlushPendingFolder();
        collecting_ = Collect::FolderTitle;
      }
    } else if (n == "a") {
      FinishText();
      if (!tag.closing) {
        FlushPendingFolder();
        if (tag.hasHref) {
          collecting_ = Collect::LinkTitle;
          href_ = tag.href;
        }
      }
    } else if (n == "dl") {
      FinishText();
      if (tag.closing) {
        FlushPendingFolder();
        CloseList();
      } else {
        OpenList();
      }
    } else if (n == "dt" || n == "hr" || n == "h1") {
      FinishText();
      if (n != "dt" || !tag.closing) FlushPendingFolder();
    }
    // Any other tag (dd, p, b, meta, ...) changes nothing; its text, inside
    // a title, is part of the title.
  }

  std::vector<BookmarkNode> folders_;  // the open folders, the document's own list first
  std::vector<bool> lists_;            // open lists: true when the list made a folder
  std::optional<std::string> pendingFolder_;
  Collect collecting_ = Collect::None;
  std::string text_;
  std::string href_;
};

std::string Escape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

void WriteNodes(std::string& out, const std::vector<BookmarkNode>& nodes, int depth) {
  const std::string indent(static_cast<std::size_t>(4 * depth), ' ');
  for (const BookmarkNode& n : nodes) {
    if (n.isFolder) {
      out += indent + "<DT><H3>" + Escape(n.title) + "</H3>\n";
      out += indent + "<DL><p>\n";
      WriteNodes(out, n.children, depth + 1);
      out += indent + "</DL><p>\n";
    } else {
      out += indent + "<DT><A HREF=\"" + Escape(n.url) + "\">" + Escape(n.title) + "</A>\n";
    }
  }
}

std::vector<BookmarkNode> ReadTree(const std::string& root, const std::string& folder, bool showHidden,
                                   const OrderSource& order, int depth, std::set<std::pair<dev_t, ino_t>>& seen) {
  std::vector<BookmarkNode> out;
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0 || !seen.emplace(st.st_dev, st.st_ino).second) return out;
  const FolderListing listing = ListFolder(root, folder, showHidden, order);
  for (const ArrangedEntry& a : ArrangeFolder(listing, 0)) {
    if (a.isFolder) {
      const std::string& name = listing.folders[a.index];
      BookmarkNode n{true, name, {}, {}};
      if (depth < kMaxBookmarkDepth) n.children = ReadTree(root, listing.path + name + "/", showHidden, order, depth + 1, seen);
      out.push_back(std::move(n));
      continue;
    }
    const ListedFile& f = listing.files[a.index];
    if (f.isUrl) {
      out.push_back({false, f.name.substr(0, f.name.size() - 4), f.url, {}});
    } else if (base::EndsWithIgnoreCase(f.name, ".desktop")) {
      if (auto url = ResolveLinkFile(listing.path + f.name))
        out.push_back({false, f.name.substr(0, f.name.size() - 8), *url, {}});
    }
  }
  return out;
}

// Creates a new file with `content`; false when it exists or cannot be made.
bool CreateNewFile(const std::string& path, std::string_view content) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = true;
  for (std::size_t done = 0; ok && done < content.size();) {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  ok = (::close(fd) == 0) && ok;
  if (!ok) ::unlink(path.c_str());
  return ok;
}

std::string Numbered(const std::string& stem, int n) {
  if (n == 1) return stem;
  return CutUtf8(stem, kMaxStemBytes - 8) + " (" + std::to_string(n) + ")";
}

void Import(const std::vector<BookmarkNode>& nodes, const std::string& folder, ImportResult& result, int depth) {
  const std::string base = WithSlash(folder);
  for (const BookmarkNode& n : nodes) {
    if (n.isFolder) {
      std::string stem = FavoriteFileStem(n.title);
      if (stem.empty()) stem = "New Folder";
      std::optional<std::string> target;
      for (int i = 1; i <= 100 && !target; ++i) {
        const std::string path = base + Numbered(stem, i);
        const PathKind kind = KindOf(path);
        if (kind == PathKind::Folder) target = path;
        else if (kind == PathKind::Missing && ::mkdir(path.c_str(), 0700) == 0) {
          target = path;
          ++result.folders;
        }
      }
      if (!target) {
        ++result.failed;
        continue;
      }
      if (depth < kMaxBookmarkDepth) Import(n.children, *target, result, depth + 1);
      else Import(n.children, folder, result, depth);
      continue;
    }
    std::string stem = FavoriteFileStem(n.title);
    if (stem.empty()) stem = FavoriteFileStem(n.url);
    if (stem.empty()) stem = "_";
    const std::string content = "[InternetShortcut]\r\nURL=" + CleanProfileValue(n.url) + "\r\n";
    bool done = false;
    for (int i = 1; i <= 100 && !done; ++i) {
      const std::string path = base + Numbered(stem, i) + ".url";
      if (KindOf(path) != PathKind::Missing) {
        auto existing = ReadInternetShortcut(path);
        if (existing && existing->url == n.url) {
          ++result.present;
          done = true;
        }
        continue;
      }
      if (CreateNewFile(path, content)) {
        ++result.favorites;
        done = true;
      }
    }
    if (!done) ++result.failed;
  }
}

}  // namespace

std::vector<BookmarkNode> ParseBookmarkHtml(std::string_view html) { return Parser().Run(html); }

std::string BookmarkHtml(const std::vector<BookmarkNode>& nodes) {
  std::string out =
      "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
      "<!-- This is an automatically generated file.\n"
      "     It will be read and overwritten.\n"
      "     DO NOT EDIT! -->\n"
      "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
      "<TITLE>Bookmarks</TITLE>\n"
      "<H1>Bookmarks</H1>\n"
      "<DL><p>\n";
  WriteNodes(out, nodes, 1);
  out += "</DL><p>\n";
  return out;
}

std::vector<BookmarkNode> ReadFavoritesAsBookmarks(const std::string& root, const std::string& folder,
                                                   bool showHidden, const OrderSource& order) {
  std::set<std::pair<dev_t, ino_t>> seen;
  return ReadTree(root, WithSlash(folder), showHidden, order, 1, seen);
}

ImportResult ImportBookmarks(const std::vector<BookmarkNode>& nodes, const std::string& folder) {
  ImportResult result;
  if (KindOf(folder) != PathKind::Folder) {
    result.failed = 1;
    return result;
  }
  Import(nodes, folder, result, 1);
  return result;
}

ImportResult ImportBookmarkFile(const std::string& path, const std::string& folder, bool* readable) {
  bool truncated = false;
  auto html = ReadFileCapped(path, kMaxBookmarkFileBytes, &truncated);
  if (readable) *readable = html && !truncated;
  if (!html || truncated) return {};
  return ImportBookmarks(ParseBookmarkHtml(*html), folder);
}

bool ExportBookmarkFile(const std::string& root, const std::string& folder, const std::string& path, bool showHidden,
                        const OrderSource& order) {
  if (KindOf(folder) != PathKind::Folder) return false;
  return settings::WriteFileAtomically(path, BookmarkHtml(ReadFavoritesAsBookmarks(root, folder, showHidden, order)));
}

}  // namespace tavi::favorites
