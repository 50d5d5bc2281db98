#include "QtChildWindows.h"

#include <QCloseEvent>
#include <QMenu>
#include <QTimer>
#include <QWebEngineView>

#include "PageBars.h"
#include "QtPlatform.h"

namespace tavi::qt {

namespace {

// The close box and the system menu ask the window's owner, who decides and
// destroys the window itself.
class BrowserSubWindow : public QMdiSubWindow {
 public:
  using QMdiSubWindow::QMdiSubWindow;
  std::function<void()> onCloseRequest;

 protected:
  void closeEvent(QCloseEvent* event) override {
    if (onCloseRequest && !closing) {
      event->ignore();
      QTimer::singleShot(0, this, [this] {
        if (onCloseRequest) onCloseRequest();
      });
      return;
    }
    QMdiSubWindow::closeEvent(event);
  }

 public:
  bool closing = false;
};

}  // namespace

QtChildWindow::QtChildWindow(QtChildWindowFactory& factory, QMdiSubWindow* sub,
                             std::unique_ptr<WebEngineControl> control, platform::ChildWindowEvents& events,
                             bool maximised, bool offTheRecord)
    : factory_(factory),
      sub_(sub),
      control_(std::move(control)),
      events_(events),
      maximised_(maximised),
      offTheRecord_(offTheRecord) {}

QtChildWindow::~QtChildWindow() {
  factory_.Forget(*this);
  if (sub_) {
    static_cast<BrowserSubWindow*>(sub_.data())->onCloseRequest = nullptr;
    static_cast<BrowserSubWindow*>(sub_.data())->closing = true;
    sub_->setWidget(nullptr);
  }
  control_.reset();  // the page and its view before the window around them
  if (sub_) {
    QMdiArea* area = sub_->mdiArea();
    // The area restores the active window when a maximised one goes; the
    // windows stay maximised as the user left them. (The next window is
    // usually activated before this one goes.)
    QMdiSubWindow* active = area ? area->activeSubWindow() : nullptr;
    const bool keepMaximised = active == sub_ ? sub_->isVisible() && sub_->isMaximized()
                                              : active && active->isMaximized();
    if (area) area->removeSubWindow(sub_);
    delete sub_.data();
    if (area && keepMaximised)
      if (QMdiSubWindow* next = area->activeSubWindow(); next && next->isVisible() && !next->isMaximized())
        next->showMaximized();
  }
}

void QtChildWindow::Show() {
  if (!sub_ || sub_->isVisible()) return;
  if (maximised_) sub_->showMaximized();
  else sub_->show();
}

bool QtChildWindow::IsVisible() const { return sub_ && sub_->isVisible(); }

void QtChildWindow::Activate() { factory_.Activate(*this); }

bool QtChildWindow::IsMaximised() const { return sub_ && sub_->isVisible() ? sub_->isMaximized() : maximised_; }

void QtChildWindow::SetTitle(const std::string& title) {
  if (sub_) sub_->setWindowTitle(ToQ(title));
}

void QtChildWindow::ShowPopupBar(const platform::PopupBarContent& content) {
  QWidget* page = control_ ? control_->view() : nullptr;
  if (!page) return;
  if (!popupBar_) {
    popupBar_ = new PopupBar(page);
    // The answer may close or replace windows: it runs once the click is over.
    QObject::connect(popupBar_, &PopupBar::chosen, popupBar_, [this](platform::PopupBarChoice choice) {
      QTimer::singleShot(0, popupBar_, [this, choice] { events_.OnPopupBarChoice(choice); });
    });
  }
  popupBar_->SetContent(content);
  popupBar_->show();
  popupBar_->Place();
}

void QtChildWindow::HidePopupBar() {
  if (popupBar_) popupBar_->hide();
}

QtChildWindowFactory::QtChildWindowFactory(QMdiArea* area, QWebEngineProfile* profile,
                                           std::function<std::string()> homePage,
                                           std::function<QWebEngineProfile*()> privateProfile)
    : area_(area), profile_(profile), homePage_(std::move(homePage)), privateProfile_(std::move(privateProfile)) {
  connect(area_, &QMdiArea::subWindowActivated, this, &QtChildWindowFactory::OnSubWindowActivated);
}

QtChildWindowFactory::~QtChildWindowFactory() { disconnect(area_, nullptr, this, nullptr); }

std::unique_ptr<platform::ChildWindow> QtChildWindowFactory::CreateChildWindow(
    bool visible, bool maximised, bool offTheRecord, platform::ChildWindowEvents& events) {
  QWebEngineProfile* profile = profile_;
  if (offTheRecord) {
    // Never a private window on the stored profile.
    profile = privateProfile_ ? privateProfile_() : nullptr;
    if (!profile) return nullptr;
  }
  auto control = std::make_unique<WebEngineControl>(profile);
  if (homePage_) control->SetHomePage(homePage_());
  if (controlSetup_) controlSetup_(*control);
  auto* sub = new BrowserSubWindow;
  sub->setAttribute(Qt::WA_ShowWithoutActivating);
  // The window menu's own keys (Ctrl+W, Ctrl+F4, ...) would claim the
  // program's accelerators a second time, and a key claimed twice runs
  // nothing: the program's commands close and move windows instead.
  if (QMenu* menu = sub->systemMenu())
    for (QAction* action : menu->actions()) action->setShortcuts({});
  sub->setWidget(control->view());
  sub->resize(520, 320);
  area_->addSubWindow(sub);
  sub->hide();
  auto window = std::make_unique<QtChildWindow>(*this, sub, std::move(control), events, maximised, offTheRecord);
  if (offTheRecord) ++privateWindows_;
  sub->onCloseRequest = [&events] { events.OnChildCloseRequested(); };
  windows_[sub] = window.get();
  connect(sub, &QMdiSubWindow::windowStateChanged, this, [this] { RefreshPageVisibility(); });
  if (visible) window->Show();
  return window;
}

bool QtChildWindowFactory::HasActiveChild() const { return current_ != nullptr; }

bool QtChildWindowFactory::ActiveChildMaximised() const { return current_ && current_->IsMaximised(); }

QtChildWindow* QtChildWindowFactory::WindowOf(QMdiSubWindow* sub) const {
  auto it = windows_.find(sub);
  return it == windows_.end() ? nullptr : it->second;
}

void QtChildWindowFactory::Activate(QtChildWindow& window) {
  if (!window.subWindow()) return;
  // Hold back drawing of the area while the activation runs, then draw at once.
  area_->setUpdatesEnabled(false);
  area_->setActiveSubWindow(window.subWindow());
  OnSubWindowActivated(window.subWindow());
  area_->setUpdatesEnabled(true);
  area_->viewport()->update();
}

void QtChildWindowFactory::OnSubWindowActivated(QMdiSubWindow* sub) {
  // Null means the application lost the focus: the current child stays current.
  if (!sub) return;
  QtChildWindow* window = WindowOf(sub);
  if (!window || window == current_) return;
  QtChildWindow* previous = current_;
  current_ = window;
  RefreshPageVisibility();
  if (previous) previous->events().OnChildActivated(false);
  window->events().OnChildActivated(true);
}

void QtChildWindowFactory::RefreshPageVisibility() {
  const bool onlyCurrentShows = current_ && current_->subWindow() && current_->subWindow()->isMaximized();
  for (const auto& [sub, window] : windows_) {
    QWidget* page = window->webControl().view();
    if (!page) continue;
    const bool show = !onlyCurrentShows || window == current_;
    if (page->isVisibleTo(sub) != show) page->setVisible(show);
  }
}

void QtChildWindowFactory::Forget(QtChildWindow& window) {
  if (window.subWindow()) windows_.erase(window.subWindow());
  if (current_ == &window) current_ = nullptr;
  if (window.offTheRecord() && --privateWindows_ == 0 && lastPrivateClosed_) {
    // Once the window and its page are gone, unless another private window
    // came in the meantime.
    QTimer::singleShot(0, this, [this] {
      if (privateWindows_ == 0 && lastPrivateClosed_) lastPrivateClosed_();
    });
  }
}

}  // namespace tavi::qt
