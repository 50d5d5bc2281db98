#pragma once
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QVariant>
#include <filesystem>
#include <functional>
#include <memory>

#include "QtDialogTexts.h"
#include "Support.h"
#include "chrome/LanguagePack.h"

namespace tavi::qtunits {

// A language folder of its own; English unless a pack is written and loaded.
struct TestLanguage {
  TestLanguage() : pack(std::filesystem::path(dir.path().toStdString()), [](const std::string&) {}) {}
  // Writes "Test.ini" (named "Testish") with `sections` and loads it.
  bool Load(const QByteArray& sections) {
    QFile file(dir.filePath(QStringLiteral("Test.ini")));
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write("[General]\nName=Testish\n" + sections);
    file.close();
    return pack.LoadLanguage("Testish");
  }
  QTemporaryDir dir;
  chrome::LanguagePack pack;
};

// The widget of `root` with that control id.
template <typename W = QWidget>
W* Control(QWidget& root, int id) {
  for (QWidget* w : root.findChildren<QWidget*>())
    if (w->property(qt::QtDialogTexts::kIdProperty).toInt() == id) return qobject_cast<W*>(w);
  return nullptr;
}

inline void Click(QWidget& root, int id) {
  auto* button = Control<QAbstractButton>(root, id);
  ASSERT_NE(button, nullptr) << "control " << id;
  QTest::mouseClick(button, Qt::LeftButton);
}

inline void ClickRow(QTreeWidget* list, int row, Qt::KeyboardModifiers modifiers = {}) {
  QTreeWidgetItem* item = list->topLevelItem(row);
  ASSERT_NE(item, nullptr) << "row " << row;
  list->scrollToItem(item);
  // In the first column, where the name is.
  const QRect rect = list->visualItemRect(item);
  const QPoint at(list->columnViewportPosition(0) + list->columnWidth(0) / 2, rect.center().y());
  QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, at);
}

inline void ClickCheckBoxOfRow(QTreeWidget* list, int row) {
  QTreeWidgetItem* item = list->topLevelItem(row);
  ASSERT_NE(item, nullptr) << "row " << row;
  const QRect rect = list->visualItemRect(item);
  // The check box sits at the start of the first column.
  const int indicator = list->style()->pixelMetric(QStyle::PM_IndicatorWidth);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(rect.left() + indicator / 2 + 3, rect.center().y()));
}

inline std::vector<std::string> Column(const QTreeWidget* list, int column) {
  std::vector<std::string> out;
  for (int i = 0; i < list->topLevelItemCount(); ++i) out.push_back(list->topLevelItem(i)->text(column).toStdString());
  return out;
}

// Runs `act` on the next modal dialog other than `outer` once it shows (from
// inside its own event loop); the test fails when none shows.
class NextModal {
 public:
  NextModal(std::function<void(QDialog&)> act, QWidget* outer = nullptr) : act_(std::move(act)), outer_(outer) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!dialog || dialog == outer_ || done_) return;
      done_ = true;
      timer_.stop();
      act_(*dialog);
    });
    timer_.start();
  }
  ~NextModal() { EXPECT_TRUE(done_) << "no dialog was shown"; }

 private:
  std::function<void(QDialog&)> act_;
  QWidget* outer_;
  QTimer timer_;
  bool done_ = false;
};

// A message as a label shows it: line breaks without CR.
inline std::string LabelText(std::string text) {
  for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.replace(at, 2, "\n");
  return text;
}

}  // namespace tavi::qtunits
