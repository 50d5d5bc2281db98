#include "commands/MenuModel.h"

namespace tavi::commands {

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

}  // namespace tavi::commands
