#pragma once
#include <QDialog>
#include <optional>
#include <string>
#include <vector>

#include "AliasDialogs.h"

class QComboBox;

namespace tavi::chrome {
class LanguagePack;
}

namespace tavi::qt {

// "Open File" (dialog 173): an address or a local file, opened without the
// address rewrites.
class OpenFileDialog : public QDialog {
  Q_OBJECT
 public:
  OpenFileDialog(const chrome::LanguagePack& pack, const std::vector<std::string>& typedAddresses, UrlSuggest suggest,
                 QWidget* parent = nullptr);
  QComboBox* combo() const { return combo_; }
  std::string text() const;
  // The text on OK, nothing on Cancel.
  static std::optional<std::string> Run(const chrome::LanguagePack& pack,
                                        const std::vector<std::string>& typedAddresses, UrlSuggest suggest,
                                        QWidget* parent);

 private:
  void Browse();
  const chrome::LanguagePack& pack_;
  QComboBox* combo_;
};

}  // namespace tavi::qt
