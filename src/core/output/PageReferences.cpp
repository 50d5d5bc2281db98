/*
 * Finds and rewrites the resource references of an HTML page with TagScanner, driven by a fixed
 * table of tag and attribute rules. FindReferences and AppendRewrittenReferences walk the tags in
 * the same way. The first base element that has an href value is handled on its own. Other tags
 * are matched against the table, and their attribute value is decoded and trimmed before use.
 * Rewriting copies the input in order and splices a quoted, escaped value over each replaced
 * attribute's replaceBegin..replaceEnd span.
 */
#include "output/PageReferences.h"

#include "output/TagScanner.h"
#include "output/UrlText.h"

namespace tavi::output {

namespace {

// Each tag name appears once, so the order of the rules does not decide which one matches; only
// link is limited to style sheets.
constexpr ReferenceRule kRules[] = {
    {"img", "src"},           {"input", "src"},         {"script", "src"},     {"image", "src"},
    {"body", "background"},   {"table", "background"},  {"tr", "background"},  {"td", "background"},
    {"link", "href", true},
};

// Returns the first rule whose tag matches the scanned tag's name, or null for a tag the table
// does not name.
const ReferenceRule* RuleFor(const TagScanner& scanner) {
  for (const ReferenceRule& r : kRules)
    if (scanner.NameIs(r.tag)) return &r;
  return nullptr;
}

// Strips every byte at or below 0x20 (controls and space) from both ends, so " a.png\n" becomes
// "a.png" and an all-blank value becomes empty.
std::string Trimmed(std::string text) {
  std::size_t a = 0, b = text.size();
  while (a < b && static_cast<unsigned char>(text[a]) <= 0x20) ++a;
  while (b > a && static_cast<unsigned char>(text[b - 1]) <= 0x20) --b;
  return text.substr(a, b - a);
}

bool PathEndsWithCss(std::string_view value) {
  // Query and fragment are cut before the test, so "x.CSS?v=2" and "a.css#top" match and
  // "style.css.php" does not.
  value = value.substr(0, value.find_first_of("?#"));
  return value.size() >= 4 && StartsWithNoCase(value.substr(value.size() - 4), ".css");
}

}  // namespace

std::span<const ReferenceRule> ReferenceRules() { return kRules; }

FoundReferences FindReferences(std::string_view html) {
  FoundReferences found;
  bool baseSeen = false;
  TagScanner scanner(html);
  while (scanner.Next()) {
    // A base without an href value leaves baseSeen false, so a later base can still count; base
    // tags never reach the rule table.
    if (!baseSeen && scanner.NameIs("base")) {
      if (const TagAttribute* href = scanner.Find("href"); href && href->hasValue) {
        found.baseHref = Trimmed(DecodeCharacterReferences(href->value));
        baseSeen = true;
      }
      continue;
    }
    const ReferenceRule* rule = RuleFor(scanner);
    if (!rule) continue;
    const TagAttribute* attr = scanner.Find(rule->attribute);
    // The raw value is checked for emptiness here, and the decoded, trimmed value again two lines
    // on.
    if (!attr || attr->value.empty()) continue;
    std::string value = Trimmed(DecodeCharacterReferences(attr->value));
    if (value.empty()) continue;
    if (rule->styleSheetsOnly && !PathEndsWithCss(value)) continue;
    found.values.push_back(std::move(value));
  }
  return found;
}

std::string RewriteReferences(std::string_view html, const ReferenceReplacer& replace, bool clearBase) {
  std::string out;
  AppendRewrittenReferences(out, html, replace, clearBase);
  return out;
}

void AppendRewrittenReferences(std::string& out, std::string_view html, const ReferenceReplacer& replace,
                               bool clearBase) {
  // Reserves an extra sixteenth of the input for values that grow when replaced.
  out.reserve(out.size() + html.size() + html.size() / 16);
  std::size_t copied = 0;
  // Copies the untouched text since the last replacement, writes the new value, then moves
  // `copied` past the old value; the spans must therefore come in increasing order.
  auto replaceValue = [&](const TagAttribute& attr, std::string_view newValue) {
    out.append(html.substr(copied, attr.replaceBegin - copied));
    out += '"';
    out += EscapeHtml(newValue);
    out += '"';
    copied = attr.replaceEnd;
  };

  bool baseSeen = false;
  TagScanner scanner(html);
  while (scanner.Next()) {
    if (!baseSeen && scanner.NameIs("base")) {
      if (const TagAttribute* href = scanner.Find("href"); href && href->hasValue) {
        baseSeen = true;
        if (clearBase) replaceValue(*href, "");
      }
      continue;
    }
    const ReferenceRule* rule = RuleFor(scanner);
    if (!rule) continue;
    const TagAttribute* attr = scanner.Find(rule->attribute);
    if (!attr || attr->value.empty()) continue;
    const std::string value = Trimmed(DecodeCharacterReferences(attr->value));
    if (value.empty()) continue;
    // Unlike FindReferences, no style-sheet filter applies here, so any link href the replacer
    // answers is rewritten.
    if (std::optional<std::string> newValue = replace(value)) replaceValue(*attr, *newValue);
  }
  // Copies whatever follows the last replaced value, or the whole input when nothing was replaced.
  out.append(html.substr(copied));
}

}  // namespace tavi::output
