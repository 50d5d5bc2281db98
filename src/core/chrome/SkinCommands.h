#pragma once
#include <functional>
#include <string>
#include <vector>

#include "chrome/SkinManager.h"
#include "commands/CommandRouter.h"
#include "commands/MenuModel.h"

namespace tavi::chrome {

// Tools > "&Select Skin": "None" (32888) and one item per skin (3584 + its
// position in the list). The list is scanned again each time the menu is
// made; choosing an item selects the skin, stores its name for "SkinName"
// and has every skinned element applied again (also when it was already
// the current one).
class SkinCommands : public commands::CommandTarget {
 public:
  struct Deps {
    SkinManager& skins;
    std::string& skinName;              // the option "SkinName"
    std::function<void()> applySkin;    // the bars take the skin's look
    std::function<void()> settingsChanged;
  };
  explicit SkinCommands(Deps deps) : d_(std::move(deps)) {}

  void RegisterWith(commands::CommandRouter& router);
  // The pop-up's items, the skins rescanned.
  std::vector<commands::MenuItem> MenuItems();
  // Selects a skin by name ("" = None) and applies it.
  void Select(const std::string& name);

  bool Execute(int id, const commands::CommandContext& context) override;
  commands::CommandState Query(int id) const override;

 private:
  Deps d_;
  std::vector<std::string> names_;  // as the menu last listed them
};

}  // namespace tavi::chrome
