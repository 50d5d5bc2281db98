/*
 * Address and markup text helpers that keep no state. ResolveAddress uses Split to break base and
 * reference into scheme, authority, path, query and fragment. It joins them the way RFC 3986
 * resolves references and cleans paths with RemoveDotSegments. Text is handled as bytes; UTF-8 is
 * read by Utf8CharAt and written by AppendUtf8.
 */
#include "output/UrlText.h"
#include "base/Text.h"

#include <cstdint>

#include "settings/IniDocument.h"

namespace tavi::output {

namespace {

bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Length of the scheme at the start of `text` (without ":"), 0 when none.
std::size_t SchemeLength(std::string_view text) {
  // A scheme is a letter, then letters, digits, "+", "-" or "." up to a ":". "c:/x" gives 1, while
  // "/a:b" and "abc" give 0.
  if (text.empty() || !IsAlpha(text[0])) return 0;
  for (std::size_t i = 1; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ':') return i;
    if (!(IsAlpha(c) || IsDigit(c) || c == '+' || c == '-' || c == '.')) return 0;
  }
  return 0;
}

bool IsSpecialScheme(std::string_view scheme) {
  return scheme == "http" || scheme == "https" || scheme == "ftp" || scheme == "file" || scheme == "ws" ||
         scheme == "wss";
}

// The five parts of an address (RFC 3986, appendix B).
struct Parts {
  std::string scheme;  // lower-cased
  bool hasScheme = false;
  std::string_view authority;
  bool hasAuthority = false;
  std::string_view path;
  std::string_view query;
  bool hasQuery = false;
  std::string_view fragment;
  bool hasFragment = false;
};

Parts Split(std::string_view s) {
  Parts p;
  if (const std::size_t n = SchemeLength(s); n > 0) {
    p.hasScheme = true;
    p.scheme.assign(s.substr(0, n));
    for (char& c : p.scheme) c = base::LowerAscii(c);
    s.remove_prefix(n + 1);
  }
  if (s.size() >= 2 && s[0] == '/' && s[1] == '/') {
    s.remove_prefix(2);
    const std::size_t end = s.find_first_of("/?#");
    p.hasAuthority = true;
    p.authority = s.substr(0, end);
    s = end == std::string_view::npos ? std::string_view{} : s.substr(end);
  }
  const std::size_t pathEnd = s.find_first_of("?#");
  p.path = s.substr(0, pathEnd);
  s = pathEnd == std::string_view::npos ? std::string_view{} : s.substr(pathEnd);
  if (!s.empty() && s[0] == '?') {
    const std::size_t end = s.find('#');
    p.hasQuery = true;
    p.query = s.substr(1, end == std::string_view::npos ? std::string_view::npos : end - 1);
    s = end == std::string_view::npos ? std::string_view{} : s.substr(end);
  }
  if (!s.empty() && s[0] == '#') {
    p.hasFragment = true;
    p.fragment = s.substr(1);
  }
  return p;
}

// Cuts at the last "/", that "/" included, or empties `out` when there is none: "/a/b" becomes
// "/a".
void DropLastSegment(std::string& out) {
  const std::size_t slash = out.rfind('/');
  out.erase(slash == std::string::npos ? 0 : slash);
}

// RFC 3986, 5.2.4.
std::string RemoveDotSegments(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  // Each pass takes one piece off the front of `in`. "/a/b/../c" appends "/a" and "/b", then
  // "/../" drops "/b" and leaves "/c" to append, giving "/a/c".
  while (!in.empty()) {
    if (in.starts_with("../")) {
      in.remove_prefix(3);
    } else if (in.starts_with("./")) {
      in.remove_prefix(2);
    } else if (in.starts_with("/./")) {
      in.remove_prefix(2);
    } else if (in == "/.") {
      out += '/';
      in = {};
    } else if (in.starts_with("/../")) {
      in.remove_prefix(3);
      DropLastSegment(out);
    } else if (in == "/..") {
      DropLastSegment(out);
      out += '/';
      in = {};
    } else if (in == "." || in == "..") {
      in = {};
    } else {
      const std::size_t next = in.find('/', 1);
      const std::size_t len = next == std::string_view::npos ? in.size() : next;
      out.append(in.substr(0, len));
      in.remove_prefix(len);
    }
  }
  return out;
}

void AppendQueryAndFragment(std::string& out, const Parts& p) {
  if (p.hasQuery) {
    out += '?';
    out.append(p.query);
  }
  if (p.hasFragment) {
    out += '#';
    out.append(p.fragment);
  }
}

// NUL, surrogates and values past U+10FFFF become U+FFFD, so the bytes written are always valid
// UTF-8.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

// Takes the length and payload bits from the lead byte, then six bits from each continuation byte.
// The minimum for each length rejects overlong forms: C0 80 decodes to 0, which is below 0x80, so
// 0 is returned. `s` must not be empty, as s[0] is read first.
std::size_t Utf8CharAt(std::string_view s, uint32_t& cp) {
  const auto b0 = static_cast<unsigned char>(s[0]);
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  }
  std::size_t len;
  uint32_t min;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (s.size() < len) return 0;
  for (std::size_t i = 1; i < len; ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

// Each byte that starts no valid character becomes one U+FFFD, and scanning resumes at the next
// byte. C0 controls, DEL and U+0080 to U+009F become spaces, so line ends cannot break the line.
std::string PrintableText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    uint32_t cp = 0;
    const std::size_t len = Utf8CharAt(text, cp);
    if (len == 0) {
      out += "\xEF\xBF\xBD";
      text.remove_prefix(1);
      continue;
    }
    if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0))
      out += ' ';
    else
      out.append(text.substr(0, len));
    text.remove_prefix(len);
  }
  return out;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && settings::EqualsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

std::string SchemeOf(std::string_view address) {
  const std::size_t n = SchemeLength(address);
  std::string scheme(address.substr(0, n));
  for (char& c : scheme) c = base::LowerAscii(c);
  return scheme;
}

bool IsWebAddress(std::string_view address) {
  const std::string scheme = SchemeOf(address);
  return scheme == "http" || scheme == "https";
}

// Bytes up to 0x20, which covers controls and space, are trimmed from both ends first.
std::string ResolveAddress(std::string_view base, std::string_view reference) {
  while (!reference.empty() && static_cast<unsigned char>(reference.front()) <= 0x20) reference.remove_prefix(1);
  while (!reference.empty() && static_cast<unsigned char>(reference.back()) <= 0x20) reference.remove_suffix(1);

  const Parts b = Split(base);
  // Whether "\" means "/" depends on the base's scheme, even when the reference names a scheme of
  // its own.
  const bool special = IsSpecialScheme(b.scheme);
  std::string cleaned;
  cleaned.reserve(reference.size());
  for (char c : reference) {
    if (c == '\t' || c == '\n' || c == '\r') continue;
    cleaned += (special && c == '\\') ? '/' : c;
  }
  const Parts r = Split(cleaned);

  std::string out;
  out.reserve(base.size() + cleaned.size());
  // A reference with a scheme ignores the base; only its path loses its dot segments.
  if (r.hasScheme) {
    out = r.scheme;
    out += ':';
    if (r.hasAuthority) {
      out += "//";
      out.append(r.authority);
    }
    out += RemoveDotSegments(r.path);
    AppendQueryAndFragment(out, r);
    return out;
  }

  if (b.hasScheme) {
    out = b.scheme;
    out += ':';
  }
  Parts t;
  if (r.hasAuthority) {
    out += "//";
    out.append(r.authority);
    out += RemoveDotSegments(r.path);
    t.hasQuery = r.hasQuery;
    t.query = r.query;
  } else {
    if (b.hasAuthority) {
      out += "//";
      out.append(b.authority);
    }
    if (r.path.empty()) {
      out.append(b.path);
      t.hasQuery = r.hasQuery || b.hasQuery;
      t.query = r.hasQuery ? r.query : b.query;
    } else if (r.path[0] == '/') {
      out += RemoveDotSegments(r.path);
      t.hasQuery = r.hasQuery;
      t.query = r.query;
    } else {
      // The reference replaces the base path's last segment: base path "/a/b" with "../c" merges
      // to "/a/../c", which is cleaned to "/c". An authority with an empty path merges from "/".
      std::string merged;
      if (b.hasAuthority && b.path.empty()) {
        merged = "/";
      } else {
        const std::size_t slash = b.path.rfind('/');
        if (slash != std::string_view::npos) merged.assign(b.path.substr(0, slash + 1));
      }
      merged.append(r.path);
      out += RemoveDotSegments(merged);
      t.hasQuery = r.hasQuery;
      t.query = r.query;
    }
  }
  t.hasFragment = r.hasFragment;
  t.fragment = r.fragment;
  AppendQueryAndFragment(out, t);
  return out;
}

std::string WithoutFragment(std::string_view address) {
  return std::string(address.substr(0, address.find('#')));
}

// When there is no authority and no "/" in the path ("about:blank"), the text up to its last "/"
// is returned, or all of it when it has none. Otherwise the scheme and authority are rebuilt with
// the scheme lower-cased, and the path is cut after its last "/", an empty path becoming "/".
std::string BaseAddress(std::string_view pageAddress) {
  const Parts p = Split(pageAddress);
  if (!p.hasAuthority && p.path.find('/') == std::string_view::npos) {
    const std::size_t slash = pageAddress.rfind('/');
    return std::string(slash == std::string_view::npos ? pageAddress : pageAddress.substr(0, slash + 1));
  }
  std::string out;
  if (p.hasScheme) out = p.scheme + ":";
  if (p.hasAuthority) {
    out += "//";
    out.append(p.authority);
  }
  const std::size_t slash = p.path.rfind('/');
  if (slash == std::string_view::npos)
    out += '/';
  else
    out.append(p.path.substr(0, slash + 1));
  return out;
}

std::string PercentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A "%" needs two hex digits inside the text, so "%4" at the end or "%zz" is copied as it is.
    // Decoded bytes can be any value, NUL included.
    if (text[i] == '%' && i + 2 < text.size()) {
      const int hi = HexValue(text[i + 1]), lo = HexValue(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

std::string PercentEncodePath(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(path.size());
  for (char c : path) {
    // Multi-byte characters are encoded byte by byte: "é" (C3 A9) gives "%C3%A9", and a space
    // gives "%20".
    if (IsAlpha(c) || IsDigit(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
      out += c;
    } else {
      const auto b = static_cast<unsigned char>(c);
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
  }
  return out;
}

std::string DecodeCharacterReferences(std::string_view text) {
  struct Named {
    std::string_view name;
    std::string_view text;
  };
  static constexpr Named kNamed[] = {{"amp;", "&"},   {"lt;", "<"},   {"gt;", ">"},
                                     {"quot;", "\""}, {"apos;", "'"}, {"nbsp;", "\xC2\xA0"}};
  if (text.find('&') == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      out += text[i];
      continue;
    }
    std::string_view rest = text.substr(i + 1);
    bool done = false;
    if (!rest.empty() && rest[0] == '#') {
      const bool hex = rest.size() > 1 && (rest[1] == 'x' || rest[1] == 'X');
      std::size_t j = hex ? 2 : 1;
      uint32_t value = 0;
      std::size_t digits = 0;
      // Digits run up to the first non-digit. The value stops growing once it passes 0x10FFFF, so
      // uint32_t cannot wrap and AppendUtf8 turns it into U+FFFD. The ";" is optional: "&#38;" and
      // "&#x26" both give "&", while "&#;" keeps the "&" as text.
      for (; j < rest.size(); ++j) {
        const int d = hex ? HexValue(rest[j]) : (IsDigit(rest[j]) ? rest[j] - '0' : -1);
        if (d < 0) break;
        if (value <= 0x10FFFF) value = value * (hex ? 16 : 10) + static_cast<uint32_t>(d);
        ++digits;
      }
      if (digits > 0) {
        if (j < rest.size() && rest[j] == ';') ++j;
        AppendUtf8(out, value);
        // rest starts one byte after "&", so i + j lands on the last byte used, and the loop's ++i
        // steps past it.
        i += j;
        done = true;
      }
    } else {
      // Named references are case-sensitive and need their ";", so "&amp" stays as written.
      for (const Named& n : kNamed) {
        if (rest.starts_with(n.name)) {
          out.append(n.text);
          i += n.name.size();
          done = true;
          break;
        }
      }
    }
    if (!done) out += '&';
  }
  return out;
}

std::string EscapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::optional<std::string> LocalPathOfFileAddress(std::string_view address) {
  if (!StartsWithNoCase(address, "file:")) return std::nullopt;
  std::string_view rest = address.substr(5);
  rest = rest.substr(0, rest.find_first_of("?#"));
  if (rest.starts_with("//")) {
    rest.remove_prefix(2);
    const std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string_view host = rest.substr(0, slash);
    if (!host.empty() && !settings::EqualsIgnoreCase(host, "localhost")) return std::nullopt;
    rest.remove_prefix(slash);
  }
  if (rest.empty() || rest[0] != '/') return std::nullopt;
  std::string path = PercentDecode(rest);
  if (path.find('\0') != std::string::npos) return std::nullopt;
  return path;
}

}  // namespace tavi::output
