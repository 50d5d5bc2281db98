#pragma once
#include <QDialog>
#include <QListWidget>
#include <QTreeWidget>
#include <functional>
#include <optional>
#include <string>

#include "AliasDialogs.h"
#include "favorites/FavoritesCommands.h"
#include "favorites/OrganizeGroups.h"

class QLineEdit;
class QPushButton;
class QToolButton;

namespace tavi::chrome {
class LanguagePack;
}
namespace tavi::platform {
class FrameUi;
}

namespace tavi::qt {

// Control ids of the favorites and groups dialogs (language-pack keys).
namespace favorites_dialog_ids {
inline constexpr const char* kAddFavoriteSection = "DIALOG_ADDURLHERE";
inline constexpr const char* kGroupUrlSection = "DIALOG_GROUP_URL";
inline constexpr const char* kOrganizeGroupsSection = "DIALOG_ORG_GROUP";
inline constexpr int kNameEdit = 1016;
inline constexpr int kUrlEdit = 1048;
inline constexpr int kFolderEdit = 1171;
inline constexpr int kGroupsList = 1102;
inline constexpr int kMembersList = 1101;
inline constexpr int kNewGroup = 1094;
inline constexpr int kDeleteGroup = 1095;
inline constexpr int kInsert = 1002;
inline constexpr int kUpdate = 1043;
inline constexpr int kDeleteMember = 1004;
inline constexpr int kSpin = 1033;
inline constexpr int kClose = 1;
}  // namespace favorites_dialog_ids

// A command's menu text as the language pack's menu section has it, without
// "&", the key and a closing "..." (a dialog's caption).
QString CommandText(const chrome::LanguagePack& pack, int commandId, const std::string& menuSection);

// The favorites folders below a root as a tree (folders are read when they
// are first expanded); the current item is the chosen folder.
class FavoritesFolderChooser : public QTreeWidget {
 public:
  FavoritesFolderChooser(const std::string& root, bool showHidden, const std::string& rootText,
                         QWidget* parent = nullptr);
  // Makes `folder` (full path, trailing "/") current, opening the folders above it.
  void Select(const std::string& folder);
  // The chosen folder (full path with a trailing "/"); the root when none.
  std::string Chosen() const;

 private:
  void Fill(QTreeWidgetItem* item);
  QTreeWidgetItem* FindChild(QTreeWidgetItem* parent, const std::string& path);

  std::string root_;
  bool showHidden_;
};

// "Add to Favorite": the name (the page's title made a file name), the
// address and the folder the new ".url" file goes into (shown relative to
// the favorites root, chosen from the tree of favorites folders). OK is
// enabled while the model's OkEnabled holds.
class AddFavoriteDialog : public QDialog {
  Q_OBJECT
 public:
  AddFavoriteDialog(favorites::AddFavoriteDialogModel& model, const std::string& root, bool showHidden,
                    const chrome::LanguagePack& pack, QWidget* parent = nullptr);
  // Runs the dialog; on OK the model holds what was entered.
  static bool Run(favorites::AddFavoriteDialogModel& model, const std::string& root, bool showHidden,
                  const chrome::LanguagePack& pack, QWidget* parent);

  QLineEdit* nameEdit() const { return name_; }
  QLineEdit* urlEdit() const { return url_; }
  QLineEdit* folderEdit() const { return folder_; }
  FavoritesFolderChooser* folders() const { return folders_; }
  QPushButton* okButton() const { return ok_; }

 private:
  void Update();

  favorites::AddFavoriteDialogModel& model_;
  std::string root_;
  QLineEdit* name_;
  QLineEdit* url_;
  QLineEdit* folder_;
  FavoritesFolderChooser* folders_;
  QPushButton* ok_;
};

// "URL in Group": a name and an address. OK is enabled while the model's
// OkEnabled holds (an address, and a name when one is required).
class GroupUrlDialog : public QDialog {
  Q_OBJECT
 public:
  GroupUrlDialog(favorites::GroupUrlDialogModel& model, const chrome::LanguagePack& pack, UrlSuggest suggest = {},
                 QWidget* parent = nullptr);
  static bool Run(favorites::GroupUrlDialogModel& model, const chrome::LanguagePack& pack, UrlSuggest suggest,
                  QWidget* parent);

  QLineEdit* nameEdit() const { return name_; }
  QLineEdit* urlEdit() const { return url_; }
  QPushButton* okButton() const { return ok_; }

 private:
  favorites::GroupUrlDialogModel& model_;
  QLineEdit* name_;
  QLineEdit* url_;
  QPushButton* ok_;
};

// The groups list of Organize Groups: members dragged from the members list
// drop onto a group.
class GroupDropList : public QListWidget {
  Q_OBJECT
 public:
  explicit GroupDropList(QWidget* parent = nullptr);
  // A member row of the members list was dropped onto `group`; `copy` when
  // Ctrl was held.
  std::function<void(int member, int group, bool copy)> dropped;

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void Highlight(QListWidgetItem* item);
  QListWidgetItem* highlighted_ = nullptr;
};

// The members list of Organize Groups: a drag carries the member's row.
class GroupMemberList : public QTreeWidget {
  Q_OBJECT
 public:
  explicit GroupMemberList(QWidget* parent = nullptr);
  static constexpr const char* kMimeType = "application/x-tavi-group-member";

 protected:
  QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
  QStringList mimeTypes() const override;
};

// "Organize Groups": the groups with the startup group ticked, the shown
// group's members, and the buttons, all bound to an OrganizeGroupsModel.
// "Close" accepts the dialog (the caller then calls the model's Close); Esc
// and the close box reject it.
class OrganizeGroupsDialog : public QDialog {
  Q_OBJECT
 public:
  struct Deps {
    const chrome::LanguagePack& language;
    platform::FrameUi& frameUi;  // the question before "Del Group"
    // The URL in Group dialog for "Insert" and "Update" (GroupUrlDialog::Run when empty).
    std::function<bool(favorites::GroupUrlDialogModel&)> runGroupUrl;
    // A member double-clicked: its address opens in a new window.
    std::function<void(const std::string&)> openWindow;
  };

  OrganizeGroupsDialog(favorites::OrganizeGroupsModel& model, Deps deps, QWidget* parent = nullptr);
  static bool Run(favorites::OrganizeGroupsModel& model, Deps deps, QWidget* parent);

  QListWidget* groupsList() const { return groups_; }
  QTreeWidget* membersList() const { return members_; }
  QPushButton* button(int controlId) const;
  QToolButton* upButton() const { return up_; }
  QToolButton* downButton() const { return down_; }

 private:
  void RefillGroups();
  void RefillMembers();
  void GroupItemChanged(QListWidgetItem* item);
  void EditMember(bool update);
  void DeleteGroup();

  favorites::OrganizeGroupsModel& model_;
  Deps d_;
  GroupDropList* groups_;
  GroupMemberList* members_;
  QToolButton* up_;
  QToolButton* down_;
  bool filling_ = false;
};

// "Save Windows As Group...": a save dialog for a ".cgp" file starting in
// the groups folder (asks before overwriting). The chosen path, or nullopt.
std::optional<std::string> ChooseGroupFile(const std::string& groupsFolder, QWidget* parent);

// Import and export of bookmark HTML files: the file from a file dialog; the
// favorites folder imported into or exported is `folder` (the folder chosen
// in the favorites pane, or the root).
std::optional<favorites::BookmarkFileRequest> ChooseBookmarkImport(const chrome::LanguagePack& pack,
                                                                  const std::string& folder, QWidget* parent);
std::optional<favorites::BookmarkFileRequest> ChooseBookmarkExport(const chrome::LanguagePack& pack,
                                                                  const std::string& folder, QWidget* parent);

}  // namespace tavi::qt
