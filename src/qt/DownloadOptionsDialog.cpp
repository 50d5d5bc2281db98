/*
 * Builds the "Download" options dialog from a download options model and the current save-folder
 * settings, and hands the edited values back through model() and downloads(). The constructor
 * creates three groups of controls: seven checkboxes for the default download control, a combo box
 * listing the download tools, and a save-folder line with a "don't ask" checkbox. It then lays
 * them out above the OK and Cancel buttons and has the language pack translate the dialog. The two
 * getters only read the controls, so they give the user's edits at any time after construction.
 */
#include "DownloadOptionsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "QtDialogTexts.h"
#include "QtPlatform.h"
#include "chrome/LanguagePack.h"
#include "commands/MessageId.h"

namespace tavi::qt {

namespace {
// Control ids for the checkboxes and the tool list, set with SetControlId so that TranslateDialog
// can find each control by its id.
constexpr int kLoadImages = 1057, kLoadSounds = 1058, kLoadVideo = 1059, kPlayAnimation = 1168;
constexpr int kAllowScripts = 1060, kAllowJava = 1061, kAllowActiveX = 1062, kToolList = 1141;
}  // namespace

DownloadOptionsDialog::DownloadOptionsDialog(const app::DownloadOptionsModel& model, const Downloads& downloads,
                                             const chrome::LanguagePack& language, QWidget* parent)
    : QDialog(parent), model_(model) {
  setObjectName(QStringLiteral("DownloadOptionsDialog"));
  setWindowTitle(ToQ(language.GetString(messages::kDownload)));
  // Each box gets its label, its control id and its starting state from the model in one step.
  auto box = [](const QString& text, int id, bool on) {
    auto* b = new QCheckBox(text);
    SetControlId(b, id);
    b->setChecked(on);
    return b;
  };
  images_ = box(QStringLiteral("Load Images"), kLoadImages, model.loadImages);
  sounds_ = box(QStringLiteral("Load Sounds"), kLoadSounds, model.loadSounds);
  video_ = box(QStringLiteral("Load Video"), kLoadVideo, model.loadVideo);
  animation_ = box(QStringLiteral("Play Animation"), kPlayAnimation, model.playAnimation);
  scripts_ = box(QStringLiteral("Allow Scripts"), kAllowScripts, model.allowScripts);
  java_ = box(QStringLiteral("Allow Java Applet"), kAllowJava, model.allowJava);
  activex_ = box(QStringLiteral("Allow ActiveX"), kAllowActiveX, model.allowActiveX);
  auto* control = new QGroupBox(QStringLiteral("Default Download Control"));
  auto* grid = new QGridLayout(control);
  // The index picks the place in the grid: row i % 4, column i / 4. Images, sounds, video and
  // animation fill rows 0 to 3 of column 0, and scripts, Java and ActiveX fill rows 0 to 2 of
  // column 1.
  QCheckBox* order[] = {images_, sounds_, video_, animation_, scripts_, java_, activex_};
  for (int i = 0; i < 7; ++i) grid->addWidget(order[i], i % 4, i / 4);

  tool_ = new QComboBox;
  SetControlId(tool_, kToolList);
  for (const std::string& name : model.toolNames) tool_->addItem(ToQ(name));
  // Items are added in the order of model.toolNames, so toolIndex is an index into that list.
  tool_->setCurrentIndex(model.toolIndex);
  auto* toolBox = new QGroupBox(QStringLiteral("Select Download Tool"));
  auto* toolLayout = new QVBoxLayout(toolBox);
  toolLayout->addWidget(tool_);
  toolLayout->addWidget(new QLabel(QStringLiteral("New option will apply to new windows.")));

  folder_ = new QLineEdit(downloads.folder);
  folder_->setObjectName(QStringLiteral("SaveFolder"));
  auto* browse = new QPushButton(QStringLiteral("Browse..."));
  connect(browse, &QPushButton::clicked, this, [this] {
    const QString chosen = QFileDialog::getExistingDirectory(this, QString(), folder_->text());
    // An empty result means the folder dialog was cancelled, so the typed folder is kept.
    if (!chosen.isEmpty()) folder_->setText(chosen);
  });
  dontAsk_ = new QCheckBox(QStringLiteral("Save files there without asking"));
  dontAsk_->setObjectName(QStringLiteral("DontAsk"));
  dontAsk_->setChecked(downloads.dontAsk);
  auto* saveBox = new QGroupBox(QStringLiteral("Save Folder"));
  auto* saveLayout = new QVBoxLayout(saveBox);
  auto* folderRow = new QHBoxLayout;
  folderRow->addWidget(folder_, 1);
  folderRow->addWidget(browse);
  saveLayout->addLayout(folderRow);
  saveLayout->addWidget(dontAsk_);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(control);
  layout->addWidget(toolBox);
  layout->addWidget(saveBox);
  layout->addWidget(OkCancelButtons(*this));
  QtDialogTexts texts(*this);
  // Runs last, after every control and its id exists, so that the translation by control id can
  // reach each of them.
  language.TranslateDialog(texts, "DIALOG_PROP_DOWNLOAD");
}

app::DownloadOptionsModel DownloadOptionsDialog::model() const {
  // Starts from a copy of the constructor's model, so fields the dialog does not show, such as the
  // tool names, are returned unchanged.
  app::DownloadOptionsModel m = model_;
  m.loadImages = images_->isChecked();
  m.loadSounds = sounds_->isChecked();
  m.loadVideo = video_->isChecked();
  m.playAnimation = animation_->isChecked();
  m.allowScripts = scripts_->isChecked();
  m.allowJava = java_->isChecked();
  m.allowActiveX = activex_->isChecked();
  // currentIndex() is -1 when no item is selected, for example when the tool list is empty. It is
  // clamped to 0 so the model never holds a negative index.
  m.toolIndex = std::max(0, tool_->currentIndex());
  return m;
}

DownloadOptionsDialog::Downloads DownloadOptionsDialog::downloads() const {
  // Trimming drops surrounding spaces, so a folder typed as only spaces comes back empty.
  return {folder_->text().trimmed(), dontAsk_->isChecked()};
}

}  // namespace tavi::qt
