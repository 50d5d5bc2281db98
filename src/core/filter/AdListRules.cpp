/*
 * Reads ad-list text into address rules in the content filter's syntax. ConvertAdList splits the
 * text into lines and passes each to ConvertAdListLine, which files it as a block rule, an
 * exception or a page exception, or skips it with a SkipKind. A line is screened in a fixed order:
 * comments, element-hiding markers and regular expressions first. Then the options after the last
 * "$" are parsed by ParseOptions into an Options record. Last, the anchors and "*" runs of the
 * pattern are rewritten and the kind mask is derived. Skipped lines are counted per kind, and
 * unsupported options also by name.
 */
#include "filter/AdListRules.h"

#include <algorithm>
#include <utility>

#include "filter/FilterText.h"

namespace tavi::filter {

// The final return covers a value cast from a number outside the enumerators, which the switch
// does not match.
std::string_view SkipKindName(SkipKind kind) noexcept {
  switch (kind) {
    case SkipKind::kComment: return "comment";
    case SkipKind::kElementHiding: return "element hiding";
    case SkipKind::kRegularExpression: return "regular expression";
    case SkipKind::kUnsupportedOption: return "unsupported option";
    case SkipKind::kMalformed: return "malformed";
    case SkipKind::kMatchesEverything: return "matches everything";
  }
  return "?";
}

namespace {

struct KindName {
  std::string_view name;
  RequestKind kind;
};
// Several names map to one kind ("css" and "stylesheet", "frame" and "subdocument", "beacon" and
// "ping"). The comparison is exact, so it relies on ConvertAdListLine having lower-cased the line
// first.
constexpr KindName kKindNames[] = {
    {"script", RequestKind::kScript},        {"image", RequestKind::kImage},
    {"stylesheet", RequestKind::kStylesheet}, {"css", RequestKind::kStylesheet},
    {"subdocument", RequestKind::kSubFrame},  {"frame", RequestKind::kSubFrame},
    {"xmlhttprequest", RequestKind::kXhr},    {"xhr", RequestKind::kXhr},
    {"media", RequestKind::kMedia},           {"font", RequestKind::kFont},
    {"object", RequestKind::kObject},         {"ping", RequestKind::kPing},
    {"beacon", RequestKind::kPing},           {"websocket", RequestKind::kWebSocket},
    {"other", RequestKind::kOther},
};

// Linear search of the table; on no match `kind` is left as it was and false is returned.
bool FindKind(std::string_view name, RequestKind& kind) {
  for (const KindName& k : kKindNames)
    if (k.name == name) {
      kind = k.kind;
      return true;
    }
  return false;
}

// The element-hiding and page-script markers.
bool IsElementHiding(std::string_view line) {
  // Every "#" is tried as the start of a marker, so "a#b##c" is found at the second one. A lone
  // "#" in an address, as in "page#top", matches no tail and the line stays a rule.
  for (std::size_t at = line.find('#'); at != std::string_view::npos; at = line.find('#', at + 1)) {
    const std::string_view rest = line.substr(at + 1);
    if (rest.starts_with("#") || rest.starts_with("@#") || rest.starts_with("?#") || rest.starts_with("@?#") ||
        rest.starts_with("$#") || rest.starts_with("@$#") || rest.starts_with("%#") || rest.starts_with("@%#"))
      return true;
  }
  return false;
}

bool HasWhiteSpace(std::string_view s) {
  // Only space, tab, vertical tab and form feed count. A pattern holding any of them is skipped as
  // malformed.
  return std::any_of(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; });
}

// `option` is filled only for kUnsupportedOption skips, where ConvertAdList counts it by name.
AdListLine Skip(SkipKind kind, std::string option = {}) {
  AdListLine out;
  out.kind = AdListLine::Kind::kSkipped;
  out.skip = kind;
  out.option = std::move(option);
  return out;
}

// A host name of a "domain=" entry: letters, digits, "-", "." and "_", or any
// byte of a name written in UTF-8.
bool IsHostName(std::string_view s) {
  // A leading or trailing "." fails. Upper-case ASCII also fails, but lines are lower-cased before
  // this is reached. "shop.*" fails on the "*".
  if (s.empty() || s.front() == '.' || s.back() == '.') return false;
  for (char c : s) {
    const auto u = static_cast<unsigned char>(c);
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || u >= 0x80))
      return false;
  }
  return true;
}

// `include` and `exclude` collect the bits of plain and "~" kind names. `domains` and `notDomains`
// collect "domain=" entries.
struct Options {
  KindMask include = 0;
  KindMask exclude = 0;
  bool document = false;
  Party party = Party::kAny;
  bool important = false;
  std::vector<std::string> domains;
  std::vector<std::string> notDomains;
  bool droppedDomains = false;  // some wanted entries were not understood
};

// Parses the options; on failure `bad` names the first option not applied
// ("" for a malformed list).
bool ParseOptions(std::string_view text, Options& o, std::string& bad, bool& malformed) {
  // Options are taken one at a time between commas. An empty one, as in "script,,image" or a
  // trailing comma, marks the whole rule malformed.
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    const std::string_view opt = text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    if (opt.empty()) {
      malformed = true;
      return false;
    }
    const bool negated = opt.front() == '~';
    const std::string_view name = negated ? opt.substr(1) : opt;
    const std::size_t eq = name.find('=');
    const std::string_view key = name.substr(0, eq);
    RequestKind kind{};
    // A kind name never carries "=". "~script" sets the script bit in `exclude`, "script" sets it
    // in `include`.
    if (eq == std::string_view::npos && FindKind(key, kind)) {
      (negated ? o.exclude : o.include) |= KindBit(kind);
    } else if (!negated && (key == "document" || key == "doc") && eq == std::string_view::npos) {
      o.document = true;
    } else if (key == "third-party" || key == "3p") {
      o.party = negated ? Party::kFirst : Party::kThird;
    } else if ((key == "first-party" || key == "1p") && !negated) {
      o.party = Party::kFirst;
    } else if (key == "important" && !negated && eq == std::string_view::npos) {
      o.important = true;
    } else if ((key == "domain" || key == "from") && !negated && eq != std::string_view::npos) {
      // An empty list ("domain=") is malformed rather than unsupported.
      const std::string_view list = name.substr(eq + 1);
      if (list.empty()) {
        malformed = true;
        return false;
      }
      std::size_t at = 0;
      // Entries are split on "|", and each may start with "~" to exclude it.
      for (;;) {
        const std::size_t bar = list.find('|', at);
        std::string_view d = list.substr(at, bar == std::string_view::npos ? std::string_view::npos : bar - at);
        const bool exclude = !d.empty() && d.front() == '~';
        if (exclude) d.remove_prefix(1);
        // A bare "~" or an empty entry from "a||b" makes the rule malformed.
        if (d.empty()) {
          malformed = true;
          return false;
        }
        // An unreadable excluded entry would widen the rule, so the rule is rejected. An
        // unreadable wanted entry only narrows it, so it is dropped and `droppedDomains` records
        // that.
        if (!IsHostName(d)) {
          // "shop.*" (any top-level domain) and the like.
          if (exclude) {
            bad = "domain=";
            return false;
          }
          o.droppedDomains = true;
        } else {
          (exclude ? o.notDomains : o.domains).emplace_back(d);
        }
        if (bar == std::string_view::npos) break;
        at = bar + 1;
      }
    } else {
      // `bad` gets the option's key. When the key is empty, as in "=x" or a bare "~", the whole
      // option text is used so the count still has a name.
      bad = std::string(key);
      if (bad.empty()) bad = std::string(opt);
      return false;
    }
    // Success is returned only after the last option has been read without error.
    if (comma == std::string_view::npos) return true;
    start = comma + 1;
  }
}

}  // namespace

AdListLine ConvertAdListLine(std::string_view raw) {
  // Empty lines, "!" comments and the "[Adblock ...]" header all count as comments.
  const std::string_view line = base::TrimWhite(raw);
  if (line.empty() || line.front() == '!' || line.front() == '[') return Skip(SkipKind::kComment);
  // Element hiding is tested before lower-casing, since its markers hold no letters.
  if (IsElementHiding(line)) return Skip(SkipKind::kElementHiding);

  // The whole line is lower-cased, options included, so kind names and host names compare exactly.
  // `rest` and `pattern` are views into `text`, which lives to the end of the function.
  std::string text = base::LowerAscii(line);
  std::string_view rest = text;
  const bool exception = rest.starts_with("@@");
  if (exception) rest.remove_prefix(2);

  // A regular expression, with or without options after it.
  if (rest.size() >= 2 && rest.front() == '/') {
    // The line is treated as a regular expression only if its last "/" ends the line or is
    // followed by "$". "/ads[0-9]/$script" is skipped. "/banner/ads" has its last "/" before "a",
    // so it stays an ordinary pattern.
    const std::size_t close = rest.rfind('/');
    if (close > 0 && (close + 1 == rest.size() || rest[close + 1] == '$'))
      return Skip(SkipKind::kRegularExpression);
  }

  std::string_view pattern = rest;
  Options o;
  // Options follow the last "$", so an earlier "$" stays in the pattern. "/a$b$script" gives the
  // pattern "/a$b" and the option "script".
  if (const std::size_t dollar = rest.rfind('$'); dollar != std::string_view::npos) {
    pattern = rest.substr(0, dollar);
    std::string bad;
    bool malformed = false;
    if (!ParseOptions(rest.substr(dollar + 1), o, bad, malformed))
      return malformed ? Skip(SkipKind::kMalformed) : Skip(SkipKind::kUnsupportedOption, bad);
    // When every wanted domain was dropped, the rule would apply on all pages, so it is skipped
    // instead.
    if (o.droppedDomains && o.domains.empty()) return Skip(SkipKind::kUnsupportedOption, "domain=");
  }
  if (HasWhiteSpace(pattern)) return Skip(SkipKind::kMalformed);

  AddressRule rule;
  bool startAnchor = false;
  // "||" takes precedence over "|" because both prefixes match "||ads".
  if (pattern.starts_with("||")) {
    rule.hostAnchored = true;
    pattern.remove_prefix(2);
  } else if (pattern.starts_with("|")) {
    startAnchor = true;
    pattern.remove_prefix(1);
  }
  bool endAnchor = false;
  if (pattern.ends_with("|")) {
    endAnchor = true;
    pattern.remove_suffix(1);
  }

  // Runs of "*" are one; a "*" next to an anchor undoes it.
  std::string p;
  p.reserve(pattern.size() + 2);
  // Runs of "*" collapse into one.
  for (char c : pattern)
    if (c != '*' || p.empty() || p.back() != '*') p.push_back(c);
  if (p.starts_with('*')) rule.hostAnchored = startAnchor = false;
  if (p.ends_with('*')) endAnchor = false;
  if (!rule.hostAnchored && !startAnchor && !p.starts_with('*')) p.insert(p.begin(), '*');
  if (!endAnchor && !p.ends_with('*')) p.push_back('*');
  if (p.empty()) {  // "|||": anchors around nothing
    p = "*";
    rule.hostAnchored = false;
  }
  rule.pattern = std::move(p);

  // Traced examples. "$~script" gives kDefaultKinds without script. "$script,~script" gives 0,
  // which is skipped below. Without kinds, "$document" gives the page alone on an exception and
  // every kind on a block rule.
  if (o.include != 0 || o.exclude != 0) {
    const KindMask base = o.include != 0 ? o.include : kDefaultKinds;
    rule.kinds = static_cast<KindMask>(base & ~o.exclude);
    if (o.document) rule.kinds |= KindBit(RequestKind::kPage);
  } else if (o.document) {
    rule.kinds = exception ? KindBit(RequestKind::kPage) : kAllKinds;
  }
  rule.party = o.party;
  rule.domains = std::move(o.domains);
  rule.notDomains = std::move(o.notDomains);
  // An exception cannot be important; the flag is kept only on block rules.
  rule.important = o.important && !exception;

  if (rule.kinds == 0) return Skip(SkipKind::kMalformed);  // "script,~script": applies to nothing
  // A pattern of only "*" and "^" matches nearly any address.
  const bool literal =
      std::any_of(rule.pattern.begin(), rule.pattern.end(), [](char c) { return c != '*' && c != '^'; });
  // Only a wanted domain narrows a rule. "*$domain=~a.example" still counts as matching
  // everything.
  const bool narrowed = rule.kinds != kDefaultKinds || rule.party != Party::kAny || !rule.domains.empty();
  if (!exception && !literal && !narrowed) return Skip(SkipKind::kMatchesEverything);

  AdListLine out;
  out.rule = std::move(rule);
  // A page exception needs both "@@" and "document".
  if (!exception) out.kind = AdListLine::Kind::kBlock;
  else if (o.document) out.kind = AdListLine::Kind::kPageException;
  else out.kind = AdListLine::Kind::kException;
  return out;
}

ConvertedAdList ConvertAdList(std::string_view text) {
  ConvertedAdList out;
  // The UTF-8 byte-order mark is dropped so the first line is read as written.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::size_t start = 0;
  while (start < text.size()) {
    // A line ends at CR or LF, and CR LF counts once. "a\r\n\nb" gives "a", "" and "b".
    std::size_t end = text.find_first_of("\r\n", start);
    // The last line may have no terminator.
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (end < text.size() && text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;

    // Only the first "! Title:" sets the title. The match is case-sensitive, and "!" must be the
    // line's first byte. The title line is still converted below and counted as a comment.
    if (out.title.empty() && line.starts_with("!")) {
      std::string_view comment = base::TrimWhite(line.substr(1));
      if (comment.starts_with("Title:")) out.title = std::string(base::TrimWhite(comment.substr(6)));
    }
    AdListLine read = ConvertAdListLine(line);
    switch (read.kind) {
      case AdListLine::Kind::kBlock: out.blocks.push_back(std::move(read.rule)); break;
      case AdListLine::Kind::kException: out.exceptions.push_back(std::move(read.rule)); break;
      case AdListLine::Kind::kPageException: out.pageExceptions.push_back(std::move(read.rule)); break;
      case AdListLine::Kind::kSkipped:
        // SkipKind values index `skipped` directly; the array has kSkipKindCount entries.
        ++out.skipped[static_cast<std::size_t>(read.skip)];
        if (read.skip == SkipKind::kUnsupportedOption) ++out.unsupportedOptions[read.option];
        break;
    }
  }
  return out;
}

}  // namespace tavi::filter
