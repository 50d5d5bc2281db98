#pragma once
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantList>
#include <QWebEnginePage>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineView>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "PageBars.h"
#include "WebEngineControl.h"
#include "view/Gestures.h"
#include "view/PageRequests.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QToolButton;
class QWebChannel;

namespace tavi::app {
class PageServices;
}
namespace tavi::chrome {
class LanguagePack;
}

namespace tavi::qt {

class PermissionBar;
class GestureTrail;

// The object a page reaches through `window.external` (over a web channel
// in the page's main world); every call goes to the program's checks.
class ExternalBridge : public QObject {
  Q_OBJECT
 public:
  ExternalBridge(app::PageServices& pages, QObject* parent) : QObject(parent), pages_(pages) {}
  Q_INVOKABLE void invoke(const QString& name, const QVariantList& args);

 private:
  app::PageServices& pages_;
  bool busy_ = false;
};

// The desktop side of what pages ask: script message boxes (with the Ctrl
// rule and "stop this page's dialogs"), script errors, the permission bar
// above the page, window.external, and mouse gestures with their trail. One
// host serves every browser control of the main window.
class PageRequestsHost : public QObject, public PageRequestHandler {
 public:
  PageRequestsHost(app::PageServices& pages, chrome::LanguagePack& language);
  ~PageRequestsHost() override;

  // Takes a new control: its page's requests come here from now on.
  void Attach(WebEngineControl& control);

  // Test access: the permission bar of a control's view (null when none shows).
  static PermissionBar* BarOf(QWidget* view);

  // PageRequestHandler
  void ScriptAlert(WebEngineControl& control, const QUrl& origin, const QString& message) override;
  bool ScriptConfirm(WebEngineControl& control, const QUrl& origin, const QString& message) override;
  bool ScriptPrompt(WebEngineControl& control, const QUrl& origin, const QString& message,
                    const QString& defaultValue, QString* result) override;
  bool ConsoleMessage(WebEngineControl& control, int level, const QString& message) override;
  bool PageMouseEvent(WebEngineControl& control, QWidget* target, QEvent* event) override;

 protected:
  // Things dragged into a page.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void WatchDrops(WebEngineControl& control);
  void ExtendContextMenu(WebEngineControl& control);
  struct Pending {
    QUrl origin;
    view::SitePermission permission;
    std::optional<QWebEnginePage::Feature> feature;       // a feature request
    std::optional<QWebEngineFullScreenRequest> fullScreen;  // or a full-screen request
  };
  struct PerControl {
    QPointer<QWebEnginePage> page;
    QPointer<QWidget> view;
    uint64_t pageKey = 0;
    std::deque<Pending> pending;
    PermissionBar* bar = nullptr;
    view::GestureTracker gesture;
    GestureTrail* trail = nullptr;
    bool replaying = false;
    QPointF pressPos;
    QPointF pressGlobal;
  };
  enum class DialogKind { Alert, Confirm, Prompt };

  PerControl* StateOf(WebEngineControl& control);
  bool RunDialog(WebEngineControl& control, DialogKind kind, const QUrl& origin, const QString& message,
                 const QString& defaultValue, QString* result);
  void NewPage(WebEngineControl* control);
  void OnFeatureRequest(WebEngineControl* control, const QUrl& origin, QWebEnginePage::Feature feature);
  void OnFeatureCanceled(WebEngineControl* control, const QUrl& origin, QWebEnginePage::Feature feature);
  void OnFullScreen(WebEngineControl* control, QWebEngineFullScreenRequest request);
  void Answer(PerControl& s, const Pending& p, bool allowed);
  void ShowNext(WebEngineControl* control);
  void AnswerFirst(WebEngineControl* control, bool allowed, bool remember);
  // The control's page is on the off-the-record profile (a private window).
  static bool OffTheRecord(const WebEngineControl* control);
  void DenyAll(PerControl& s);
  void InstallExternal(WebEngineControl& control);

  app::PageServices& pages_;
  chrome::LanguagePack& language_;
  std::map<WebEngineControl*, PerControl> controls_;
  std::map<QObject*, WebEngineControl*> dropTargets_;
  ExternalBridge* bridge_;
  QString externalScript_;
  uint64_t nextPageKey_ = 1;
};

// The bar above a page asking whether the site may use something.
class PermissionBar : public PageBar {
  Q_OBJECT
 public:
  PermissionBar(QWidget* parent, const QString& question, const QString& allow, const QString& deny,
                const QString& remember);
  void SetQuestion(const QString& question);
  bool RememberChecked() const;
  QString Question() const { return Text(); }
  // The buttons, as a user presses them.
  void ClickAllow();
  void ClickDeny();

 signals:
  void answered(bool allowed, bool remember);
  void dismissed();

 private:
  QCheckBox* remember_;
  QPushButton* allow_;
  QPushButton* deny_;
};

}  // namespace tavi::qt
