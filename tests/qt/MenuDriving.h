#pragma once
// Real mouse input for the end-to-end suites: a left click on a widget and a
// dialog opened from the menu bar with clicks.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "E2eSupport.h"

namespace tavi::e2e {

// A left click at a point of a widget (its centre by default).
inline void Click(QWidget* widget, QPoint at = QPoint(-1, -1)) {
  if (at == QPoint(-1, -1)) at = widget->rect().center();
  const QPointF global = widget->mapToGlobal(at);
  QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &release);
}

// The action whose text, without its mnemonic and accelerator, is `text`.
inline QAction* FindAction(const QList<QAction*>& actions, const QString& text) {
  for (QAction* a : actions)
    if (a->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0) == text) return a;
  return nullptr;
}

// Opens menu `menuTitle` of `bar` and clicks its item `itemText` (which must
// be enabled); `inDialog` runs while the modal dialog of type Dialog it opens
// is up, and must close it.
template <typename Dialog>
void RunDialogFromMenu(QMenuBar* bar, const QString& menuTitle, const QString& itemText,
                       const std::function<void(Dialog&)>& inDialog) {
  QAction* title = FindAction(bar->actions(), menuTitle);
  ASSERT_TRUE(title && title->menu()) << qPrintable(menuTitle);
  Click(bar, bar->actionGeometry(title).center());
  QMenu* menu = title->menu();
  ASSERT_TRUE(WaitFor([&] { return menu->isVisible(); }));
  QAction* item = FindAction(menu->actions(), itemText);
  ASSERT_TRUE(item) << qPrintable(itemText);
  ASSERT_TRUE(item->isEnabled()) << qPrintable(itemText);
  bool ran = false;
  QTimer::singleShot(0, [&] {
    WaitFor([] { return qobject_cast<Dialog*>(QApplication::activeModalWidget()) != nullptr; });
    auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    ran = true;
    inDialog(*dialog);
  });
  Click(menu, menu->actionGeometry(item).center());
  ASSERT_TRUE(WaitFor([&] { return ran && !QApplication::activeModalWidget(); }));
}

}  // namespace tavi::e2e
