/*
 * Depth-first lookups over a MenuItem tree, by command id or by pop-up name; each mutable overload
 * forwards to its const version.
 */
#include "commands/MenuModel.h"

namespace tavi::commands {

// A pop-up's children are searched before its later siblings, and the first match in that order
// wins.
const MenuItem* FindMenuItem(const std::vector<MenuItem>& items, int id) {
  for (const MenuItem& item : items) {
    if (item.kind == MenuItem::Kind::Command && item.id == id) return &item;
    if (item.kind == MenuItem::Kind::Popup) {
      if (const MenuItem* found = FindMenuItem(item.items, id)) return found;
    }
  }
  return nullptr;
}

MenuItem* FindMenuItem(std::vector<MenuItem>& items, int id) {
  return const_cast<MenuItem*>(FindMenuItem(static_cast<const std::vector<MenuItem>&>(items), id));
}

const MenuItem* FindNamedPopup(const std::vector<MenuItem>& items, const std::string& name) {
  // Fixed pop-ups have an empty name, so an empty query returns nullptr instead of matching them.
  if (name.empty()) return nullptr;
  for (const MenuItem& item : items) {
    if (item.kind != MenuItem::Kind::Popup) continue;
    if (item.name == name) return &item;
    if (const MenuItem* found = FindNamedPopup(item.items, name)) return found;
  }
  return nullptr;
}

MenuItem* FindNamedPopup(std::vector<MenuItem>& items, const std::string& name) {
  return const_cast<MenuItem*>(FindNamedPopup(static_cast<const std::vector<MenuItem>&>(items), name));
}

}  // namespace tavi::commands
