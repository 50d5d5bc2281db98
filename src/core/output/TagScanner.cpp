/*
 * Finds the start tags of HTML text in one left-to-right pass. Next looks for each "<" and passes
 * over comments, doctypes, processing instructions and end tags. For a start tag it has ParseTag
 * fill name_, begin_, end_ and attributes_ with views into the text. A raw-text start tag sets
 * rawTextEnd_, so the following Next first runs SkipRawText to that element's end tag, while
 * plaintext sets plainText_ and ends scanning. Once done_ is set, every later Next returns false
 * with an empty name and no attributes.
 */
#include "output/TagScanner.h"
#include "base/Text.h"

#include <cstring>

namespace tavi::output {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Only `text` is lowered, so `lower` must already be lower case, and the lengths must match
// exactly.
bool EqualsLower(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (base::LowerAscii(text[i]) != lower[i]) return false;
  return true;
}

// Elements whose content is text up to their own end tag.
constexpr std::string_view kRawTextElements[] = {"script", "style",   "textarea", "title",   "xmp",
                                                 "iframe", "noembed", "noframes", "noscript"};

// Gives npos when `from` is at or past the end, so callers may pass one past the last byte.
std::size_t FindByte(std::string_view text, char c, std::size_t from) {
  if (from >= text.size()) return std::string_view::npos;
  const void* hit = std::memchr(text.data() + from, c, text.size() - from);
  return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text.data()) : std::string_view::npos;
}

}  // namespace

bool TagScanner::NameIs(std::string_view lowerName) const { return EqualsLower(name_, lowerName); }

const TagAttribute* TagScanner::Find(std::string_view lowerName) const {
  for (const TagAttribute& a : attributes_)
    if (EqualsLower(a.name, lowerName)) return &a;
  return nullptr;
}

// Clears rawTextEnd_ first so the skip happens once. On success pos_ is left on the "<" of the end
// tag, which Next then passes over as an end tag. Returns false when no end tag follows, because
// the rest of the text is content.
bool TagScanner::SkipRawText() {
  const std::string_view name = rawTextEnd_;
  rawTextEnd_ = {};
  std::size_t from = pos_;
  for (;;) {
    const std::size_t lt = FindByte(text_, '<', from);
    if (lt == std::string_view::npos) return false;
    // A byte must follow the name inside the text, so "</script" at the very end does not count.
    if (lt + 1 < text_.size() && text_[lt + 1] == '/' && lt + 2 + name.size() < text_.size() &&
        EqualsLower(text_.substr(lt + 2, name.size()), name)) {
      const char after = text_[lt + 2 + name.size()];
      if (IsSpace(after) || after == '/' || after == '>') {
        pos_ = lt;
        return true;
      }
    }
    from = lt + 1;
  }
}

TagScanner::Parse TagScanner::ParseTag(std::size_t lt, bool endTag) {
  const std::size_t n = text_.size();
  std::size_t i = lt + (endTag ? 2 : 1);
  const std::size_t nameStart = i;
  while (i < n && !IsSpace(text_[i]) && text_[i] != '/' && text_[i] != '>') ++i;
  name_ = text_.substr(nameStart, i - nameStart);
  attributes_.clear();

  for (;;) {
    while (i < n && (IsSpace(text_[i]) || text_[i] == '/')) ++i;
    if (i >= n) return Parse::Incomplete;
    if (text_[i] == '>') {
      begin_ = lt;
      end_ = i + 1;
      return Parse::Complete;
    }
    TagAttribute attr;
    const std::size_t attrStart = i;
    if (text_[i] == '=') ++i;  // a name may start with "="
    while (i < n && !IsSpace(text_[i]) && text_[i] != '/' && text_[i] != '>' && text_[i] != '=') ++i;
    attr.name = text_.substr(attrStart, i - attrStart);
    std::size_t j = i;
    while (j < n && IsSpace(text_[j])) ++j;
    if (j < n && text_[j] == '=') {
      i = j + 1;
      const std::size_t afterEquals = i;
      while (i < n && IsSpace(text_[i])) ++i;
      if (i >= n) return Parse::Incomplete;
      attr.hasValue = true;
      attr.replaceBegin = afterEquals;
      const char c = text_[i];
      if (c == '"' || c == '\'') {
        const std::size_t close = FindByte(text_, c, i + 1);
        if (close == std::string_view::npos) return Parse::Incomplete;
        attr.value = text_.substr(i + 1, close - i - 1);
        i = close + 1;
      } else if (c == '>') {
        attr.value = {};
      } else {
        const std::size_t start = i;
        while (i < n && !IsSpace(text_[i]) && text_[i] != '>') ++i;
        if (i >= n) return Parse::Incomplete;
        attr.value = text_.substr(start, i - start);
      }
      attr.replaceEnd = i;
    } else {
      i = j;
    }
    attributes_.push_back(attr);
  }
}

// Each pass either returns a start tag or moves pos_ past something else; any break ends the scan
// for good.
bool TagScanner::Next() {
  const std::size_t n = text_.size();
  while (!done_) {
    if (plainText_) break;
    if (!rawTextEnd_.empty() && !SkipRawText()) break;
    const std::size_t lt = FindByte(text_, '<', pos_);
    if (lt == std::string_view::npos || lt + 1 >= n) break;
    const char c = text_[lt + 1];
    if (c == '!') {
      // "<!-->" and "<!--->" close at once; other comments run to the next "-->".
      if (text_.substr(lt + 2, 2) == "--") {
        const std::size_t q = lt + 4;
        if (q < n && text_[q] == '>') {
          pos_ = q + 1;
        } else if (text_.substr(q, 2) == "->") {
          pos_ = q + 2;
        } else {
          const std::size_t close = text_.find("-->", q);
          if (close == std::string_view::npos) break;  // the rest is a comment
          pos_ = close + 3;
        }
      } else {
        const std::size_t gt = FindByte(text_, '>', lt + 2);
        if (gt == std::string_view::npos) break;
        pos_ = gt + 1;
      }
      continue;
    }
    if (c == '?') {
      const std::size_t gt = FindByte(text_, '>', lt + 2);
      if (gt == std::string_view::npos) break;
      pos_ = gt + 1;
      continue;
    }
    if (c == '/') {
      // Only "</" plus a letter is parsed like a tag, so a quoted ">" inside it does not end it.
      // "</>" is dropped, and any other "</" text runs to the next ">".
      if (lt + 2 < n && IsAlpha(text_[lt + 2])) {
        if (ParseTag(lt, true) == Parse::Incomplete) break;
        pos_ = end_;
      } else if (lt + 2 < n && text_[lt + 2] == '>') {
        pos_ = lt + 3;
      } else {
        const std::size_t gt = FindByte(text_, '>', lt + 2);
        if (gt == std::string_view::npos) break;
        pos_ = gt + 1;
      }
      continue;
    }
    // A "<" not followed by a letter, "!", "/" or "?" is text, and scanning resumes one byte on.
    if (!IsAlpha(c)) {
      pos_ = lt + 1;
      continue;
    }
    if (ParseTag(lt, false) == Parse::Incomplete) break;
    pos_ = end_;
    if (NameIs("plaintext")) {
      plainText_ = true;
    } else {
      for (std::string_view raw : kRawTextElements)
        if (NameIs(raw)) {
          rawTextEnd_ = raw;
          break;
        }
    }
    return true;
  }
  done_ = true;
  name_ = {};
  attributes_.clear();
  return false;
}

}  // namespace tavi::output
