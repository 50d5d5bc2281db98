/*
 * Shows the given pages as checkable rows, all ticked at first, and returns the ticked ones after
 * OK. Rows are matched to pages_ by index.
 */
#include "ResumePagesDialog.h"

#include "commands/MessageId.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "QtDialogTexts.h"
#include "QtPlatform.h"
#include "chrome/LanguagePack.h"

namespace tavi::qt {

ResumePagesDialog::ResumePagesDialog(const chrome::LanguagePack& pack, const std::vector<std::string>& pages,
                                     QWidget* parent)
    : QDialog(parent), pages_(pages) {
  setObjectName(QStringLiteral("ResumePagesDialog"));
  setWindowTitle(ToQ(pack.GetString(messages::kResumePagesCaption)));
  auto* label = new QLabel(ToQ(pack.GetString(messages::kResumePagesExplanation)));
  label->setWordWrap(true);
  list_ = new QListWidget;
  list_->setObjectName(QStringLiteral("ResumePagesList"));
  for (const std::string& page : pages_) {
    // The substitution is for display only.
    auto* item = new QListWidgetItem(page.empty() ? QStringLiteral("about:blank") : ToQ(page), list_);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    item->setCheckState(Qt::Checked);
    item->setToolTip(item->text());
  }
  // Makes the first row current so that Space ticks or clears it at once.
  if (list_->count() > 0) list_->setCurrentRow(0);
  // Space ticks or clears the current row, Enter is OK.
  QDialogButtonBox* buttons = OkCancelButtons(*this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(list_, 1);
  layout->addWidget(buttons);
  resize(560, 360);
  list_->setFocus();
}

std::vector<std::string> ResumePagesDialog::Chosen() const {
  std::vector<std::string> out;
  // Bounded by both counts so that pages_ is never indexed past its end.
  for (int i = 0; i < list_->count() && i < static_cast<int>(pages_.size()); ++i)
    if (list_->item(i)->checkState() == Qt::Checked) out.push_back(pages_[static_cast<size_t>(i)]);
  return out;
}

std::optional<std::vector<std::string>> ResumePagesDialog::Run(const chrome::LanguagePack& pack,
                                                               const std::vector<std::string>& pages,
                                                               QWidget* parent) {
  ResumePagesDialog dialog(pack, pages, parent);
  // Cancel or closing the window gives nullopt. OK with nothing ticked gives an empty vector, so
  // callers can tell the two apart.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.Chosen();
}

}  // namespace tavi::qt
