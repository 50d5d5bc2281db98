#pragma once
#include <vector>

#include "chrome/Toolbar.h"
#include "settings/IniDocument.h"

namespace tavi::chrome {

// What OK of the "Customize Toolbar" dialog hands back to the main frame.
struct CustomizeResult {
  TextMode textMode = TextMode::None;
  bool smallIcons = false;
  bool colorIcons = true;
  bool rebuildImages = false;  // the icon size or the colour flag changed
};

// The "Customize Toolbar" dialog: the available buttons on the left (first the
// "Separator" item, table index 1, then every button not on the toolbar, in
// table order), the current toolbar on the right ending with a blank item
// (-1) that cannot move.
class ToolbarCustomizeModel {
 public:
  static constexpr int kEnd = -1;

  ToolbarCustomizeModel(std::vector<int> layout, TextMode textMode, bool smallIcons, bool colorIcons);

  const std::vector<int>& Available() const { return available_; }
  const std::vector<int>& Current() const { return current_; }
  int AvailableSelection() const { return availableSel_; }
  int CurrentSelection() const { return currentSel_; }
  void SelectAvailable(int row);
  void SelectCurrent(int row);

  // ">>": the selected available item goes before the selected current item
  // (a button moves, the separator is copied).
  bool Add();
  // "<<": the selected current button goes back to the left (a separator is
  // just removed); the end item stays.
  bool Remove();
  bool MoveUp();
  bool MoveDown();
  bool CanAdd() const;
  bool CanRemove() const;
  bool CanMoveUp() const;
  bool CanMoveDown() const;

  TextMode textMode = TextMode::None;
  bool smallIcons = false;
  bool colorIcons = true;

  // OK: writes "B0", "B1", ... (ending with -1) and returns the options.
  CustomizeResult Ok(settings::IniDocument& ini) const;

 private:
  void RebuildAvailable();

  std::vector<int> available_;
  std::vector<int> current_;
  int availableSel_ = 0;
  int currentSel_ = 0;
  bool initialSmall_;
  bool initialColor_;
};

}  // namespace tavi::chrome
