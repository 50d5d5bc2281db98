/*
 * Answers what a web page asks of the window: script message boxes, permission and full-screen
 * requests, window.external calls, drops, extra context menu items and right-button mouse
 * gestures. Attach records each control in controls_ with its page, view and a page key, hooks the
 * page's signals and installs the external script, the drop filter and the menu. Each new load
 * gives the control a fresh key, reports the old one gone to PageServices and denies its
 * unanswered requests. Requests that PageServices answers with Ask wait in a per-control queue,
 * shown one at a time in a PermissionBar over the view.
 */
#include "PageRequestsHost.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QWebEngineContextMenuRequest>
#include <QWebEngineProfile>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineLoadingInfo>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "QtPlatform.h"
#include "app/PageServices.h"
#include "chrome/LanguagePack.h"
#include "commands/MessageId.h"

namespace tavi::qt {

namespace {
std::string ToStd(const QString& s) { return s.toUtf8().toStdString(); }
}  // namespace

// The trail of a gesture being drawn, over the page.
class GestureTrail : public QWidget {
 public:
  // The trail lets mouse events through to the page and paints only its line, the rest staying
  // see-through.
  explicit GestureTrail(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("GestureTrail"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    hide();
  }
  void Start(QPoint p) {
    path_ = QPainterPath(p);
    // Start covers the whole parent and raises the trail above the page and any bars.
    setGeometry(parentWidget()->rect());
    raise();
    show();
    update();
  }
  void Add(QPoint p) {
    // The repainted rectangle spans the new segment, grown by 3 pixels for the pen width and round
    // caps. Example: last point (10,10) and new point (4,20) give (4,10)-(10,20), grown to
    // (1,7)-(13,23).
    const QRect dirty = QRect(last(), p).normalized().adjusted(-3, -3, 3, 3);
    path_.lineTo(p);
    update(dirty);  // only the new piece: the trail keeps up with the pointer
  }
  void End() {
    path_.clear();
    hide();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 102, 204), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path_);
  }

 private:
  // An empty path has no current position, so (0,0) is used; Start always gives the path a first
  // point.
  QPoint last() const { return path_.elementCount() ? path_.currentPosition().toPoint() : QPoint(); }
  QPainterPath path_;
};

namespace {

// Features not listed return nothing, and OnFeatureRequest denies those at once.
std::optional<view::SitePermission> PermissionOf(QWebEnginePage::Feature feature) {
  using F = QWebEnginePage::Feature;
  using P = view::SitePermission;
  switch (feature) {
    case F::Geolocation: return P::Location;
    case F::MediaAudioCapture: return P::Microphone;
    case F::MediaVideoCapture: return P::Camera;
    case F::MediaAudioVideoCapture: return P::CameraAndMicrophone;
    case F::DesktopVideoCapture: return P::ScreenSharing;
    case F::DesktopAudioVideoCapture: return P::ScreenAndAudioSharing;
    case F::Notifications: return P::Notifications;
    case F::MouseLock: return P::MouseLock;
  }
  return std::nullopt;
}

// The script that gives pages `window.external`: the web channel's client
// and a proxy object answering the three names (addFavorite in any case).
QString ExternalScriptSource() {
  // The channel's client script is read from Qt's resources; if it cannot be opened the source is
  // empty and InstallExternal installs nothing.
  QFile channel(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
  if (!channel.open(QIODevice::ReadOnly)) return {};
  const QString client = QString::fromUtf8(channel.readAll());
  // The client is embedded at %1. Calls made before the channel connects are queued and sent once
  // the bridge object arrives. Arguments other than strings, numbers and booleans are passed as
  // null. Only addFavorite (in any letter case), addProxy and addFilter return functions; any
  // other name reads as undefined. defineProperty is tried in a try block, so a failure leaves the
  // page's own window.external.
  return QStringLiteral(
             "(function(){\n%1\n"
             "if(typeof qt==='undefined'||!qt.webChannelTransport)return;"
             "var bridge=null,queue=[];"
             "new QWebChannel(qt.webChannelTransport,function(c){bridge=c.objects.taviExternal;"
             "queue.forEach(function(q){bridge.invoke(q[0],q[1]);});queue=[];});"
             "function call(name,args){var a=[];for(var i=0;i<args.length;i++){var v=args[i],t=typeof v;"
             "a.push(t==='string'||t==='number'||t==='boolean'?v:null);}"
             "if(bridge)bridge.invoke(name,a);else queue.push([name,a]);}"
             "var external=new Proxy({},{get:function(o,p){if(typeof p!=='string')return undefined;"
             "if(p.toLowerCase()==='addfavorite'||p==='addProxy'||p==='addFilter')"
             "return function(){call(p,arguments);};return undefined;}});"
             "try{Object.defineProperty(window,'external',{value:external,configurable:true,writable:true});}"
             "catch(e){}})();")
      .arg(client);
}

view::ExternalValue ToExternal(const QVariant& v) {
  // Every listed integer type and double becomes a double; any other type becomes monostate.
  switch (v.typeId()) {
    case QMetaType::QString: return ToStd(v.toString());
    case QMetaType::Bool: return v.toBool();
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: return v.toDouble();
    default: return std::monostate{};
  }
}

}  // namespace

void ExternalBridge::invoke(const QString& name, const QVariantList& args) {
  std::vector<view::ExternalValue> values;
  // At most 16 arguments are converted; a call with more is then dropped whole. Example: 20
  // arguments convert 16, then return.
  values.reserve(static_cast<size_t>(std::min<qsizetype>(args.size(), 16)));
  for (qsizetype i = 0; i < args.size() && i < 16; ++i) values.push_back(ToExternal(args[i]));
  if (args.size() > 16) return;  // no method takes that many: nothing
  // The method name is cut to 64 characters before it is passed on.
  const std::string method = ToStd(name.left(64));
  // A page calling in a loop gets one call at a time: calls arriving while
  // one waits or asks the user are dropped, so nobody is locked out.
  if (busy_) return;
  // busy_ stays set until External returns, including while it waits on the user.
  busy_ = true;
  // Out of the channel's delivery: the calls may ask the user.
  QTimer::singleShot(0, this, [this, method, values] {
    pages_.External(method, values);
    busy_ = false;
  });
}

PageRequestsHost::PageRequestsHost(app::PageServices& pages, chrome::LanguagePack& language)
    : pages_(pages), language_(language), bridge_(new ExternalBridge(pages, this)),
      externalScript_(ExternalScriptSource()) {}

PageRequestsHost::~PageRequestsHost() {
  // Only controls still pointing at this host are unhooked, and only pages still present are
  // disconnected.
  for (auto& [control, s] : controls_) {
    if (control->requestHandler() == this) control->SetRequestHandler(nullptr);
    if (s.page) s.page->disconnect(this);
  }
}

void PageRequestsHost::Attach(WebEngineControl& control) {
  PerControl& s = controls_[&control];
  s.page = control.page();
  s.view = control.view();
  // Each attached control gets the next key from one counter, so keys are never reused across
  // controls.
  s.pageKey = nextPageKey_++;
  control.SetRequestHandler(this);
  WebEngineControl* c = &control;
  // When the control goes, PageServices hears its page key is gone and the entry is erased, so
  // later signals for it find nothing.
  connect(&control, &QObject::destroyed, this, [this, c] {
    auto it = controls_.find(c);
    if (it == controls_.end()) return;
    pages_.PageGone(it->second.pageKey);
    controls_.erase(it);
  });
  QWebEnginePage* page = control.page();
  // Full-screen requests only reach OnFullScreen when this setting is on.
  page->settings()->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
  connect(page, &QWebEnginePage::loadingChanged, this, [this, c](const QWebEngineLoadingInfo& info) {
    // Only the start of a load counts as a new page; other loading states are ignored.
    if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) NewPage(c);
  });
  connect(page, &QWebEnginePage::featurePermissionRequested, this,
          [this, c](const QUrl& origin, QWebEnginePage::Feature f) { OnFeatureRequest(c, origin, f); });
  connect(page, &QWebEnginePage::featurePermissionRequestCanceled, this,
          [this, c](const QUrl& origin, QWebEnginePage::Feature f) { OnFeatureCanceled(c, origin, f); });
  connect(page, &QWebEnginePage::fullScreenRequested, this,
          [this, c](QWebEngineFullScreenRequest r) { OnFullScreen(c, std::move(r)); });
  InstallExternal(control);
  WatchDrops(control);
  ExtendContextMenu(control);
}

// The engine's own context menu, with Tavi's items for a link or an image.
void PageRequestsHost::ExtendContextMenu(WebEngineControl& control) {
  QWebEngineView* view = control.view();
  if (!view) return;
  // The custom policy makes the view emit a signal instead of showing the engine's menu, so the
  // standard menu can be built here and extended.
  view->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint& pos) {
    QMenu* menu = view->createStandardContextMenu();
    if (!menu) return;
    // Each right click makes a new menu; deleting it on close keeps them from piling up.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QWebEngineContextMenuRequest* request = view->lastContextMenuRequest();
    // Items go through the same addFilter call a page makes via window.external, with kind 1 for
    // the popup filter and 2 for the content filter; empty or invalid addresses add no item.
    auto add = [this, menu](int text, const QUrl& url, int kind) {
      if (url.isEmpty() || !url.isValid()) return;
      const std::string address = ToStd(url.toString(QUrl::FullyEncoded));
      menu->addAction(ToQ(language_.GetString(text)), this, [this, address, kind] {
        pages_.External("addFilter", {address, static_cast<double>(kind)});
      });
    };
    if (request) {
      const bool link = !request->linkUrl().isEmpty();
      const bool image = request->mediaType() == QWebEngineContextMenuRequest::MediaTypeImage &&
                         !request->mediaUrl().isEmpty();
      // A separator is added only when at least one item may follow.
      if (link || image) menu->addSeparator();
      if (link) {
        add(messages::kMenuLinkToPopupFilter, request->linkUrl(), 1);
        add(messages::kMenuLinkToContentFilter, request->linkUrl(), 2);
      }
      if (image) add(messages::kMenuImageToContentFilter, request->mediaUrl(), 2);
    }
    menu->popup(view->mapToGlobal(pos));
  });
}

void PageRequestsHost::WatchDrops(WebEngineControl& control) {
  // Both the view and the engine's input widget are watched; the input widget may not exist yet,
  // so NewPage calls this again, and the map check stops a widget getting a second filter.
  for (QWidget* w : {static_cast<QWidget*>(control.view()), control.inputWidget()}) {
    if (!w || dropTargets_.count(w)) continue;
    dropTargets_[w] = &control;
    w->installEventFilter(this);
    // The entry goes with the widget, so a later widget at the same address is not mistaken for
    // it.
    connect(w, &QObject::destroyed, this, [this, w] { dropTargets_.erase(w); });
  }
}

bool PageRequestsHost::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // Only drag and drop events are handled; everything else, and unwatched objects, pass through.
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
  if (!dropTargets_.count(watched)) return false;
  auto* drop = static_cast<QDropEvent*>(event);
  const QMimeData* mime = drop->mimeData();
  const bool ctrl = drop->modifiers() & Qt::ControlModifier;
  // Only the first dropped URL is looked at, and it must be a local file.
  const bool hasFile = mime && mime->hasUrls() && !mime->urls().isEmpty() && mime->urls().first().isLocalFile();
  const bool usable = mime && (mime->hasText() || hasFile);
  if (type == QEvent::DragEnter) {
    // Drags with neither text nor a local file go to the page as usual.
    if (!usable) return false;
    pages_.DragEntered();
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    return true;
  }
  if (type == QEvent::DragMove) {
    if (!usable) return false;
    pages_.DragMoved(ctrl);
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    return true;
  }
  app::DropData data;
  // Text wins over a file; a file path is cut to 4096 characters.
  if (mime && mime->hasText() && !mime->text().isEmpty()) data.text = ToStd(mime->text());
  else if (hasFile) data.file = ToStd(mime->urls().first().toLocalFile().left(4096));
  // If PageServices takes no action for the drop, the page gets it instead.
  if (!pages_.Dropped(ctrl, data)) return false;
  drop->setDropAction(Qt::CopyAction);
  drop->accept();
  return true;
}

void PageRequestsHost::InstallExternal(WebEngineControl& control) {
  if (externalScript_.isEmpty()) return;
  // One channel per page, all exposing the same bridge object under the name the script looks up.
  auto* channel = new QWebChannel(control.page());
  channel->registerObject(QStringLiteral("taviExternal"), bridge_);
  control.page()->setWebChannel(channel, QWebEngineScript::MainWorld);
  QWebEngineScript script;
  script.setName(QStringLiteral("tavi-external"));
  script.setWorldId(QWebEngineScript::MainWorld);
  // Injecting at document creation, in the main world and main frame only, gives window.external
  // before the page's own scripts run.
  script.setInjectionPoint(QWebEngineScript::DocumentCreation);
  script.setRunsOnSubFrames(false);
  script.setSourceCode(externalScript_);
  control.page()->scripts().insert(script);
}

PageRequestsHost::PerControl* PageRequestsHost::StateOf(WebEngineControl& control) {
  auto it = controls_.find(&control);
  return it == controls_.end() ? nullptr : &it->second;
}

void PageRequestsHost::NewPage(WebEngineControl* control) {
  auto it = controls_.find(control);
  if (it == controls_.end()) return;
  PerControl& s = it->second;
  // A new page also gets a new key, so anything PageServices tied to the old key is cleared first.
  WatchDrops(*control);  // the engine's input widget exists from the first load
  pages_.PageGone(s.pageKey);
  s.pageKey = nextPageKey_++;
  // A request nobody answered before the page was left is denied.
  DenyAll(s);
}

// --- Script message boxes -----------------------------------------------------

bool PageRequestsHost::RunDialog(WebEngineControl& control, DialogKind kind, const QUrl& origin,
                                 const QString& message, const QString& defaultValue, QString* result) {
  // An unknown control, or PageServices declining to show the box (Ctrl state passed on), gives
  // false, which a confirm or prompt takes as Cancel.
  PerControl* s = StateOf(control);
  if (!s) return false;
  // The key is taken before the modal loop, since a load during it would change s->pageKey and may
  // invalidate s.
  const uint64_t key = s->pageKey;
  const bool ctrl = QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier;
  if (!pages_.ShowScriptDialog(key, ctrl)) return false;

  // The box is parented to the view's window so it opens over it; without a view it has no parent.
  QDialog box(control.view() ? control.view()->window() : nullptr);
  box.setObjectName(QStringLiteral("TaviScriptDialog"));
  box.setWindowTitle(origin.host().isEmpty() ? origin.toString() : origin.host());
  auto* layout = new QVBoxLayout(&box);
  // The message is shown as plain text and cut to 20000 characters.
  auto* label = new QLabel(message.left(20000));
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  layout->addWidget(label);
  QLineEdit* edit = nullptr;
  if (kind == DialogKind::Prompt) {
    edit = new QLineEdit(defaultValue);
    layout->addWidget(edit);
  }
  auto* stop = new QCheckBox(ToQ(language_.GetString(messages::kStopPageDialogs)));
  stop->setObjectName(QStringLiteral("StopPageDialogs"));
  layout->addWidget(stop);
  auto* buttons = new QDialogButtonBox(kind == DialogKind::Alert ? QDialogButtonBox::Ok
                                                                 : QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);
  layout->addWidget(buttons);
  // exec runs a nested event loop in which the control may be destroyed; the guard is checked
  // afterwards.
  QPointer<WebEngineControl> alive(&control);
  const bool ok = box.exec() == QDialog::Accepted;
  // The stop choice is kept even if the control has gone, using the key taken before the box
  // opened.
  if (stop->isChecked()) pages_.StopDialogs(key);
  if (!alive) return false;
  // A result is written only for an accepted prompt.
  if (ok && edit && result) *result = edit->text();
  return ok;
}

void PageRequestsHost::ScriptAlert(WebEngineControl& control, const QUrl& origin, const QString& message) {
  RunDialog(control, DialogKind::Alert, origin, message, {}, nullptr);
}

bool PageRequestsHost::ScriptConfirm(WebEngineControl& control, const QUrl& origin, const QString& message) {
  return RunDialog(control, DialogKind::Confirm, origin, message, {}, nullptr);
}

bool PageRequestsHost::ScriptPrompt(WebEngineControl& control, const QUrl& origin, const QString& message,
                                    const QString& defaultValue, QString* result) {
  return RunDialog(control, DialogKind::Prompt, origin, message, defaultValue, result);
}

bool PageRequestsHost::ConsoleMessage(WebEngineControl&, int level, const QString&) {
  // Only error-level messages are reported; whether they count as handled is PageServices' answer.
  if (level != static_cast<int>(QWebEnginePage::ErrorMessageLevel)) return false;
  return pages_.ScriptError();
}

// --- Permissions ------------------------------------------------------------------

void PageRequestsHost::OnFeatureRequest(WebEngineControl* control, const QUrl& origin,
                                        QWebEnginePage::Feature feature) {
  auto it = controls_.find(control);
  if (it == controls_.end()) return;
  PerControl& s = it->second;
  const std::optional<view::SitePermission> permission = PermissionOf(feature);
  // A feature with no site permission is denied at once, without asking PageServices.
  Pending p{origin, permission.value_or(view::SitePermission::Location), feature, std::nullopt};
  if (!permission) {
    Answer(s, p, false);
    return;
  }
  // Allow and Deny are applied at once; Ask queues the request and shows the bar.
  switch (pages_.PermissionRequest(ToStd(origin.toString()), *permission)) {
    case view::PermissionAnswer::Allow: Answer(s, p, true); return;
    case view::PermissionAnswer::Deny: Answer(s, p, false); return;
    case view::PermissionAnswer::Ask: break;
  }
  s.pending.push_back(std::move(p));
  ShowNext(control);
}

void PageRequestsHost::OnFeatureCanceled(WebEngineControl* control, const QUrl& origin,
                                         QWebEnginePage::Feature feature) {
  auto it = controls_.find(control);
  if (it == controls_.end()) return;
  // A cancelled request leaves the queue by feature and origin; full-screen entries have no
  // feature and stay.
  std::erase_if(it->second.pending,
                [&](const Pending& p) { return p.feature && *p.feature == feature && p.origin == origin; });
  ShowNext(control);
}

void PageRequestsHost::OnFullScreen(WebEngineControl* control, QWebEngineFullScreenRequest request) {
  auto it = controls_.find(control);
  if (it == controls_.end()) {
    request.reject();
    return;
  }
  // Leaving full screen is accepted without asking.
  if (!request.toggleOn()) {  // leaving full screen is always fine
    request.accept();
    return;
  }
  PerControl& s = it->second;
  // The request is kept in the entry so it can be accepted or rejected once the user answers.
  Pending p{request.origin(), view::SitePermission::FullScreen, std::nullopt, request};
  switch (pages_.PermissionRequest(ToStd(request.origin().toString()), view::SitePermission::FullScreen)) {
    case view::PermissionAnswer::Allow: Answer(s, p, true); return;
    case view::PermissionAnswer::Deny: Answer(s, p, false); return;
    case view::PermissionAnswer::Ask: break;
  }
  s.pending.push_back(std::move(p));
  ShowNext(control);
}

void PageRequestsHost::Answer(PerControl& s, const Pending& p, bool allowed) {
  if (p.fullScreen) {
    // Full-screen requests are answered through a copy of the kept request; feature requests only
    // while the page is still present.
    QWebEngineFullScreenRequest r = *p.fullScreen;
    if (allowed) r.accept();
    else r.reject();
  } else if (p.feature && s.page) {
    s.page->setFeaturePermission(p.origin, *p.feature,
                                 allowed ? QWebEnginePage::PermissionGrantedByUser
                                         : QWebEnginePage::PermissionDeniedByUser);
  }
}

void PageRequestsHost::DenyAll(PerControl& s) {
  std::deque<Pending> pending;
  // The queue is emptied before any answers are given, so nothing can be added to or shown from it
  // meanwhile.
  pending.swap(s.pending);
  for (const Pending& p : pending) Answer(s, p, false);
  if (s.bar) s.bar->hide();
}

void PageRequestsHost::ShowNext(WebEngineControl* control) {
  auto it = controls_.find(control);
  if (it == controls_.end()) return;
  PerControl& s = it->second;
  // An empty queue hides the bar.
  if (s.pending.empty()) {
    if (s.bar) s.bar->hide();
    return;
  }
  const Pending& first = s.pending.front();
  const QString question = ToQ(pages_.PermissionQuestion(ToStd(first.origin.toString()), first.permission));
  // The bar is made on the first question and kept for later ones; with no view the request stays
  // queued with no bar.
  if (!s.bar) {
    if (!s.view) return;
    s.bar = new PermissionBar(s.view, question, ToQ(language_.GetString(messages::kPermissionAllow)),
                              ToQ(language_.GetString(messages::kPermissionDeny)),
                              ToQ(language_.GetString(messages::kPermissionRemember)));
    // A private window's answers are for its page only: nothing to remember.
    if (OffTheRecord(control))
      if (auto* box = s.bar->findChild<QCheckBox*>()) box->hide();
    // The connections capture the control and look its entry up again at each answer, so a
    // destroyed control is ignored.
    connect(s.bar, &PermissionBar::answered, this,
            [this, control](bool allowed, bool remember) { AnswerFirst(control, allowed, remember); });
    connect(s.bar, &PermissionBar::dismissed, this, [this, control] { AnswerFirst(control, false, false); });
  } else {
    s.bar->SetQuestion(question);
  }
  // Placing before showing also puts an already shown bar back in its stacked place.
  s.bar->Place();
  s.bar->show();
  s.bar->raise();
}

bool PageRequestsHost::OffTheRecord(const WebEngineControl* control) {
  return control && control->profile() && control->profile()->isOffTheRecord();
}

void PageRequestsHost::AnswerFirst(WebEngineControl* control, bool allowed, bool remember) {
  auto it = controls_.find(control);
  if (it == controls_.end() || it->second.pending.empty()) return;
  PerControl& s = it->second;
  // The front request is copied before it is popped, since Answer and ShowNext run after it leaves
  // the queue.
  const Pending p = s.pending.front();
  s.pending.pop_front();
  // For a private window the remember choice is always passed as false.
  pages_.PermissionAnswered(ToStd(p.origin.toString()), p.permission, allowed, remember && !OffTheRecord(control));
  Answer(s, p, allowed);
  ShowNext(control);
}

PermissionBar* PageRequestsHost::BarOf(QWidget* view) {
  if (!view) return nullptr;
  // Only a direct child that is visible counts.
  auto* bar = view->findChild<PermissionBar*>(QString(), Qt::FindDirectChildrenOnly);
  return bar && bar->isVisible() ? bar : nullptr;
}

// --- Mouse gestures -----------------------------------------------------------------

bool PageRequestsHost::PageMouseEvent(WebEngineControl& control, QWidget* target, QEvent* event) {
  PerControl* s = StateOf(control);
  // While a replay is running its synthesized events pass straight through.
  if (!s || s->replaying) return false;
  // The context menu event is swallowed while a gesture is being drawn.
  if (event->type() == QEvent::ContextMenu) return s->gesture.active();
  auto* mouse = static_cast<QMouseEvent*>(event);
  QWidget* over = s->view ? s->view.data() : target;
  // Points are mapped into the view, so the gesture and its trail share one coordinate space
  // whichever widget got the event.
  const QPoint inView = target->mapTo(over, mouse->position().toPoint());
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      // A gesture starts only for the right button pressed alone, with no modifiers, and with
      // gestures turned on.
      if (mouse->button() != Qt::RightButton || mouse->buttons() != Qt::RightButton ||
          mouse->modifiers() != Qt::NoModifier || !pages_.GesturesOn())
        return false;
      s->gesture.Press(inView.x(), inView.y());
      s->pressPos = mouse->position();
      s->pressGlobal = mouse->globalPosition();
      if (!s->trail && s->view) s->trail = new GestureTrail(s->view);
      if (s->trail) s->trail->Start(inView);
      return true;
    case QEvent::MouseMove:
      if (!s->gesture.active()) return false;
      // The last argument tells the gesture whether the right button is still the only one held,
      // with no modifiers.
      s->gesture.Move(inView.x(), inView.y(),
                      mouse->buttons() == Qt::RightButton && mouse->modifiers() == Qt::NoModifier);
      if (s->trail) s->trail->Add(inView);
      return true;
    case QEvent::MouseButtonRelease: {
      if (mouse->button() != Qt::RightButton || !s->gesture.active()) return false;
      const std::string gesture = s->gesture.Release();
      if (s->trail) s->trail->End();
      // Running the gesture may close the page, so the target is guarded; if it is gone there is
      // nothing to replay.
      QPointer<QWidget> guard(target);
      if (pages_.RunGesture(gesture)) return true;
      if (!guard) return true;
      // No gesture: the page gets the click it would have had (its menu).
      s = StateOf(control);
      if (!s) return true;
      // The flag lets the synthesized press and release below pass through this handler untouched.
      s->replaying = true;
      QMouseEvent press(QEvent::MouseButtonPress, s->pressPos, s->pressGlobal, Qt::RightButton, Qt::RightButton,
                        Qt::NoModifier);
      QCoreApplication::sendEvent(target, &press);
      // The press may itself destroy the target, so the release is sent only if it remains.
      if (guard) {
        QMouseEvent release(QEvent::MouseButtonRelease, mouse->position(), mouse->globalPosition(), Qt::RightButton,
                            Qt::NoButton, mouse->modifiers());
        QCoreApplication::sendEvent(target, &release);
      }
      // Looked up once more, since the replayed events may have removed the control.
      if (PerControl* again = StateOf(control)) again->replaying = false;
      return true;
    }
    default: return false;
  }
}

// --- The permission bar ---------------------------------------------------------------

PermissionBar::PermissionBar(QWidget* parent, const QString& question, const QString& allow, const QString& deny,
                             const QString& remember)
    : PageBar(parent) {
  // Controls sit in the order remember, allow, deny, then the close box; closing the bar is
  // reported as dismissed, which the host takes as a deny without remembering.
  setObjectName(QStringLiteral("PermissionBar"));
  SetText(question);
  remember_ = new QCheckBox(remember);
  allow_ = new QPushButton(allow);
  deny_ = new QPushButton(deny);
  AddControl(remember_);
  AddControl(allow_);
  AddControl(deny_);
  connect(allow_, &QPushButton::clicked, this, [this] { emit answered(true, remember_->isChecked()); });
  connect(deny_, &QPushButton::clicked, this, [this] { emit answered(false, remember_->isChecked()); });
  connect(this, &PageBar::closed, this, [this] { emit dismissed(); });
}

void PermissionBar::SetQuestion(const QString& question) {
  SetText(question);
  // Each new question starts with remember unchecked, so a choice for one request does not carry
  // over to the next.
  remember_->setChecked(false);
}
bool PermissionBar::RememberChecked() const { return remember_->isChecked(); }
void PermissionBar::ClickAllow() { allow_->click(); }
void PermissionBar::ClickDeny() { deny_->click(); }

}  // namespace tavi::qt
