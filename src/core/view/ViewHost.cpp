/*
 * Default popup decision: every opener's new-window request is allowed.
 */
#include "view/ViewHost.h"

namespace tavi::view {

bool ViewHost::AllowPopup(BrowserView&) { return true; }

}  // namespace tavi::view
