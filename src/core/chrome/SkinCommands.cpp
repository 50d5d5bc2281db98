/*
 * Links the skin manager to the command router. SkinNone stands for the built-in look, and each id
 * from SkinFirst to SkinLast stands for the skin at that position in the names MenuItems last
 * listed. Execute and Query both read that saved list, so a menu should be built with MenuItems
 * before its ids are used.
 */
#include "chrome/SkinCommands.h"

#include "commands/CommandId.h"

namespace tavi::chrome {

using commands::CommandId;
using commands::ToInt;

void SkinCommands::RegisterWith(commands::CommandRouter& router) {
  router.Register(*this, CommandId::SkinNone);
  router.Register(*this, CommandId::SkinFirst, CommandId::SkinLast);
  // No rescan here, so until MenuItems first runs the ids follow the manager's last scan.
  names_ = d_.skins.ListSkins();
}

std::vector<commands::MenuItem> SkinCommands::MenuItems() {
  d_.skins.Scan();
  names_ = d_.skins.ListSkins();
  const std::size_t room = static_cast<std::size_t>(ToInt(CommandId::SkinLast) - ToInt(CommandId::SkinFirst) + 1);
  // Skins beyond the id range get no item; e.g. a range of 10 ids with 12 skins shows the first 10
  // names.
  if (names_.size() > room) names_.resize(room);
  std::vector<commands::MenuItem> items{commands::MenuItem::Command(ToInt(CommandId::SkinNone), "None")};
  for (std::size_t i = 0; i < names_.size(); ++i)
    items.push_back(commands::MenuItem::Command(ToInt(CommandId::SkinFirst) + static_cast<int>(i), names_[i]));
  return items;
}

void SkinCommands::Select(const std::string& name) {
  d_.skins.SelectSkin(name);
  const bool changed = d_.skinName != d_.skins.Current();
  d_.skinName = d_.skins.Current();
  if (d_.applySkin) d_.applySkin();
  // The applier runs on every choice. The settings callback runs only when the stored name differs
  // from the new current one, which is not the case when the skin already in use is picked again.
  if (changed && d_.settingsChanged) d_.settingsChanged();
}

bool SkinCommands::Execute(int id, const commands::CommandContext&) {
  if (id == ToInt(CommandId::SkinNone)) {
    Select("");
    return true;
  }
  const int index = id - ToInt(CommandId::SkinFirst);
  if (index < 0 || index >= static_cast<int>(names_.size())) return false;
  Select(names_[static_cast<std::size_t>(index)]);
  return true;
}

commands::CommandState SkinCommands::Query(int id) const {
  if (id == ToInt(CommandId::SkinNone)) return {true, d_.skins.Current().empty(), std::nullopt};
  const int index = id - ToInt(CommandId::SkinFirst);
  // An id past the listed names gets a default state.
  if (index < 0 || index >= static_cast<int>(names_.size())) return {};
  return {true, names_[static_cast<std::size_t>(index)] == d_.skins.Current(), std::nullopt};
}

}  // namespace tavi::chrome
