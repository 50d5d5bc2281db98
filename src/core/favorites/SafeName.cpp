/*
 * Turns user-typed names into file-name stems with one shared character mapping, where the
 * favorite variant replaces more characters than the group variant. IsSafeGroupStem checks a stem
 * by running the group mapping on it and comparing the result.
 */
#include "favorites/SafeName.h"

#include "favorites/FileOps.h"

namespace tavi::favorites {

namespace {

std::string MakeStem(std::string_view name, bool favorite) {
  // A name of blanks alone gives an empty stem, which callers refuse.
  if (TrimBlanks(name).empty()) return {};
  std::string out;
  out.reserve(name.size());
  for (char c : name) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '/') out += '-';
    else if (u < 0x20 || u == 0x7F) out += '_';
    else if (favorite && c == '\\') out += '-';
    else if (favorite && (c == ':' || c == '|' || c == '<' || c == '>' || c == '*' || c == '?' || c == '"')) out += '_';
    else out += c;
  }
  // Only leading dots are replaced; the loop stops at the first other character, so "..a.b"
  // becomes "__a.b".
  for (char& c : out) {
    if (c != '.') break;
    c = '_';
  }
  // The cut comes after the mapping, so it is measured on the mapped bytes.
  return CutUtf8(out, kMaxStemBytes);
}

}  // namespace

std::string FavoriteFileStem(std::string_view name) { return MakeStem(name, true); }

std::string GroupFileStem(std::string_view name) { return MakeStem(name, false); }

// A stem is accepted exactly when the mapping would leave it unchanged.
bool IsSafeGroupStem(std::string_view stem) { return !stem.empty() && GroupFileStem(stem) == stem; }

}  // namespace tavi::favorites
