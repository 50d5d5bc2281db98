/*
 * Holds the state of the "Customize Toolbar" dialog: the toolbar's current list, which always ends
 * with the immovable kEnd item, and the list of buttons that can still be added. Each Add or
 * Remove recomputes the available list from the current one, so a button is never offered while it
 * is already on the toolbar. The separator is always offered. Ok drops the end item, writes the
 * layout, and reports whether the icon images must be rebuilt.
 */
#include "chrome/ToolbarCustomize.h"

#include <algorithm>

namespace tavi::chrome {

namespace {
// Indices outside the table count as separators, so the constructor turns them into index 1.
bool IsSeparatorIndex(int index) {
  return index < 0 || index >= kToolbarButtonCount ||
         ToolbarButtons()[static_cast<std::size_t>(index)].style == ButtonStyle::Separator;
}
}  // namespace

ToolbarCustomizeModel::ToolbarCustomizeModel(std::vector<int> layout, TextMode mode, bool small, bool color)
    : textMode(mode), smallIcons(small), colorIcons(color), initialSmall_(small), initialColor_(color) {
  for (int index : layout) current_.push_back(IsSeparatorIndex(index) ? kToolbarSeparatorIndex : index);
  current_.push_back(kEnd);
  // Starts on the end item, so the first Add appends to the toolbar.
  currentSel_ = static_cast<int>(current_.size()) - 1;
  RebuildAvailable();
}

void ToolbarCustomizeModel::RebuildAvailable() {
  available_ = {kToolbarSeparatorIndex};
  for (int i = 0; i < kToolbarButtonCount; ++i) {
    if (IsSeparatorIndex(i)) continue;
    if (std::find(current_.begin(), current_.end(), i) == current_.end()) available_.push_back(i);
  }
  // The separator keeps this list from ever being empty, so the clamp's upper bound is never
  // negative.
  availableSel_ = std::clamp(availableSel_, 0, static_cast<int>(available_.size()) - 1);
}

void ToolbarCustomizeModel::SelectAvailable(int row) {
  if (row >= 0 && row < static_cast<int>(available_.size())) availableSel_ = row;
}
void ToolbarCustomizeModel::SelectCurrent(int row) {
  if (row >= 0 && row < static_cast<int>(current_.size())) currentSel_ = row;
}

bool ToolbarCustomizeModel::CanAdd() const { return availableSel_ >= 0 && availableSel_ < static_cast<int>(available_.size()); }
// The end item can never be removed or moved.
bool ToolbarCustomizeModel::CanRemove() const { return current_[static_cast<std::size_t>(currentSel_)] != kEnd; }
bool ToolbarCustomizeModel::CanMoveUp() const { return CanRemove() && currentSel_ > 0; }
bool ToolbarCustomizeModel::CanMoveDown() const {
  // An item cannot move into the end slot. With 3 items plus the end item (size 4), selection 1
  // can move down but selection 2 cannot.
  return CanRemove() && currentSel_ + 1 < static_cast<int>(current_.size()) - 1;
}

bool ToolbarCustomizeModel::Add() {
  if (!CanAdd()) return false;
  const int index = available_[static_cast<std::size_t>(availableSel_)];
  current_.insert(current_.begin() + currentSel_, index);
  ++currentSel_;  // stays on the item it was on, so further adds follow in order
  RebuildAvailable();
  return true;
}

bool ToolbarCustomizeModel::Remove() {
  if (!CanRemove()) return false;
  // The following item takes the erased one's row, at worst the end item, so currentSel_ stays
  // valid.
  current_.erase(current_.begin() + currentSel_);
  RebuildAvailable();
  return true;
}

bool ToolbarCustomizeModel::MoveUp() {
  if (!CanMoveUp()) return false;
  std::swap(current_[static_cast<std::size_t>(currentSel_)], current_[static_cast<std::size_t>(currentSel_ - 1)]);
  --currentSel_;
  return true;
}

bool ToolbarCustomizeModel::MoveDown() {
  if (!CanMoveDown()) return false;
  std::swap(current_[static_cast<std::size_t>(currentSel_)], current_[static_cast<std::size_t>(currentSel_ + 1)]);
  ++currentSel_;
  return true;
}

CustomizeResult ToolbarCustomizeModel::Ok(settings::IniDocument& ini) const {
  std::vector<int> layout(current_.begin(), current_.end() - 1);
  WriteToolbarLayout(ini, layout);
  CustomizeResult result;
  result.textMode = textMode;
  result.smallIcons = smallIcons;
  result.colorIcons = colorIcons;
  // A change of text mode alone does not require new images.
  result.rebuildImages = smallIcons != initialSmall_ || colorIcons != initialColor_;
  return result;
}

}  // namespace tavi::chrome
