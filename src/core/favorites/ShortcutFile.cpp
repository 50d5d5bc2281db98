/*
 * Reads and edits small INI-style text for internet shortcuts and folder markers. FindProfileValue
 * and ParseInternetShortcut walk the text line by line with LineReader and HeaderName, tracking
 * whether they are in the wanted section. SetProfileValue builds a new text with one key set.
 * WriteProfileValue reads the file with a size cap, applies SetProfileValue and writes the result
 * atomically, and the MostFav and URL writers are thin wrappers around it. ResolveLinkFile picks a
 * reader by the file's extension.
 */
#include "favorites/ShortcutFile.h"

#include "favorites/FileOps.h"
#include "settings/IniDocument.h"
#include "settings/PrivateProfile.h"

namespace tavi::favorites {

namespace {

bool HasControl(std::string_view value) {
  // Only bytes below 0x20 count; 0x7F does not.
  for (char c : value)
    if (static_cast<unsigned char>(c) < 0x20) return true;
  return false;
}

std::string ReadValue(std::string_view raw, std::size_t maxLength) {
  // The value is cut before the check, so a control character past maxLength does not empty it:
  // "abc" followed by a tab, with maxLength 3, reads as "abc".
  std::string_view v = raw.substr(0, std::min(raw.size(), maxLength));
  if (HasControl(v)) return {};
  return std::string(v);
}

}  // namespace

std::optional<std::string> FindProfileValue(std::string_view text, std::string_view section, std::string_view key,
                                             std::size_t maxLength) {
  LineReader lines(text);
  std::string_view line;
  std::size_t start = 0, next = 0;
  bool in = false;
  while (lines.Next(line, start, next)) {
    const std::string_view t = TrimBlanks(line);
    if (t.empty()) continue;
    bool isHeader = false;
    const auto name = HeaderName(t, isHeader);
    // Every header resets `in`, so a later section of the same name is searched too, while a
    // header whose name cannot be read ends the section; the first matching key found wins.
    if (isHeader) {
      in = name && CompareNoCase(*name, section) == 0;
      continue;
    }
    if (!in) continue;
    const std::size_t eq = t.find('=');
    if (eq == std::string_view::npos) continue;
    // A key that is present but has a bad value gives an empty string, not nullopt.
    if (CompareNoCase(TrimBlanks(t.substr(0, eq)), key) == 0) return ReadValue(TrimBlanks(t.substr(eq + 1)), maxLength);
  }
  return std::nullopt;
}

ShortcutInfo ParseInternetShortcut(std::string_view text) {
  ShortcutInfo info;
  bool haveUrl = false, haveMark = false;
  enum { kOther, kShortcut, kVorn } in = kOther;
  LineReader lines(text);
  std::string_view line;
  std::size_t start = 0, next = 0;
  // The scan stops once both values are found; each one is taken at its first occurrence, and
  // later duplicates are passed over.
  while (!(haveUrl && haveMark) && lines.Next(line, start, next)) {
    const std::string_view t = TrimBlanks(line);
    if (t.empty()) continue;
    bool isHeader = false;
    const auto name = HeaderName(t, isHeader);
    if (isHeader) {
      in = !name                                             ? kOther
           : CompareNoCase(*name, "InternetShortcut") == 0 ? kShortcut
           : CompareNoCase(*name, "Vorn") == 0             ? kVorn
                                                           : kOther;
      continue;
    }
    if (in == kOther) continue;
    const std::size_t eq = t.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view k = TrimBlanks(t.substr(0, eq));
    if (in == kShortcut && !haveUrl && CompareNoCase(k, "URL") == 0) {
      info.url = ReadValue(TrimBlanks(t.substr(eq + 1)), kMaxUrlLength);
      haveUrl = true;
    } else if (in == kVorn && !haveMark && CompareNoCase(k, "MostFav") == 0) {
      const std::string v = ReadValue(TrimBlanks(t.substr(eq + 1)), kMaxUrlLength);
      // Only the first character counts: "10" is on, and an empty or bad value is off.
      info.mostFavorite = !v.empty() && v.front() == '1';
      haveMark = true;
    }
  }
  return info;
}

std::optional<ShortcutInfo> ReadInternetShortcut(const std::string& path) {
  auto text = ReadFileCapped(path, kMaxShortcutFileBytes);
  if (!text) return std::nullopt;
  return ParseInternetShortcut(*text);
}

bool ReadFolderMarker(const std::string& folder) {
  // A missing or unreadable marker file means not most-favorite.
  auto text = ReadFileCapped(WithSlash(folder) + kFolderMarkerName, kMaxShortcutFileBytes);
  if (!text) return false;
  auto value = FindProfileValue(*text, "Vorn", "MostFav", kMaxUrlLength);
  return value && !value->empty() && value->front() == '1';
}

std::string SetProfileValue(std::string_view text, std::string_view section, std::string_view key,
                            std::string_view value) {
  const std::string cleanKey = CleanProfileKey(key);
  // newLine is used only when the key has to be added; a found key keeps its own spelling.
  const std::string newLine = cleanKey + "=" + CleanProfileValue(value);
  const std::string_view nl = LineEndOf(text);

  LineReader lines(text);
  std::string_view line;
  std::size_t start = 0, next = 0;
  bool in = false, found = false;
  std::size_t insertAt = 0;        // after the section's last non-blank line
  bool insertNeedsBreak = false;   // that line has no line end
  while (lines.Next(line, start, next)) {
    const std::string_view t = TrimBlanks(line);
    bool isHeader = false;
    // Blank lines are never passed to HeaderName.
    const auto name = t.empty() ? std::nullopt : HeaderName(t, isHeader);
    if (isHeader) {
      // found is set at the first section of that name, and the next header of any name ends the
      // search, so a key in a later repeated section is not touched and the new line goes into the
      // first section.
      if (found) break;  // the section ended without the key
      if (name && CompareNoCase(*name, section) == 0) {
        in = found = true;
        insertAt = next;
        // This is true when the line has no line end, i.e. it is the text's last line: for the
        // text "[Vorn]" alone, next equals start + 6, so a line end is added before the new line.
        insertNeedsBreak = next == start + line.size();
      }
      continue;
    }
    if (!in || t.empty()) continue;
    insertAt = next;
    insertNeedsBreak = next == start + line.size();
    const std::size_t eq = t.find('=');
    // The stored key is compared trimmed, against the cleaned key, without regard to case.
    if (eq != std::string_view::npos && CompareNoCase(TrimBlanks(t.substr(0, eq)), TrimBlanks(cleanKey)) == 0) {
      // The key keeps its stored spelling; only the value changes.
      std::string out(text.substr(0, start));
      out += TrimBlanks(t.substr(0, eq));
      out += '=';
      out += CleanProfileValue(value);
      // Everything after the old line's content, including its line end, is kept as it was.
      out += text.substr(start + line.size());
      return out;
    }
  }
  std::string out;
  if (found) {
    // The new line goes after the section's last non-blank line, so blank lines before the next
    // section stay below it.
    out = std::string(text.substr(0, insertAt));
    if (insertNeedsBreak) out += nl;
    out += newLine;
    out += nl;
    out += text.substr(insertAt);
    return out;
  }
  out = std::string(text);
  // A text that does not end in a line break gets one before the new section.
  if (!out.empty() && out.back() != '\n' && out.back() != '\r') out += nl;
  out += "[";
  // The section name is cleaned like a value, so it cannot break the header line.
  out += CleanProfileValue(section);
  out += "]";
  out += nl;
  out += newLine;
  out += nl;
  return out;
}

bool WriteProfileValue(const std::string& path, std::string_view section, std::string_view key,
                       std::string_view value, std::size_t maxFileBytes) {
  std::string text;
  // Anything other than a missing path or a regular file is refused.
  switch (KindOf(path)) {
    case PathKind::Missing: break;
    case PathKind::File: {
      bool truncated = false;
      auto read = ReadFileCapped(path, maxFileBytes, &truncated);
      // A read that hit the cap would drop the file's end when written back, so it is refused.
      if (!read || truncated) return false;
      text = std::move(*read);
      break;
    }
    default: return false;
  }
  const std::string updated = SetProfileValue(text, section, key, value);
  // When nothing changes and the file still exists, no write is made.
  if (updated == text && KindOf(path) == PathKind::File) return true;
  return settings::WriteFileAtomically(path, updated);
}

bool WriteMostFavorite(const std::string& urlFile, bool on) {
  // The .url file must already exist, so unlike WriteShortcutUrl this never creates one.
  if (KindOf(urlFile) != PathKind::File) return false;
  return WriteProfileValue(urlFile, "Vorn", "MostFav", on ? "1" : "0");
}

bool WriteFolderMarker(const std::string& folder, bool on) {
  // The folder must exist; its marker file is created when it is missing.
  if (KindOf(folder) != PathKind::Folder) return false;
  return WriteProfileValue(WithSlash(folder) + kFolderMarkerName, "Vorn", "MostFav", on ? "1" : "0");
}

bool WriteShortcutUrl(const std::string& urlFile, std::string_view url) {
  return WriteProfileValue(urlFile, "InternetShortcut", "URL", url);
}

std::optional<std::string> ResolveLinkFile(const std::string& path) {
  // The extension is compared without regard to case.
  if (base::EndsWithIgnoreCase(path, ".url")) {
    auto info = ReadInternetShortcut(path);
    if (!info) return std::nullopt;
    // A .url file with no URL gives an empty string here, not nullopt, unlike the .desktop branch.
    return info->url;
  }
  if (base::EndsWithIgnoreCase(path, ".desktop")) {
    std::string url = settings::ReadDesktopLinkUrl(path);
    if (url.empty()) return std::nullopt;
    return url;
  }
  return std::nullopt;
}

}  // namespace tavi::favorites
