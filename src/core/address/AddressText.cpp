/*
 * Wraps the base trimming helpers into owned strings and adds two rewrites that are applied to
 * text before it is stored.
 */
#include "address/AddressText.h"

namespace tavi::address {

std::string TrimWhite(std::string_view text) { return std::string(base::TrimWhite(text)); }

std::string TrimLeftWhite(std::string_view text) { return std::string(base::TrimLeftWhite(text)); }

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  // find("") matches at every position, so an empty `from` would never end the loop; the text is
  // returned unchanged.
  if (from.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  // The search resumes after each match, so replaced text is never scanned again:
  // ReplaceAll("aaa", "aa", "a") gives "aa".
  for (size_t hit; (hit = text.find(from, pos)) != std::string_view::npos; pos = hit + from.size()) {
    out.append(text.substr(pos, hit - pos));
    out.append(to);
  }
  out.append(text.substr(pos));
  return out;
}

std::string OneLine(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f) c = ' ';
  return out;
}

}  // namespace tavi::address
