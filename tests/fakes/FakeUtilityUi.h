/*
 * Stands in for the utilities UI. The manager dialog runs the test's `edit` callback on the model
 * and returns false when none is set. Each dropped menu replaces `dropped`.
 */
#pragma once
#include <functional>
#include <vector>

#include "system/UtilityCommands.h"

namespace tavi::fakes {

// The utilities' dialog and menu, recorded.
class FakeUtilityUi : public system::UtilityUi {
 public:
  bool RunManagerDialog(system::UtilityManagerDialogModel& model) override { return edit ? edit(model) : false; }
  void DropUtilitiesMenu(const std::vector<commands::MenuItem>& items) override { dropped = items; }
  std::function<bool(system::UtilityManagerDialogModel&)> edit;
  std::vector<commands::MenuItem> dropped;
};

}  // namespace tavi::fakes
