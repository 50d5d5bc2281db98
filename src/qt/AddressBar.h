#pragma once
#include <QIcon>
#include <QToolBar>
#include <functional>

#include "BandToolBar.h"
#include "address/AddressList.h"
#include "address/Resolution.h"

class QComboBox;
class QCompleter;
class QStringListModel;
class QToolButton;
class QMenu;

namespace tavi::qt {

// The address bar: the address field (an editable drop-down whose field and
// items carry the typed-address icon) and the Go button with its drop-down
// arrow. It shows the core's address list and forwards what the user does.
class AddressBar : public BandToolBar, public address::AddressListListener {
  Q_OBJECT

 public:
  // What the bar asks of the main frame.
  struct Actions {
    std::function<void(const address::Modifiers&)> go;
    std::function<void(int index)> goToListItem;
    std::function<bool(const address::DropData&)> drop;
    // Suggestions for the typed text.
    std::function<std::vector<std::string>(const std::string&)> suggest;
    // The page widget of the active window (Tab moves the focus there), or null.
    std::function<QWidget*()> activePage;
  };

  AddressBar(address::AddressList& list, bool showGo, Actions actions, QWidget* parent = nullptr);
  ~AddressBar() override;

  QComboBox* field() const { return field_; }
  QToolButton* goButton() const { return go_; }
  // The Go button's picture: the first 16x16 image of a skin's bitmap, or
  // the built-in arrow (also when the bitmap cannot be read).
  void SetGoPicture(const QString& skinBitmap);
  // The menu behind the Go button's arrow (filled by the web-proxy lists).
  QMenu* goMenu() const { return goMenu_; }
  QCompleter* completer() const { return completer_; }
  bool showGo() const { return showGo_; }

  void FocusField();
  void ToggleDropDown();

  // The typed-address icon (image 1).
  static QIcon TypedAddressIcon();

  // address::AddressListListener
  void OnAddressTextSet(const std::string& text, bool resetIcon) override;
  void OnAddressItemsChanged() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Relayout();
  void UpdateSuggestions(const QString& text);
  bool AcceptSuggestion();

  address::AddressList& list_;
  bool showGo_;
  Actions actions_;
  QWidget* content_ = nullptr;
  QComboBox* field_ = nullptr;
  QToolButton* go_ = nullptr;
  QMenu* goMenu_ = nullptr;
  QCompleter* completer_ = nullptr;
  QStringListModel* suggestions_ = nullptr;
  bool filling_ = false;
  bool suggestionChosen_ = false;  // the user moved to a row of the suggestions
};

}  // namespace tavi::qt
