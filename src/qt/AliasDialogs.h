#pragma once
#include <QDialog>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "address/DialogModels.h"

class QLineEdit;
class QTreeWidget;

namespace tavi::chrome {
class LanguagePack;
}

namespace tavi::qt {

// Suggestions for a URL field (typed addresses and pages visited).
using UrlSuggest = std::function<std::vector<std::string>(const std::string&)>;
// Gives a line edit a drop-down of suggestions that follows the typing.
void AttachUrlCompletion(QLineEdit* edit, UrlSuggest suggest);

// "Input Alias": an alias and its address.
class InputAliasDialog : public QDialog {
  Q_OBJECT
 public:
  InputAliasDialog(const chrome::LanguagePack& pack, const std::string& alias, const std::string& url,
                   UrlSuggest suggest, QWidget* parent = nullptr);
  std::string alias() const;
  std::string url() const;
  // The texts on OK, nothing on Cancel.
  static std::optional<address::NamedEntry> Run(const chrome::LanguagePack& pack, const std::string& alias,
                                                const std::string& url, UrlSuggest suggest, QWidget* parent);

 private:
  QLineEdit* alias_;
  QLineEdit* url_;
};

// "Set URL Alias": the alias table's rows with New, Update and Delete.
class SetAliasDialog : public QDialog {
  Q_OBJECT
 public:
  SetAliasDialog(address::AliasDialogModel& model, const chrome::LanguagePack& pack, UrlSuggest suggest,
                 QWidget* parent = nullptr);
  QTreeWidget* list() const { return list_; }

 private:
  void Refill(int select);
  void Edit(bool update);

  address::AliasDialogModel& model_;
  const chrome::LanguagePack& pack_;
  UrlSuggest suggest_;
  QTreeWidget* list_;
};

}  // namespace tavi::qt
