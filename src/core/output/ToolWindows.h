#pragma once
#include <optional>

// The Links List and collector windows: created once, on first use, and
// placed where they were last closed.

namespace tavi::output {

struct WindowPlacement {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const WindowPlacement&) const = default;
};

// The stored placement ("collecttop"... or "LinkListtop"...), applied only when
// the stored width is not 0 and the stored top is between 1 and 999.
std::optional<WindowPlacement> StoredPlacement(int top, int left, int width, int height);

// What "Simple Collector..." does with the collector window.
enum class CollectorToggle {
  Create,  // none yet: create, place, fill from the file, show
  Show,    // it exists and is hidden
  Close,   // it is visible: close it (hides it, saving its text and placement)
};
CollectorToggle ToggleCollector(bool exists, bool visible);

}  // namespace tavi::output
