#pragma once
#include <QStyledItemDelegate>

namespace tavi::qt {

// The cells of a list column that are never edited in place (the list's
// other columns may be).
class NoEditDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override { return nullptr; }
};

}  // namespace tavi::qt
