#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Address and markup text helpers of page output: resolving the references a
// page makes, and escaping what goes back into markup.

namespace tavi::output {

// The scheme of an absolute address, lower-cased ("http"); empty when the text
// does not start with one.
std::string SchemeOf(std::string_view address);

// True for "http:" and "https:" addresses: the only ones a saved page's
// resources are fetched from.
bool IsWebAddress(std::string_view address);

// `reference` (as written in a page) made absolute against the absolute
// address `base`, as a browser does: surrounding blanks and control
// characters are dropped, tabs and line ends inside are removed, "\" counts as
// "/" for web and file addresses, "//host/x", "/x", "?q", "#f", "../x" and
// "./x" are resolved and "." and ".." steps removed.
std::string ResolveAddress(std::string_view base, std::string_view reference);

// `address` without its "#fragment".
std::string WithoutFragment(std::string_view address);

// The page's address up to and including the last "/" of its path (no query,
// no fragment); "http://host" gives "http://host/". An address without any
// "/" is returned whole.
std::string BaseAddress(std::string_view pageAddress);

// "%XX" escapes decoded (malformed ones are kept as they are).
std::string PercentDecode(std::string_view text);

// Every byte but the unreserved ones (letters, digits, "-", ".", "_", "~")
// and "/" written as "%XX": a local file name made into a relative reference.
std::string PercentEncodePath(std::string_view path);

// Character references of an attribute value decoded: "&amp;", "&lt;",
// "&gt;", "&quot;", "&apos;", "&nbsp;" and numeric ones ("&#38;", "&#x26;").
// Other text is kept.
std::string DecodeCharacterReferences(std::string_view text);

// "&", "<", ">", double and single quotes as character references.
std::string EscapeHtml(std::string_view text);

// The local path of a "file:" address (host empty or "localhost"),
// percent-decoded; nothing for other addresses or a path holding a NUL.
std::optional<std::string> LocalPathOfFileAddress(std::string_view address);

// Length of the valid UTF-8 character at the start of `s` (not empty) and its
// code point; 0 when the bytes there are not one (broken, overlong, a
// surrogate or beyond U+10FFFF).
std::size_t Utf8CharAt(std::string_view s, uint32_t& cp);

// `text` as one line of valid UTF-8: control characters become spaces and
// broken bytes U+FFFD.
std::string PrintableText(std::string_view text);

// ASCII case-insensitive prefix test.
bool StartsWithNoCase(std::string_view text, std::string_view prefix);

}  // namespace tavi::output
