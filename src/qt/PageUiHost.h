#pragma once
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

#include "app/PageCommands.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QToolButton;

namespace tavi::qt {

class WebEngineControl;

// The find bar under the pages: the text, next and previous, match case, the
// number of matches the engine reports; Enter finds the next match,
// Shift+Enter the previous one, Escape closes the bar and clears the marks.
class FindBar : public QWidget {
 public:
  explicit FindBar(QWidget* parent = nullptr);
  // Opens the bar over the page of `control`, focused with its text selected.
  void Open(WebEngineControl* control);
  void Close();
  // The next (previous) match of the text; opens the bar when it has none.
  void FindNext(WebEngineControl* control, bool backward = false);
  QLineEdit* field() const { return field_; }
  QLabel* countLabel() const { return count_; }
  QCheckBox* matchCase() const { return matchCase_; }
  // The last count the engine reported (matches, active match).
  int matches() const { return matches_; }
  int activeMatch() const { return active_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  // Escape and Enter in the field are the bar's, not the window's shortcuts.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Search(bool backward);
  void ShowCount(const platform::FindResult& result);

  QPointer<WebEngineControl> control_;
  QLineEdit* field_;
  QToolButton *next_, *previous_, *close_;
  QCheckBox* matchCase_;
  QLabel* count_;
  int matches_ = 0, active_ = 0;
};

// The desktop parts of the page commands: the find bar, the properties
// dialog, printing and the colour dialog.
class PageUiHost : public app::PageUi {
 public:
  explicit PageUiHost(QWidget& window);
  ~PageUiHost() override;

  FindBar* findBar() const { return findBar_; }

  void ShowFindBar(platform::BrowserControl& control) override;
  void FindNext(platform::BrowserControl& control) override;
  void ShowProperties(const platform::PageProperties& properties) override;
  void PageSetup() override;
  void Print(platform::BrowserControl& control) override;
  void PrintPreview(platform::BrowserControl& control) override;
  std::optional<app::Rgb> ChooseColour(app::Rgb initial) override;

 private:
  QPrinter& Printer();

  QWidget& window_;
  QPointer<FindBar> findBar_;
  std::unique_ptr<QPrinter> printer_;
  bool printing_ = false;
};

}  // namespace tavi::qt
