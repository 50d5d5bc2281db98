#pragma once
#include <string>
#include <vector>

namespace tavi::commands {

// A menu as data: the desktop front end renders it, language packs rewrite
// its texts by command id or by position path, and commands are named by id.
struct MenuItem {
  enum class Kind { Command, Separator, Popup };
  Kind kind = Kind::Command;
  int id = 0;                  // command id (Command items); 0 otherwise
  std::string text;            // "&File", "&Refresh\tF5" (accelerator after a tab)
  std::vector<MenuItem> items; // children (Popup items)
  // Untranslated name of a pop-up whose items the program adds at run time
  // ("UndoClose", "WindowList", ...); empty for fixed pop-ups and other items.
  std::string name;
  // Run-time items only: an image of the caller's image list (-1 = none) and
  // whether the item is its menu's default item.
  int image = -1;
  bool isDefault = false;

  static MenuItem Command(int id, std::string text) { return {Kind::Command, id, std::move(text), {}, {}}; }
  static MenuItem Separator() { return {Kind::Separator, 0, {}, {}, {}}; }
  static MenuItem Popup(std::string text, std::vector<MenuItem> items) {
    return {Kind::Popup, 0, std::move(text), std::move(items), {}};
  }
  static MenuItem NamedPopup(std::string name, std::string text, std::vector<MenuItem> items) {
    return {Kind::Popup, 0, std::move(text), std::move(items), std::move(name)};
  }
};

struct Menu {
  std::vector<MenuItem> items;  // top level (the pop-ups of a menu bar)
};

// Finds the first item with a command id anywhere in the tree, or nullptr.
MenuItem* FindMenuItem(std::vector<MenuItem>& items, int id);
const MenuItem* FindMenuItem(const std::vector<MenuItem>& items, int id);

// Finds the first pop-up with that name anywhere in the tree, or nullptr.
MenuItem* FindNamedPopup(std::vector<MenuItem>& items, const std::string& name);
const MenuItem* FindNamedPopup(const std::vector<MenuItem>& items, const std::string& name);

// The texts of one dialog as the language pack sees them: a caption, controls
// addressed by id, and combo boxes whose items can be refilled.
class DialogTexts {
 public:
  virtual ~DialogTexts() = default;
  virtual void SetCaption(const std::string& text) = 0;
  virtual bool HasControl(int id) const = 0;
  virtual void SetControlText(int id, const std::string& text) = 0;
  virtual void SetComboItems(int id, const std::vector<std::string>& items) = 0;
};

}  // namespace tavi::commands
