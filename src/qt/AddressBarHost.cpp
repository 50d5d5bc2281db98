/*
 * Connects the main window's address bar to the core's address commands and acts as the core's
 * address UI. Attach builds an AddressBar whose actions call back into those commands, so Attach
 * must run before commands(), Suggestions() or any bar action is used. Until then bar_ is null,
 * and the focus, drop-down and visibility calls do nothing. Every dialog with a URL field gets the
 * same Suggestions source: the field's items and the visited-page history, passed with a count of
 * 12. An optional TabDropFilter sends plain text dropped on the tab bar to the tab under the
 * pointer.
 */
#include "AddressBarHost.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMimeData>

#include "AddressBar.h"
#include "AliasDialogs.h"
#include "AppContext.h"
#include "HistoryStore.h"
#include "OpenFileDialog.h"
#include "QtPlatform.h"
#include "QuickSearchDialog.h"
#include "ShortcutsDialog.h"
#include "TabBarWidget.h"
#include "address/Completion.h"
#include "chrome/LanguagePack.h"
#include "commands/CommandRouter.h"
#include "settings/Options.h"
#include "commands/MessageId.h"

namespace tavi::qt {

namespace {
// The count handed to address::Suggest for every suggestion list made here, in the bar and in the
// dialogs alike.
constexpr size_t kSuggestionCount = 12;
}

// Plain text dropped on the tab bar. File lists are left to the main
// window, which opens dropped files.
class AddressBarHost::TabDropFilter : public QObject {
 public:
  // The filter sees the tab bar's events before the bar does, so it can take text drops without
  // changing TabBarWidget.
  TabDropFilter(AddressBarHost& host, TabBarWidget* bar) : host_(host), bar_(bar) {
    bar_->setAcceptDrops(true);
    bar_->installEventFilter(this);
  }
  ~TabDropFilter() override {
    // bar_ is a QPointer, so a tab bar destroyed first reads as null here and the removal is
    // skipped.
    if (bar_) bar_->removeEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    // Only drag enter, drag move and drop are looked at; every other event goes on to the tab bar
    // untouched.
    if (event->type() != QEvent::DragEnter && event->type() != QEvent::DragMove && event->type() != QEvent::Drop)
      return false;
    auto* drop = static_cast<QDropEvent*>(event);
    const QMimeData* mime = drop->mimeData();
    // Returning false leaves non-text drags and local file lists to the normal handling, so the
    // window can still open dropped files.
    if (!mime->hasText() || IsFileList(mime)) return false;
    // On enter and move the drag is only accepted, which shows that a drop is possible; the text
    // is read only on the drop itself.
    if (event->type() != QEvent::Drop) {
      drop->acceptProposedAction();
      return true;
    }
    address::DropData data;
    data.text = FromQ(mime->text());
    // The tab that hitTest reports under the drop point is the target, and DropOnTab's result
    // decides whether the drop is accepted or ignored.
    const int tab = bar_->hitTest(drop->position().toPoint());
    if (host_.commands().DropOnTab(data, tab)) drop->acceptProposedAction();
    else drop->ignore();
    return true;
  }

 private:
  // A list counts as files only when it has URLs and every one is local: one file URL plus one web
  // URL gives false, so the drop is handled as text.
  static bool IsFileList(const QMimeData* mime) {
    if (!mime->hasUrls()) return false;
    for (const QUrl& url : mime->urls())
      if (!url.isLocalFile()) return false;
    return true;
  }
  AddressBarHost& host_;
  QPointer<TabBarWidget> bar_;
};

AddressBarHost::AddressBarHost(QMainWindow& window, AppContext& ctx, platform::HistoryStore* history,
                               std::function<QWidget*()> activePage)
    : window_(window), ctx_(ctx), history_(history), activePage_(std::move(activePage)) {}

// commands_ is stored first because the lambdas read it when called, and the bar shows
// commands_->field() as its list.
void AddressBarHost::Attach(address::AddressCommands& commands) {
  commands_ = &commands;
  AddressBar::Actions actions;
  actions.go = [this](const address::Modifiers& keys) { commands_->Go(keys); };
  actions.goToListItem = [this](int index) { commands_->GoToListItem(index); };
  actions.drop = [this](const address::DropData& data) { return commands_->DropOnAddressField(data); };
  actions.suggest = [this](const std::string& typed) { return Suggestions(typed); };
  actions.activePage = activePage_;
  bar_ = new AddressBar(commands_->field(), address::ReadShowGo(ctx_.registry), std::move(actions), &window_);
  bar_->setWindowTitle(ToQ(ctx_.language.GetString(messages::kAddress)));
  // The break puts the address bar on a row of its own below the toolbars already at the top.
  window_.addToolBarBreak();
  window_.addToolBar(Qt::TopToolBarArea, bar_);
}

AddressBarHost::~AddressBarHost() {
  // The filter is reset explicitly so it leaves the tab bar before the rest of the host is torn
  // down.
  tabDrops_.reset();
  if (bar_) delete bar_.data();  // before the list it shows
}

AddressBar* AddressBarHost::bar() const { return bar_.data(); }

void AddressBarHost::AcceptTabDrops(TabBarWidget* tabBar) {
  if (tabBar) tabDrops_ = std::make_unique<TabDropFilter>(*this, tabBar);
}

// Dereferences commands_ without a check, so it needs Attach to have run.
std::vector<std::string> AddressBarHost::Suggestions(const std::string& typed) const {
  return address::Suggest(typed, commands_->field().Items(), history_, kSuggestionCount);
}

address::Modifiers AddressBarHost::KeyState() const {
  const Qt::KeyboardModifiers m = QGuiApplication::keyboardModifiers();
  // Each flag is whether that key is held at this moment, given in Control, Shift, Alt order.
  return {(m & Qt::ControlModifier) != 0, (m & Qt::ShiftModifier) != 0, (m & Qt::AltModifier) != 0};
}

void AddressBarHost::FocusAddressField() {
  if (bar_) bar_->FocusField();
}

void AddressBarHost::ToggleAddressDropDown() {
  if (bar_) bar_->ToggleDropDown();
}

// A host with no bar yet reports the bar as not shown.
bool AddressBarHost::IsBarShown() const { return bar_ && !bar_->isHidden(); }

void AddressBarHost::ShowBar(bool show) {
  if (bar_) bar_->setVisible(show);
}

std::optional<address::NamedEntry> AddressBarHost::RunInputAlias(const std::string& alias,
                                                                 const std::string& address) {
  return InputAliasDialog::Run(ctx_.language, alias, address, [this](const std::string& t) { return Suggestions(t); },
                               &window_);
}

// The dialog edits the model in place through New, Update and Delete; the result only says whether
// the user pressed OK.
bool AddressBarHost::RunAliasDialog(address::AliasDialogModel& model) {
  SetAliasDialog dialog(model, ctx_.language, [this](const std::string& t) { return Suggestions(t); }, &window_);
  return dialog.exec() == QDialog::Accepted;
}

bool AddressBarHost::RunShortcutsDialog(address::ShortcutsDialogModel& model) {
  ShortcutsDialog dialog(model, ctx_.language, [this](const std::string& t) { return Suggestions(t); }, &window_);
  return dialog.exec() == QDialog::Accepted;
}

// Unlike the other dialogs, this one takes the frame UI and defaults file and gets no suggestion
// source.
bool AddressBarHost::RunQuickSearchDialog(address::QuickSearchDialogModel& model) {
  QuickSearchDialog dialog(model, ctx_.language, ctx_.frameUi, ctx_.paths.defaultsFile, &window_);
  return dialog.exec() == QDialog::Accepted;
}

std::optional<std::string> AddressBarHost::RunOpenFileDialog(const std::vector<std::string>& typedAddresses) {
  return OpenFileDialog::Run(ctx_.language, typedAddresses, [this](const std::string& t) { return Suggestions(t); },
                             &window_);
}

}  // namespace tavi::qt
