#pragma once
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The references of a page that Quick Save copies beside it: which attribute
// of which tag, found and rewritten with the TagScanner.

namespace tavi::output {

struct ReferenceRule {
  std::string_view tag;        // lower case
  std::string_view attribute;  // lower case
  // Only collected when the address's path ends in ".css" (any case); such
  // references are still rewritten whenever their address was copied.
  bool styleSheetsOnly = false;
};

// img/input/script/image "src", body/table/tr/td "background", link "href".
std::span<const ReferenceRule> ReferenceRules();

struct FoundReferences {
  // The values of the rules' attributes in document order, character
  // references decoded; empty values are left out.
  std::vector<std::string> values;
  // The "href" of the first base element that has one (decoded), or empty.
  std::string baseHref;
};

FoundReferences FindReferences(std::string_view html);

// Called with a rule's attribute value (decoded); returns the new value or
// nothing to leave the attribute as it is.
using ReferenceReplacer = std::function<std::optional<std::string>(std::string_view value)>;

// `html` with the rules' attributes replaced as `replace` says: the text up to
// and including "=" stays, white space after it is dropped, the new value is
// written in double quotes (escaped), and the rest of the tag follows the old
// value. With `clearBase`, the first base element's "href" becomes "" so that
// the page's own relative references resolve beside the saved file. Every
// other byte is copied unchanged.
std::string RewriteReferences(std::string_view html, const ReferenceReplacer& replace, bool clearBase);
// The same, appended to `out`.
void AppendRewrittenReferences(std::string& out, std::string_view html, const ReferenceReplacer& replace,
                               bool clearBase);

}  // namespace tavi::output
