#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "proxy/ProxyCatalog.h"
#include "commands/MessageId.h"

// The proxy dialogs as models: "Set Proxy Server" (DIALOG_SET_PROXY), its
// entry dialog "Proxy Server" (DIALOG_PROXY) and "Select Proxy Category"
// (DIALOG_SELPROXYCAT). The desktop dialogs bind widgets to them.

namespace tavi::proxy {

inline constexpr const char* kSetProxyDialog = "DIALOG_SET_PROXY";
inline constexpr const char* kProxyEntryDialog = "DIALOG_PROXY";
inline constexpr const char* kSelectCategoryDialog = "DIALOG_SELPROXYCAT";

// Column widths of the entry list, in pixels: "Name", "Speed"; "Proxy" takes
// the list's width less kProxyColumnSlack.
inline constexpr int kNameColumnWidth = 110;
inline constexpr int kSpeedColumnWidth = 45;
inline constexpr int kProxyColumnSlack = 175;

// Asks a Yes/No question by message number; true for Yes.
using Confirm = std::function<bool(int message)>;

// "Proxy Server": name, address and speed of one entry.
class ProxyEntryDialogModel {
 public:
  // A new entry of a category of `kind`: no name, "http://" as the address of
  // a web-proxy or translation template, speed "Normal".
  static ProxyEntryDialogModel ForNew(CategoryKind kind);
  static ProxyEntryDialogModel ForUpdate(CategoryKind kind, const ProxyEntry& entry);

  std::string name;
  std::string address;
  int speed = kSpeedNormal;

  // OK: the entry (address and name on one line and trimmed, an empty name
  // replaced by the address, a "--" separator without address given its
  // name as address), or nothing with the message to show: messages::kBadServer when
  // a proxy-server address is not a server, messages::kHelpWebTemplate when a
  // template is empty.
  struct Outcome {
    std::optional<ProxyEntry> entry;
    int message = 0;
  };
  Outcome Ok() const;

 private:
  explicit ProxyEntryDialogModel(CategoryKind kind) : kind_(kind) {}
  CategoryKind kind_;
};

// "Set Proxy Server": edits a copy of the catalogue; OK hands the copy and the
// choices back (ProxyManager::ApplySetProxy), Cancel drops the model.
class SetProxyDialogModel {
 public:
  struct Start {
    ProxyCatalog catalog;
    std::string chosenProxy;      // "DefaultProxy"
    int chosenCategory = 1;       // "ProxyList": the category the dialog opens on
    std::string chosenTemplate;   // the active window's template, else "DefaultWebProxy"
    bool proxyInUse = false;      // the engine used a proxy when the dialog opened
    ProxyCatalog storedDefaults;  // the catalogue of the defaults file, for "Default"
  };
  struct Result {
    ProxyCatalog catalog;
    std::string chosenProxy;
    int chosenCategory = -1;  // -1 when the chosen category was deleted
    std::string chosenTemplate;
    bool proxyWasInUse = false;
  };

  explicit SetProxyDialogModel(Start start);

  const ProxyCatalog& Catalog() const { return catalog_; }
  int SelectedCategory() const { return category_; }
  const ProxyCategory* Category() const;
  // The selected entries, ascending; the buttons act on the first.
  const std::vector<int>& SelectedEntries() const { return selected_; }
  int SelectedEntry() const { return selected_.empty() ? -1 : selected_.front(); }
  const std::string& ChosenProxy() const { return chosenProxy_; }
  const std::string& ChosenTemplate() const { return chosenTemplate_; }
  int ChosenCategory() const { return chosenCategory_; }
  // The help text on top (797, 798 or 800).
  int HelpMessage() const { return help_; }
  // The by-pass field: disabled and empty for a web category.
  bool ByPassEnabled() const;
  std::string ByPassText() const;

  // Lists a category's entries and selects those holding the chosen proxy or
  // template (-1: none).
  void SelectCategory(int index);
  void FocusByPass() { help_ = messages::kHelpByPass; }
  // Typing in the by-pass field changes the category's list at once.
  void SetByPass(const std::string& text);
  // A name edited in place, trimmed; an empty name is refused.
  bool RenameCategory(int index, const std::string& name);
  // "New": a proxy-server category "Proxy", "Proxy1", ... (the first name not
  // taken) with the by-pass list "<local>", selected. Returns its index.
  int NewCategory();
  // "Delete" after message 171 answered Yes.
  bool DeleteCategory(const Confirm& confirm);
  // The arrows: swaps the selected category with its neighbour (-1 up, +1 down).
  bool MoveCategory(int delta);

  // A click on an entry: it alone is selected and its address becomes the
  // chosen proxy (and its category the chosen one) or the chosen template.
  void SelectEntry(int index);
  // The entry dialog for "New" and for "Update" (nullopt without a selection).
  ProxyEntryDialogModel EntryDialogForNew() const;
  std::optional<ProxyEntryDialogModel> EntryDialogForUpdate() const;
  // The entry dialog's OK: "New" inserts after the selected entry (at the end
  // without one), "Update" rewrites the selected entry.
  bool AddEntry(const ProxyEntry& entry);
  bool UpdateEntry(const ProxyEntry& entry);
  // Removes the selected entry; the entry that takes its place is selected
  // and chosen (the choice is cleared when none does).
  bool DeleteEntry();
  bool MoveEntry(int delta);
  bool RenameEntry(int index, const std::string& name);
  // A choice of the speed menu ("MENU_SPEED", commands 32895-32900).
  bool SetEntrySpeedByCommand(int index, int command);
  // Dragging entry `index` of the selected category onto category `target`:
  // copied to its end, and removed here unless `keepOriginal` (Ctrl held).
  // Categories of different kinds (web / proxy server) refuse: the answer is
  // then messages::kCannotMoveProxy, else 0.
  int DragEntry(int index, int target, bool keepOriginal);
  // "Default" after message 799: the entries of every stored category of the
  // selected category's kind are appended; with `replace` (Yes) the selected
  // category's entries are removed first.
  void RestoreDefaults(bool replace);

  Result Ok() const;

 private:
  ProxyCategory* Selected();
  bool ValidEntry(int index) const;
  void Choose(const ProxyEntry& entry);

  ProxyCatalog catalog_;
  ProxyCatalog storedDefaults_;
  std::string chosenProxy_;
  std::string chosenTemplate_;
  int chosenCategory_ = -1;
  bool proxyInUse_ = false;
  int category_ = -1;
  std::vector<int> selected_;
  int help_ = messages::kHelpServer;
};

// "Select Proxy Category": the proxy-server categories by name, the first
// chosen; the check box "Clean the proxies in the category first" only for
// imports.
struct CategoryChoice {
  int serverIndex = 0;  // among the proxy-server categories, in order
  bool cleanFirst = false;
};

}  // namespace tavi::proxy
