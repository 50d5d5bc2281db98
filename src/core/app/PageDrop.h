#pragma once
#include <optional>
#include <string>
#include <string_view>

// Things dragged into a page: the status hints while dragging, and what a
// drop does (open it, or with Ctrl save it into a folder).

namespace tavi::app {

inline constexpr int kNoDropHint = 0;

// The hint to show while dragging over a page with Ctrl held or not (794
// "Save (Release Ctrl to open)", 791 "Open link (Hold Ctrl to save)"), or
// kNoDropHint when `lastHint` is already that one.
int DragOverHint(bool ctrlHeld, int lastHint);

// What was dropped: text, or else the first file of a file drop.
struct DropData {
  std::optional<std::string> text;
  std::optional<std::string> file;  // a local path
};

enum class DropKind {
  Nothing,     // no data, a script address, an empty path
  NavigateTo,  // the active window goes to `target`
  SaveText,    // `target` (the text, left-trimmed) is saved as a ".txt" file
  CopyFile,    // the file `target` is copied into the pictures folder
};

struct DropDecision {
  DropKind kind = DropKind::Nothing;
  std::string target;
  friend bool operator==(const DropDecision&, const DropDecision&) = default;
};

DropDecision DecideDrop(bool ctrlHeld, const DropData& data);

// The name a dropped text is saved under: the page's title as a safe name
// (no "/", "..", control characters or leading dot) and ".txt".
std::string DroppedTextName(std::string_view pageTitle);
// The name a dropped file is copied under: its own name without a bracketed
// part ("pic[1].gif" gives "pic.gif"), made safe.
std::string DroppedFileName(std::string_view fileName);

// Creates `name` in `folder`, or the first free name with 1, 2, 3, ...
// inserted before its last "." (at its end when it has none). Never replaces
// or follows anything that exists. Returns the path, or nothing when the
// folder cannot be written.
std::optional<std::string> ClaimNumberedFile(const std::string& folder, const std::string& name);

// Ctrl-drops: the text (left-trimmed, then one zero byte) saved in `folder`
// under the page's title; the file copied into `folder`. The path written,
// or nothing when it could not be.
std::optional<std::string> SaveDroppedText(const std::string& folder, std::string_view pageTitle,
                                           std::string_view text);
std::optional<std::string> CopyDroppedFile(const std::string& folder, const std::string& source);

}  // namespace tavi::app
