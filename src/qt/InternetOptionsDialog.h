#pragma once
#include <QDialog>

#include "app/InternetOptions.h"

class QButtonGroup;
class QComboBox;
class QFontComboBox;
class QLineEdit;
class QSpinBox;

namespace tavi::chrome {
class LanguagePack;
}
namespace tavi::platform {
class FrameUi;
}

namespace tavi::qt {

// "Internet Options...": the start page and the page engine's settings over
// their model. OK checks the values (a refusal names the field and keeps
// the dialog open); "Clear cache" and "Clear cookies" act at once.
class InternetOptionsDialog : public QDialog {
  Q_OBJECT

 public:
  // The texts are translated from the pack's section "DIALOG_INTERNET_OPTIONS".
  InternetOptionsDialog(app::InternetOptionsModel& model, const chrome::LanguagePack& language, platform::FrameUi& ui,
                        QWidget* parent = nullptr);
  void accept() override;

 private:
  void SyncToModel();
  QWidget* FieldWidget(app::InternetOptionsField field) const;

  app::InternetOptionsModel& model_;
  platform::FrameUi& ui_;
  QLineEdit* startPage_;
  QComboBox* cookies_;
  QComboBox* keepCookies_;
  QComboBox* cache_;
  QLineEdit* cacheSize_;
  QComboBox* encoding_;
  QFontComboBox* font_;
  QLineEdit* fontSize_;
  QLineEdit* languages_;
};

}  // namespace tavi::qt
