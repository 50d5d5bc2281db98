#pragma once
#include <QDialog>
#include <QTreeWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "proxy/ProxyDialogs.h"
#include "proxy/ProxyManager.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMimeData;
class QPushButton;
class QToolButton;

namespace tavi::chrome {
class LanguagePack;
}
namespace tavi::platform {
class FrameUi;
}

namespace tavi::qt {

// Control ids of the proxy dialogs, as their language-pack sections name them.
namespace proxyids {
// "Set Proxy Server" (DIALOG_SET_PROXY)
inline constexpr int kCategoryList = 1402;
inline constexpr int kCategoryNew = 1403;
inline constexpr int kCategoryDelete = 1404;
inline constexpr int kCategoryUp = 1405;
inline constexpr int kCategoryDown = 1406;
inline constexpr int kEntryList = 1407;
inline constexpr int kEntryNew = 1408;
inline constexpr int kEntryUpdate = 1409;
inline constexpr int kEntryDelete = 1410;
inline constexpr int kEntryUp = 1411;
inline constexpr int kEntryDown = 1412;
inline constexpr int kDefault = 1413;
inline constexpr int kByPassLabel = 1414;
inline constexpr int kByPassEdit = 1415;
// "Proxy Server" (DIALOG_PROXY)
inline constexpr int kNameLabel = 1421;
inline constexpr int kNameEdit = 1422;
inline constexpr int kServerLabel = 1423;
inline constexpr int kServerEdit = 1424;
inline constexpr int kSpeedLabel = 1425;
inline constexpr int kSpeedCombo = 1426;
// "Select Proxy Category" (DIALOG_SELPROXYCAT)
inline constexpr int kCategoryCombo = 1431;
inline constexpr int kCleanFirst = 1432;
}  // namespace proxyids

// "Proxy Server": the name, address and speed of one entry. OK keeps the
// dialog open with a message while the model refuses the texts.
class ProxyEntryDialog : public QDialog {
  Q_OBJECT
 public:
  ProxyEntryDialog(proxy::ProxyEntryDialogModel model, const chrome::LanguagePack& pack, platform::FrameUi& ui,
                   QWidget* parent = nullptr);
  // The entry OK accepted.
  const std::optional<proxy::ProxyEntry>& entry() const { return entry_; }
  void accept() override;

  static std::optional<proxy::ProxyEntry> Run(proxy::ProxyEntryDialogModel model, const chrome::LanguagePack& pack,
                                              platform::FrameUi& ui, QWidget* parent);

 private:
  proxy::ProxyEntryDialogModel model_;
  const chrome::LanguagePack& pack_;
  platform::FrameUi& ui_;
  QLineEdit* name_;
  QLineEdit* server_;
  QComboBox* speed_;
  std::optional<proxy::ProxyEntry> entry_;
};

// The entry list of "Set Proxy Server": a dragged entry carries its row and
// the list it comes from.
class ProxyEntryList : public QTreeWidget {
  Q_OBJECT
 public:
  static constexpr const char* kMimeType = "application/x-tavi-proxy-entry";
  using QTreeWidget::QTreeWidget;
  // The row a drag of this list carries; nullopt for any other data.
  std::optional<int> DraggedRow(const QMimeData* data) const;

 protected:
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
};

// The category list of "Set Proxy Server": also where entries are dropped.
class ProxyCategoryList : public QTreeWidget {
  Q_OBJECT
 public:
  explicit ProxyCategoryList(QWidget* parent = nullptr);
  // Where entries come from.
  void SetEntrySource(ProxyEntryList* entries) { entries_ = entries; }

 signals:
  // An entry row was dropped on a category row; `keep` when Ctrl was held.
  void entryDropped(int entry, int category, bool keep);

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  std::optional<int> DraggedRow(const QDropEvent* event) const;
  ProxyEntryList* entries_ = nullptr;
};

// "Set Proxy Server": the categories on the left, the selected category's
// entries on the right, the by-pass list below, a help text on top; bound
// to the dialog model, which OK hands back.
class SetProxyDialog : public QDialog {
  Q_OBJECT
 public:
  SetProxyDialog(proxy::SetProxyDialogModel& model, const chrome::LanguagePack& pack, platform::FrameUi& ui,
                 QWidget* parent = nullptr);

  // The controls, for the language pack and for tests.
  ProxyCategoryList* categories() const { return categories_; }
  ProxyEntryList* entries() const { return entries_; }
  QLineEdit* byPass() const { return byPass_; }
  QLabel* help() const { return help_; }
  // The speed menu of the last right click on an entry (nullptr before one).
  QMenu* speedMenu() const { return speedMenu_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPushButton* Button(const char* text, int id);
  QToolButton* Arrow(Qt::ArrowType type, int id);
  void RefillCategories();
  void RefillEntries();
  void ShowHelp();
  int CategoryRow() const;
  int EntryRow() const;
  void EditEntry(bool update);
  void ShowSpeedMenu(const QPoint& at);
  void Tell(int message);

  proxy::SetProxyDialogModel& model_;
  const chrome::LanguagePack& pack_;
  platform::FrameUi& ui_;
  QLabel* help_;
  ProxyCategoryList* categories_;
  ProxyEntryList* entries_;
  QLabel* byPassLabel_;
  QLineEdit* byPass_;
  QMenu* speedMenu_ = nullptr;
  bool filling_ = false;
};

// "Select Proxy Category": the proxy-server categories in a drop-down and
// the check box "Clean the proxies in the category first".
class SelectProxyCategoryDialog : public QDialog {
  Q_OBJECT
 public:
  SelectProxyCategoryDialog(const std::vector<std::string>& names, bool offerClean, const chrome::LanguagePack& pack,
                            QWidget* parent = nullptr);
  QComboBox* combo() const { return combo_; }
  QCheckBox* cleanFirst() const { return clean_; }
  proxy::CategoryChoice choice() const;

 private:
  QComboBox* combo_;
  QCheckBox* clean_;
};

// The proxy dialogs as proxy management opens them, over the window that
// `parent` gives at the time (the main window).
class QtProxyDialogs : public proxy::ProxyDialogs {
 public:
  QtProxyDialogs(const chrome::LanguagePack& pack, platform::FrameUi& ui, std::function<QWidget*()> parent);

  bool RunSetProxy(proxy::SetProxyDialogModel& model) override;
  std::optional<proxy::CategoryChoice> SelectCategory(const std::vector<std::string>& names, bool offerClean) override;
  std::optional<std::string> ChooseExportFile(const std::string& suggestedName) override;
  std::optional<std::string> ChooseImportFile() override;

 private:
  QWidget* Parent() const { return parent_ ? parent_() : nullptr; }
  const chrome::LanguagePack& pack_;
  platform::FrameUi& ui_;
  std::function<QWidget*()> parent_;
};

}  // namespace tavi::qt
