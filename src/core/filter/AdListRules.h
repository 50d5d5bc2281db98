#pragma once

// Subscribed ad lists: the public ad-block list format read into address
// rules the content filter can apply.
//
// Read and kept (the address rules):
//   pattern        a part of the address, anywhere in it ("/banner/")
//   |start         the address begins with it ("|https://ads.")
//   end|           the address ends with it (".gif|"); a "|" anywhere else
//                  is itself
//   ||host         the text begins a host name or one of its labels
//                  ("||ads.example^" is ads.example and its subdomains)
//   *              any run of characters
//   ^              one separator character (anything but a letter, a digit
//                  or one of "_-.%"), or the end of the address
//   @@rule         an exception: what it matches is never blocked
//   $options       after the last "$", separated by ",":
//     resource kinds   script, image, stylesheet (css), subdocument (frame),
//                      xmlhttprequest (xhr), media, font, object, ping
//                      (beacon), websocket, other; "~kind" excludes one. A rule
//                      without kinds applies to every request but the page
//                      itself.
//     document         on a blocking rule: the page itself too; on an
//                      exception: nothing on pages it matches is blocked.
//     third-party / 3p, ~third-party / first-party / 1p
//     domain= / from=  "a.example|~b.example": only on pages of a.example (and
//                      its subdomains), never on b.example. An entry naming
//                      any top-level domain ("shop.*") is not understood: a
//                      wanted entry of that kind is dropped (the rule applies
//                      to fewer pages), an excluded one drops the rule.
//     important        blocks even where an exception matches.
//   Letters are compared without regard to case.
//
// Skipped, with a count per kind (SkipKind):
//   comments ("!") and the "[Adblock ...]" header line, empty lines;
//   element hiding and page scripts ("##", "#@#", "#?#", "#@?#", "#$#",
//   "#@$#", "#%#", "#@%#");
//   regular expressions ("/.../");
//   rules with any option not listed above (popup, csp, redirect, rewrite,
//   removeparam, match-case, badfilter, generichide, elemhide, ...), counted
//   by option name as well;
//   malformed rules (white space, an empty option, resource kinds that leave
//   none);
//   rules that would block every request of every page (only "*", "|", "^"
//   and no option that narrows them).

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tavi::filter {

// What a request fetches, as the page engine reports it.
enum class RequestKind : std::uint8_t {
  kPage,       // the top-level document of a tab
  kSubFrame,   // a frame's document
  kStylesheet,
  kScript,
  kImage,      // images and site icons
  kFont,
  kObject,     // plug-in content
  kMedia,
  kXhr,        // fetch and XMLHttpRequest
  kPing,       // pings, beacons and policy reports
  kWebSocket,
  kOther,      // workers, prefetches, anything else
};
inline constexpr std::size_t kRequestKindCount = 12;
using KindMask = std::uint16_t;
constexpr KindMask KindBit(RequestKind kind) noexcept {
  return static_cast<KindMask>(1u << static_cast<unsigned>(kind));
}
inline constexpr KindMask kAllKinds = (1u << kRequestKindCount) - 1;
// A rule without resource kinds applies to these: everything but the page.
inline constexpr KindMask kDefaultKinds = kAllKinds & ~KindBit(RequestKind::kPage);

enum class Party : std::uint8_t { kAny, kFirst, kThird };

// One address rule. `pattern` is in the content filter's own syntax, lower
// case: it is anchored at the start of the address unless it begins with
// "*" and at its end unless it ends with "*"; "*" stands for any run of
// characters. Beyond that syntax it may hold "^" (a separator or the end of
// the address), and `hostAnchored` moves the start anchor from the start of
// the address to the start of the host name or of any of its labels.
struct AddressRule {
  std::string pattern;
  bool hostAnchored = false;
  KindMask kinds = kDefaultKinds;
  Party party = Party::kAny;
  std::vector<std::string> domains;     // only on pages of these hosts and their subdomains
  std::vector<std::string> notDomains;  // never on pages of these
  bool important = false;               // blocks whatever exceptions say
  friend bool operator==(const AddressRule&, const AddressRule&) = default;
};

enum class SkipKind : std::uint8_t {
  kComment,            // "!" lines, the "[Adblock ...]" header, empty lines
  kElementHiding,      // "##" and the other page-content rules
  kRegularExpression,  // "/.../"
  kUnsupportedOption,  // an option this reader does not apply
  kMalformed,          // not a rule of the format
  kMatchesEverything,  // would block every request of every page
};
inline constexpr std::size_t kSkipKindCount = 6;
std::string_view SkipKindName(SkipKind kind) noexcept;

// One line read.
struct AdListLine {
  enum class Kind { kBlock, kException, kPageException, kSkipped };
  Kind kind = Kind::kSkipped;
  AddressRule rule;          // kBlock, kException, kPageException
  SkipKind skip{};           // kSkipped
  std::string option;        // kUnsupportedOption: the first option not applied
};
AdListLine ConvertAdListLine(std::string_view line);

// A whole list.
struct ConvertedAdList {
  std::vector<AddressRule> blocks;
  std::vector<AddressRule> exceptions;      // "@@": never blocked
  std::vector<AddressRule> pageExceptions;  // "@@...$document": nothing blocked on those pages
  std::array<std::size_t, kSkipKindCount> skipped{};
  std::map<std::string, std::size_t> unsupportedOptions;  // option name -> rules skipped for it
  std::string title;  // the "! Title:" comment, if any

  std::size_t RuleCount() const noexcept { return blocks.size() + exceptions.size() + pageExceptions.size(); }
  std::size_t Skipped(SkipKind kind) const noexcept { return skipped[static_cast<std::size_t>(kind)]; }
};

// Reads the text of a list: lines end at LF, CR LF or CR; a leading UTF-8
// byte-order mark is ignored.
ConvertedAdList ConvertAdList(std::string_view text);

}  // namespace tavi::filter
