#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// File names made from names the user typed (favorites, folders, groups).
// The name the user typed is kept wherever it is shown while it is being
// edited; only the file name is made safe, so that it always names a file
// directly inside its folder:
// - "/" becomes "-";
// - control characters (below 0x20, and 0x7F) become "_";
// - leading dots become "_" (so "." and ".." and hidden names cannot come out);
// - the result is cut to kMaxStemBytes bytes without splitting a character,
//   so that the stem and its extension fit a file name.
// An empty or all-blank name gives an empty stem: callers refuse it.
// Both functions are idempotent, and a stem already safe is returned as is.
namespace tavi::favorites {

inline constexpr std::size_t kMaxStemBytes = 240;

// A favorite's or favorites folder's name: additionally "\" becomes "-" and
// each of : | < > * ? and the double quote becomes "_".
std::string FavoriteFileStem(std::string_view name);

// A group's name: only the replacements above ("\" and the rest are legal in
// file names here and stay).
std::string GroupFileStem(std::string_view name);

// True when GroupFileStem(stem) == stem and stem is not empty.
bool IsSafeGroupStem(std::string_view stem);

}  // namespace tavi::favorites
