#pragma once
#include <QString>
#include <QWidget>

#include "platform/ChildWindow.h"

class QHBoxLayout;
class QLabel;
class QPushButton;
class QToolButton;

namespace tavi::qt {

// A thin bar over the top of a page (the page's view is its parent): a line
// of text, the buttons a kind of bar adds, and a close box. Several bars of
// one page stack from the top in the order they were made.
class PageBar : public QWidget {
  Q_OBJECT
 public:
  explicit PageBar(QWidget* page);

  QString Text() const;
  QToolButton* closeButton() const { return close_; }
  // The close box, as a user presses it.
  void ClickClose();
  // Lays out every shown bar of this bar's page.
  void Place();

 signals:
  void closed();

 protected:
  void SetText(const QString& text);
  // Adds a widget to the right of the text, before the close box.
  void AddControl(QWidget* control);
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QHBoxLayout* layout_;
  QLabel* label_;
  QToolButton* close_;
};

// The bar that tells of popup windows the filters refused a page, with
// "Allow once" and "Always allow for this site".
class PopupBar : public PageBar {
  Q_OBJECT
 public:
  explicit PopupBar(QWidget* page);
  void SetContent(const platform::PopupBarContent& content);

  QPushButton* allowOnceButton() const { return allowOnce_; }
  QPushButton* alwaysAllowButton() const { return alwaysAllow_; }
  // The bar shown over `page`, or null.
  static PopupBar* Of(QWidget* page);

 signals:
  void chosen(tavi::platform::PopupBarChoice choice);

 private:
  QPushButton* allowOnce_;
  QPushButton* alwaysAllow_;
};

}  // namespace tavi::qt
