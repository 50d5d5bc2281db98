#pragma once
#include <QDialog>

#include "filter/FilterSheet.h"

class QCheckBox;
class QListWidget;
class QTabWidget;

namespace tavi::chrome {
class LanguagePack;
}

namespace tavi::qt {

// The filter sheet "Edit Filters(All Windows)": a tab per page, "Popup List"
// (resource "DIALOG_POPUPLIST") and "Content Filter" ("DIALOG_URL_FILTER"),
// with OK and Cancel. The widgets edit the core FilterSheet; applying it is
// the caller's (FilterCommands) once the dialog was accepted.
//
// Control ids for the language packs:
//   DIALOG_POPUPLIST   1001 "Filter Duplicated URL", 1002 "Auto Filter Popup
//                      Windows(All Windows)", 1003 "Filter Popup Windows in
//                      Following List(All Windows)", 1004 the label, 1005 the
//                      list, 1006 "Insert", 1007 "Edit", 1008 "Delete"
//   DIALOG_URL_FILTER  1011 "Enable Content Filter(All Windows)", 1012 the
//                      label, 1013 the list, 1014 "Insert", 1015 "Edit",
//                      1016 "Delete"
//   DIALOG_AD_LISTS    1021 the note, 1022 the label, 1023 the list of
//                      subscribed lists (a check box each: applied or not),
//                      1024 "Insert", 1025 "Edit", 1026 "Delete"
//   DIALOG_POPUP_SITES 1031 the note, 1032 the label, 1033 the list of
//                      sites, 1034 "Insert", 1035 "Edit", 1036 "Delete"
// A page's "Caption" key names its tab.
class FilterSheetDialog : public QDialog {
  Q_OBJECT

 public:
  enum ControlId {
    kDuplicatesId = 1001, kAutoFilterId, kPopupListOnId, kPopupLabelId, kPopupListId,
    kPopupInsertId, kPopupEditId, kPopupDeleteId,
    kContentOnId = 1011, kContentLabelId, kContentListId, kContentInsertId, kContentEditId, kContentDeleteId,
    kAdListsNoteId = 1021, kAdListsLabelId, kAdListsListId, kAdListsInsertId, kAdListsEditId, kAdListsDeleteId,
    kSitesNoteId = 1031, kSitesLabelId, kSitesListId, kSitesInsertId, kSitesEditId, kSitesDeleteId,
  };

  FilterSheetDialog(filter::FilterSheet& sheet, const chrome::LanguagePack& pack, QWidget* parent = nullptr);

  // Shows the sheet modally; true when the user chose OK.
  static bool Run(filter::FilterSheet& sheet, const chrome::LanguagePack& pack, QWidget* parent = nullptr);

  QTabWidget* pages() const { return pages_; }

  void accept() override;

 private:
  struct Page {
    filter::FilterListPage* model = nullptr;
    QListWidget* list = nullptr;
    bool checkable = false;  // each row has a check box
  };
  QWidget* MakeListPage(Page& page, const QString& label, int labelId, int listId, int insertId, int editId,
                        int deleteId, QWidget* switches);
  void Fill(Page& page);

  filter::FilterSheet& sheet_;
  QTabWidget* pages_ = nullptr;
  QCheckBox* duplicates_ = nullptr;
  QCheckBox* autoFilter_ = nullptr;
  QCheckBox* popupListOn_ = nullptr;
  QCheckBox* contentOn_ = nullptr;
  Page popup_;
  Page content_;
  Page adLists_;
  Page popupSites_;
};

}  // namespace tavi::qt
