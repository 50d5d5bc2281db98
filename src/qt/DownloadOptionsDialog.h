#pragma once
#include <QDialog>

#include "app/DownloadTools.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace tavi::chrome {
class LanguagePack;
}

namespace tavi::qt {

// The "Download" options: the default download control of new windows, the
// download tool, the save folder and whether downloads go there without a
// question. The first two groups follow DownloadOptionsModel; the language
// pack translates them by their control ids ("DIALOG_PROP_DOWNLOAD").
class DownloadOptionsDialog : public QDialog {
 public:
  struct Downloads {
    QString folder;
    bool dontAsk = false;
  };
  DownloadOptionsDialog(const app::DownloadOptionsModel& model, const Downloads& downloads,
                        const chrome::LanguagePack& language, QWidget* parent);
  app::DownloadOptionsModel model() const;
  Downloads downloads() const;

 private:
  app::DownloadOptionsModel model_;
  QCheckBox *images_, *sounds_, *video_, *animation_, *scripts_, *java_, *activex_, *dontAsk_;
  QComboBox* tool_;
  QLineEdit* folder_;
};

}  // namespace tavi::qt
