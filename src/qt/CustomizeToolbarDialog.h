#pragma once
#include <QDialog>
#include <memory>

#include "chrome/ToolbarCustomize.h"

class QListWidget;
class QComboBox;
class QCheckBox;
class QPushButton;

namespace tavi::settings {
class IniDocument;
struct Options;
}  // namespace tavi::settings
namespace tavi::chrome {
class LanguagePack;
}

namespace tavi::qt {

// "Customize Toolbar": binds two lists, the arrange buttons and the text and
// icon options to ToolbarCustomizeModel.
class CustomizeToolbarDialog : public QDialog {
 public:
  CustomizeToolbarDialog(settings::IniDocument& settings, settings::Options& options,
                         const chrome::LanguagePack& language, QWidget* parent = nullptr);
  ~CustomizeToolbarDialog() override;

  // After OK: writes the layout and the display options; the result says
  // whether the images need rebuilding.
  chrome::CustomizeResult Apply();
  chrome::ToolbarCustomizeModel& model() { return *model_; }

 private:
  void Refresh();

  settings::IniDocument& settings_;
  settings::Options& options_;
  const chrome::LanguagePack& language_;
  std::unique_ptr<chrome::ToolbarCustomizeModel> model_;
  QListWidget* available_ = nullptr;
  QListWidget* current_ = nullptr;
  QPushButton* add_ = nullptr;
  QPushButton* remove_ = nullptr;
  QPushButton* up_ = nullptr;
  QPushButton* down_ = nullptr;
  QComboBox* text_ = nullptr;
  QComboBox* icons_ = nullptr;
  QCheckBox* color_ = nullptr;
};

}  // namespace tavi::qt
