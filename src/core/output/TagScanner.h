#pragma once
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

// A forward scanner over the start tags of an HTML text, tokenising the way a
// browser does so that the tags it reports are the ones a browser would see:
// comments, doctypes, processing instructions and end tags are passed over;
// the content of script, style, textarea, title, xmp, iframe, noembed,
// noframes and noscript elements is text up to their end tag (plaintext: up
// to the end); quoted attribute values may hold ">" and "<"; a tag that the
// text ends inside of is not reported, and neither is anything after it.
//
// Scanning is linear in the length of the text and never allocates once the
// attribute list has grown to the largest tag's size. NUL bytes and broken
// encodings are ordinary bytes.

namespace tavi::output {

// One attribute of a start tag. Offsets are into the scanned text.
struct TagAttribute {
  std::string_view name;   // as written
  std::string_view value;  // without its quotes, character references not decoded; empty when none
  bool hasValue = false;   // written with "="
  // The part a rewritten value replaces: from just after "=" (white space
  // after "=" included) to just after the value (its closing quote
  // included). Both are 0 when the attribute has no value.
  std::size_t replaceBegin = 0;
  std::size_t replaceEnd = 0;
};

class TagScanner {
 public:
  explicit TagScanner(std::string_view text) : text_(text) {}

  // Moves to the next start tag; false when there is none.
  bool Next();

  std::string_view Name() const { return name_; }  // as written
  // ASCII case-insensitive comparison with a lower-case name.
  bool NameIs(std::string_view lowerName) const;
  std::size_t Begin() const { return begin_; }  // the "<"
  std::size_t End() const { return end_; }      // just after the ">"
  std::span<const TagAttribute> Attributes() const { return attributes_; }
  // The first attribute of that (lower-case) name, as a browser takes it;
  // nullptr when the tag has none.
  const TagAttribute* Find(std::string_view lowerName) const;

 private:
  enum class Parse { Complete, Incomplete };
  Parse ParseTag(std::size_t lt, bool endTag);
  bool SkipRawText();

  std::string_view text_;
  std::size_t pos_ = 0;
  std::string_view rawTextEnd_;  // the element whose content is skipped next ("script"), or empty
  bool plainText_ = false;
  bool done_ = false;

  std::string_view name_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  std::vector<TagAttribute> attributes_;
};

}  // namespace tavi::output
