#pragma once
#include "windows/TabBarRules.h"

namespace tavi::chrome {
class SkinManager;
}

namespace tavi::windows {

// The tab bar's painting with a skin selected, from the skin's "TAB" section:
//   "DRAW_TYPE"                       NONE, TAB or ALL (else the mode stays)
//   "Selected_TAB_BK_COLOR", "Unselected_TAB_BK_COLOR",
//   "Selected_TAB_Text_COLOR", "UnSelected_Text_BK_COLOR",
//   "Bold_Selected_Title"             as the settings section "TAB" names them
//   "TAB_MAINBK_COLOR"                the whole bar in mode ALL
//   "ACTIVE_BORDER_WIDTH", "INACTIVE_BORDER_WIDTH"  (0..8 pixels)
//   "ACTIVE_BORDER_LEFT_COLOR" ... "_TOP_", "_RIGHT_", "_BOTTOM_" and the
//   same with "INACTIVE_"
// A key the skin lacks keeps the value of `unskinned` (the settings' look);
// the main background defaults to the inactive background and the borders'
// colours to the active text colour. Without a skin `unskinned` is returned.
TabPaintStyle TabPaintStyleFromSkin(const chrome::SkinManager& skin, const TabPaintStyle& unskinned);

}  // namespace tavi::windows
