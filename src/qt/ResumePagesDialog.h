#pragma once
#include <QDialog>

#include <optional>
#include <string>
#include <vector>

class QListWidget;

namespace tavi::chrome {
class LanguagePack;
}

namespace tavi::qt {

// The pages to open again after the same resumed pages ended the program
// twice in a row: one check box per page, every one ticked at first. OK opens
// the ticked ones, Cancel none.
class ResumePagesDialog : public QDialog {
  Q_OBJECT
 public:

  ResumePagesDialog(const chrome::LanguagePack& pack, const std::vector<std::string>& pages,
                    QWidget* parent = nullptr);

  QListWidget* list() const { return list_; }
  // The ticked pages, in their order.
  std::vector<std::string> Chosen() const;

  // Shows the dialog modally: the ticked pages, or nothing on Cancel.
  static std::optional<std::vector<std::string>> Run(const chrome::LanguagePack& pack,
                                                     const std::vector<std::string>& pages, QWidget* parent);

 private:
  std::vector<std::string> pages_;
  QListWidget* list_ = nullptr;
};

}  // namespace tavi::qt
