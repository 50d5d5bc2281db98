#pragma once
#include <QByteArray>
#include <QPointer>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "output/ToolWindows.h"

class QWebEngineProfile;
class QWebEngineView;

namespace tavi::qt {

// The scheme the Links List page is served from ("tavi-links:list/1"). The
// page has an opaque origin of its own: it reaches no local file, no other
// page and no stored data of the browser.
inline constexpr char kLinksListScheme[] = "tavi-links";

// Registers the scheme with the engine; must run before the QApplication
// is created.
void RegisterLinksListScheme();

// Serves the one current list page for every request of the scheme.
class LinksListSchemeHandler : public QWebEngineUrlSchemeHandler {
 public:
  using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
  void SetPage(QByteArray page) { page_ = std::move(page); }
  void requestStarted(QWebEngineUrlRequestJob* job) override;

 private:
  QByteArray page_;
};

// The Links List window: a browser view of its own (in a profile of its
// own, keeping nothing) showing the list page. Following a link of the list
// asks `open` to open it in a browser window; the list page itself never
// navigates anywhere else.
class LinksListWindow : public QWidget {
 public:
  struct Deps {
    std::function<void(const std::string& address)> open;
    // The window is being closed (hidden) or destroyed: its place.
    std::function<void(const output::WindowPlacement&)> closed;
  };
  LinksListWindow(Deps deps, QWidget* parent);
  ~LinksListWindow() override;

  // Shows `page` (nothing: what it shows stays) for the page at `address`.
  void ShowList(const std::optional<std::string>& page, const std::string& address);
  output::WindowPlacement Placement() const;
  QWebEngineView* view() const { return view_; }
  // Reports the place (as when destroyed), without closing.
  void ReportPlacement();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  Deps d_;
  std::unique_ptr<QWebEngineProfile> profile_;
  LinksListSchemeHandler* handler_ = nullptr;
  QWebEngineView* view_ = nullptr;
  int loads_ = 0;
};

}  // namespace tavi::qt
