/*
 * A view bound to a browser control, reading its settings, clock and poster through references it
 * stores. Constructing it seeds the view state from the options and then registers the view as the
 * control's event receiver. Destruction hands the control nullptr in its place. Location and busy
 * queries are answered straight from the control.
 */
#include "view/CVornView.h"

#include "platform/Clock.h"
#include "platform/Poster.h"
#include "settings/Options.h"

namespace tavi::view {

CVornView::CVornView(platform::BrowserControl& control, ViewHost& host,
                     const settings::Options& options, const platform::Clock& clock,
                     platform::Poster& poster)
    : control_(control), host_(host), options_(options), clock_(clock), poster_(poster) {
  // enableAutoFilter is compared with zero, so any nonzero option value turns the popup filter on.
  state_.autoPopupFilter = options_.enableAutoFilter != 0;
  state_.textSize = options_.defFontSize;
  // Registration comes last, after the state has been set from the options.
  control_.SetEvents(this);
}

// Clears the registration made in the constructor.
CVornView::~CVornView() { control_.SetEvents(nullptr); }

void CVornView::InitialNavigate(int, const std::string&) {}
void CVornView::NavigateTo(const std::string&, const platform::NavigateOptions&, bool) {}
void CVornView::GoBackBy(int) {}
void CVornView::GoForwardBy(int) {}
void CVornView::Refresh() {}
void CVornView::RefreshNormal() {}
void CVornView::Stop() {}
// Read from the control on each call; the view keeps no copy of the location.
std::string CVornView::GetLocationURL() const { return control_.LocationURL(); }
std::string CVornView::GetLocationName() const { return control_.LocationName(); }
bool CVornView::IsBusy() const { return control_.Busy(); }
void CVornView::OnActivate(bool) {}
void CVornView::MarkSeen() {}
void CVornView::ApplyPageBackground() {}
void CVornView::OnSize(int, int) {}
KeyRouting CVornView::PreTranslateKey(const KeyEvent&) { return {}; }
void CVornView::BeforeNavigate2(const std::string&, const platform::FrameRef&, bool, bool&) {}
void CVornView::NewWindow2(NewWindowRequest&, bool&) {}
void CVornView::NavigateComplete2(const std::string&, const platform::FrameRef&) {}
void CVornView::DocumentComplete(const std::string&, const platform::FrameRef&) {}
void CVornView::TitleChange(const std::string&) {}
void CVornView::StatusTextChange(const std::string&) {}
void CVornView::ProgressChange(int, int) {}
void CVornView::CommandStateChange(int, bool) {}
void CVornView::WindowClosing(bool, bool&) {}
void CVornView::ControlDestroyed() {}
void CVornView::MousePress(platform::MouseButton, int, int) {}

}  // namespace tavi::view
