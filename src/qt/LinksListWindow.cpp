/*
 * Shows the Links List in a web view whose page is served by a custom scheme handler, in a profile
 * the window owns. ShowList gives the handler new HTML and loads a new numbered address of the
 * scheme. The page object sends every other navigation and new-window request to Deps::open.
 * Closing only hides the window and reports its geometry through Deps::closed, so the same window,
 * view and profile are reused.
 */
#include "LinksListWindow.h"

#include <QBuffer>
#include <QCloseEvent>
#include <QVBoxLayout>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineView>

#include "QtPlatform.h"
#include "output/LinksList.h"

namespace tavi::qt {

namespace {

// The list page: it shows itself and hands every other address to `open`.
class LinksListPage : public QWebEnginePage {
 public:
  LinksListPage(QWebEngineProfile* profile, std::function<void(const QUrl&)> open, QObject* parent)
      : QWebEnginePage(profile, parent), open_(std::move(open)) {
    // Ctrl- and middle clicks ask for a new window: they open the link too.
    connect(this, &QWebEnginePage::newWindowRequested, this,
            [this](QWebEngineNewWindowRequest& request) { open_(request.requestedUrl()); });
  }

 protected:
  // Only the list itself loads here: anything else is a followed link.
  bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
    // Addresses of the list's own scheme load here. Subframe loads of other addresses are refused
    // silently, and main-frame ones are passed to open_ and then refused.
    if (url.scheme() == QLatin1String(kLinksListScheme)) return true;
    if (isMainFrame) open_(url);
    return false;
  }
  // No page is created for a new window; the newWindowRequested handler passes the link to open_
  // instead.
  QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }

 private:
  std::function<void(const QUrl&)> open_;
};

}  // namespace

void RegisterLinksListScheme() {
  QWebEngineUrlScheme scheme(kLinksListScheme);
  // Path syntax fits addresses like "tavi-links:list/3", which have no host.
  scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
  scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::NoAccessAllowed);
  QWebEngineUrlScheme::registerScheme(scheme);
}

void LinksListSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
  // Parenting the buffer to the job deletes it along with the job.
  auto* body = new QBuffer(job);  // lives as long as the job
  body->setData(page_);
  body->open(QIODevice::ReadOnly);
  job->reply(QByteArrayLiteral("text/html;charset=utf-8"), body);
}

LinksListWindow::LinksListWindow(Deps deps, QWidget* parent)
    : QWidget(parent, Qt::Window), d_(std::move(deps)), profile_(std::make_unique<QWebEngineProfile>()) {
  setObjectName(QStringLiteral("LinksListWindow"));
  setWindowTitle(QStringLiteral("Links List"));
  resize(300, 430);
  // The handler is parented to the profile, so it is deleted with the profile.
  handler_ = new LinksListSchemeHandler(profile_.get());
  profile_->installUrlSchemeHandler(kLinksListScheme, handler_);
  view_ = new QWebEngineView(this);
  view_->setPage(new LinksListPage(
      profile_.get(),
      [this](const QUrl& url) {
        // Invalid URLs and a missing callback are ignored; the address passes on in fully encoded
        // form.
        if (d_.open && url.isValid()) d_.open(FromQ(url.toString(QUrl::FullyEncoded)));
      },
      view_));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
}

LinksListWindow::~LinksListWindow() {
  // The page goes before its profile.
  delete view_;
  view_ = nullptr;
}

void LinksListWindow::ShowList(const std::optional<std::string>& page, const std::string& address) {
  if (page) {
    handler_->SetPage(QByteArray::fromStdString(*page));
    // The counter gives each new page its own address, e.g. the second list loads
    // "tavi-links:list/2". Without a page, the current view is left as it is.
    view_->load(QUrl(QStringLiteral("%1:list/%2").arg(QLatin1String(kLinksListScheme)).arg(++loads_)));
  }
  setWindowTitle(ToQ(output::LinksListWindowTitle(FromQ(windowTitle()), address)));
  // A minimized window is restored before it is raised and activated.
  if (isMinimized()) showNormal();
  show();
  raise();
  activateWindow();
}

output::WindowPlacement LinksListWindow::Placement() const {
  const QRect g = geometry();
  return {g.left(), g.top(), g.width(), g.height()};
}

void LinksListWindow::ReportPlacement() {
  if (d_.closed) d_.closed(Placement());
}

void LinksListWindow::closeEvent(QCloseEvent* event) {
  ReportPlacement();
  hide();
  // Ignoring the event keeps the widget alive; it is only hidden.
  event->ignore();  // kept for the next use
}

}  // namespace tavi::qt
