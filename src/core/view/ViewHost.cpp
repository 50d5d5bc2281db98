#include "view/ViewHost.h"

namespace tavi::view {

bool ViewHost::AllowPopup(CVornView&) { return true; }

}  // namespace tavi::view
