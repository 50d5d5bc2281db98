/*
 * Turns addresses, page titles and dropped names into plain file names, and reserves free names on
 * disk. NameFromAddress, NameFromTitle and SiteName only pick out the raw part; SafeFileName then
 * decodes "%XX" escapes, replaces separators and control characters and trims the result.
 * SplitExtension and ChooseExtension settle the suffix, and ClaimFreeName creates the file itself
 * with O_EXCL, so a name is taken before anything is written into it. The functions share no
 * state.
 */
#include "output/FileNames.h"
#include "base/Text.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "output/Files.h"
#include "output/UrlText.h"
#include "settings/IniDocument.h"

namespace tavi::output {

namespace {


bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::string NameFromAddress(std::string_view address) {
  // find_first_of gives npos when there is no "?" or "#", and substr(0, npos) keeps the whole
  // address; "page.asp?id=3#top" becomes "page.asp".
  address = address.substr(0, address.find_first_of("?#"));
  std::string s(address);
  for (char& c : s)
    if (c == '\\') c = '/';
  // Only one trailing slash is dropped, so "a/dir//" ends in an empty name, which SafeFileName
  // later replaces with its fallback.
  if (!s.empty() && s.back() == '/') s.pop_back();
  const std::size_t slash = s.rfind('/');
  if (slash != std::string::npos) s.erase(0, slash + 1);
  for (char& c : s)
    if (c == ':') c = '_';
  return s;
}

std::string NameFromTitle(std::string_view title) {
  // Any other title, including one starting with "https:", is returned unchanged; its slashes and
  // colons are handled later by SafeFileName.
  if (!StartsWithNoCase(title, "file:") && !StartsWithNoCase(title, "http:")) return std::string(title);
  if (!title.empty() && title.back() == '/') title.remove_suffix(1);
  const std::size_t slash = title.rfind('/');
  if (slash != std::string_view::npos) title.remove_prefix(slash + 1);
  std::string s(title);
  for (char& c : s)
    if (c == ':') c = '_';
  return s;
}

std::string SafeFileName(std::string_view raw, std::string_view fallback) {
  // Decoding comes first so that an encoded separator is caught too: "a%2Fb" decodes to "a/b" and
  // leaves as "a_b".
  const std::string decoded = PercentDecode(raw);
  std::string out;
  out.reserve(decoded.size());
  std::string_view rest = decoded;
  while (!rest.empty()) {
    uint32_t cp = 0;
    const std::size_t len = Utf8CharAt(rest, cp);
    // A zero length marks a byte that starts no valid UTF-8 character; each such byte becomes one
    // "_" and the scan moves on by a single byte.
    if (len == 0) {  // broken encoding
      out += '_';
      rest.remove_prefix(1);
      continue;
    }
    // Replaces C0 controls, DEL, the C1 range U+0080 to U+009F and the three path separators.
    if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0) || cp == '/' || cp == '\\' || cp == ':')
      out += '_';
    else
      out.append(rest.substr(0, len));
    rest.remove_prefix(len);
  }

  // Dropping leading dots turns ".." into an empty name and ".hidden" into "hidden"; blanks mixed
  // in are dropped too, so " ..x" gives "x".
  std::size_t start = 0;
  while (start < out.size() && (out[start] == '.' || IsBlank(out[start]))) ++start;
  out.erase(0, start);
  if (out.size() > kMaxSafeNameBytes) {
    std::size_t cut = kMaxSafeNameBytes;
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
    out.resize(cut);
  }
  while (!out.empty() && IsBlank(out.back())) out.pop_back();
  if (out.empty()) return std::string(fallback);
  return out;
}

SplitName SplitExtension(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  // A dot in first place is no extension: ".profile" stays a stem. "a.tar.gz" splits into "a.tar"
  // and ".gz".
  if (dot == std::string_view::npos || dot == 0) return {std::string(name), {}};
  return {std::string(name.substr(0, dot)), std::string(name.substr(dot))};
}

std::string ChooseExtension(std::string_view extension, std::span<const std::string_view> kept) {
  // Returns the matching entry of `kept` as it is spelled there, so ".HTML" against the shown
  // lists gives ".html".
  for (std::string_view k : kept)
    if (settings::EqualsIgnoreCase(k, extension)) return std::string(k);
  return ".htm";
}

std::string SiteName(std::string_view address) {
  std::string s(address);
  for (char& c : s) c = (c == '\\') ? '/' : base::LowerAscii(c);
  // The scheme is skipped up to the first ":"; without one the host starts at position 0. The
  // slashes after it are skipped next.
  std::size_t pos = s.find(':');
  pos = pos == std::string::npos ? 0 : pos + 1;
  while (pos < s.size() && s[pos] == '/') ++pos;
  const std::size_t end = s.find('/', pos);
  std::string host = s.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
  // Only a trailing ":" is removed, as in "host:/"; a host with a port such as "host:8080" keeps
  // it.
  if (!host.empty() && host.back() == ':') host.pop_back();

  bool isName = false;
  for (char c : host)
    if (c >= 'a' && c <= 'z') isName = true;
  if (isName) {
    const std::size_t dot = host.find('.');
    if (dot != std::string::npos && dot != 0) host.erase(0, dot + 1);
    const std::size_t next = host.find('.');
    if (next != std::string::npos && next != 0) host.resize(next);
  }
  return host;
}

std::optional<ClaimedFile> ClaimFreeName(const std::string& folder, std::string_view stem,
                                         std::string_view extension, bool withFilesFolder) {
  constexpr int kMaxNumber = 9999;
  for (int n = 0; n <= kMaxNumber; ++n) {
    std::string candidate(stem);
    if (n > 0) candidate += "[" + std::to_string(n) + "]";
    // Skips a number whose "_files" folder exists, so a page and its files folder never end up
    // with different numbers.
    if (withFilesFolder && PathExists(JoinPath(folder, candidate + "_files"))) continue;
    const std::string path = JoinPath(folder, candidate + std::string(extension));
    // O_CREAT with O_EXCL creates the file only when nothing has that name, so two savers never
    // get the same file. The empty file is closed at once and the caller fills it.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      return ClaimedFile{path, candidate};
    }
    // Any error other than an existing name, such as a missing or read-only folder, ends the
    // search at once instead of trying 10000 numbers.
    if (errno != EEXIST) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace tavi::output
