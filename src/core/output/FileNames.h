#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>

// Names of saved files. Every name made from outside text (an address, a page
// title, a site name, a dropped file's name) goes through SafeFileName, so that
// it stays a plain name inside its folder: no "/" (also none spelled "%2F"),
// no "..", no control characters, no leading dot (no hidden files), valid
// UTF-8 and short enough for the file system with room for a number and a
// suffix. Files are claimed with ClaimFreeName, which never replaces an
// existing file.

namespace tavi::output {

// Longest name (in bytes) SafeFileName returns; leaves room for "[n]", an
// extension and "_files" within the usual 255-byte limit.
inline constexpr std::size_t kMaxSafeNameBytes = 160;

// The last part of an address as a name, before it is made safe: the query
// and fragment are cut off, "\" counts as "/", one trailing "/" is dropped,
// the part after the last "/" is kept and ":" becomes "_".
// "http://host/dir/page.asp?id=3" gives "page.asp"; "http://host/dir/" "dir".
std::string NameFromAddress(std::string_view address);

// A page title as a name: a title that is itself an address ("file:",
// "http:") loses one trailing "/" and keeps the part after its last "/".
std::string NameFromTitle(std::string_view title);

// `raw` made into a safe name (see above): "%XX" decoded first, then "/", "\"
// and ":" become "_", control characters become "_", broken UTF-8 becomes "_",
// leading dots and blanks and trailing blanks are dropped, and the result is
// cut to kMaxSafeNameBytes (never inside a character). An empty result gives
// `fallback` (which must itself be safe).
std::string SafeFileName(std::string_view raw, std::string_view fallback);

// A name split at its last "." (a dot in first place does not count): the
// stem and the extension with its dot, as written.
struct SplitName {
  std::string stem;
  std::string extension;
};
SplitName SplitExtension(std::string_view name);

// The extensions kept when naming a page saved without a dialog; any other
// extension becomes ".htm". Compared without regard to case.
inline constexpr std::string_view kQuickSaveExtensions[] = {".htm", ".html"};
inline constexpr std::string_view kOriginalPageExtensions[] = {".htm", ".html", ".jpg", ".gif", ".shtml"};

// `extension` lower-cased when it is one of `kept`, else ".htm".
std::string ChooseExtension(std::string_view extension, std::span<const std::string_view> kept);

// The site folder name of an address (Auto Save with "Categorize pages by
// Site"), before it is made safe: the host, lower-cased; for a name (a host
// with a letter) the first label is dropped and the next one kept, so
// "www.example.com" gives "example" and "example.com" "com"; a numeric
// address is kept whole.
std::string SiteName(std::string_view address);

// A file claimed in `folder`: it now exists (empty) and nobody else gets it.
struct ClaimedFile {
  std::string path;  // folder + "/" + stem + extension
  std::string stem;  // the stem used (with "[n]" when numbered)
};

// Creates `stem` + `extension` in `folder`, or the first free
// `stem` + "[n]" + `extension` for n = 1, 2, ...; with `withFilesFolder` a
// name also counts as taken while `stem` + "_files" exists. Never replaces or
// follows anything that exists. Nothing when the folder cannot be written.
std::optional<ClaimedFile> ClaimFreeName(const std::string& folder, std::string_view stem,
                                         std::string_view extension, bool withFilesFolder);

}  // namespace tavi::output
