#pragma once
#include <QIcon>
#include <vector>

#include "CommandToolBar.h"
#include "QtCommandActions.h"
#include "windows/SystemButtons.h"

namespace tavi::chrome {
class SkinManager;
}
namespace tavi::commands {
class CommandRouter;
}

namespace tavi::qt {

// The pictures of the system-buttons bar in image order (previous, next,
// close all, minimise, restore, close): cut from the skin's bitmap when it
// names one, else drawn; a picture the bitmap lacks is drawn.
std::vector<QIcon> SystemButtonIcons(const chrome::SkinManager& skin);

// The system-buttons bar (band 32792): a button per switched-on command,
// enabled as the command is; a click runs the command.
class SystemButtonsBar : public CommandToolBar, public windows::SystemBarUi {
  Q_OBJECT

 public:
  struct Deps {
    commands::CommandRouter& router;
    CommandContextFn context;
    const chrome::SkinManager& skin;
    // The caption of a command (its menu text without "&" and key).
    std::function<QString(int)> caption;
  };
  explicit SystemButtonsBar(Deps deps, QWidget* parent = nullptr);

  // Takes the pictures from the skin again.
  void ReloadImages();

  // windows::SystemBarUi
  bool IsSystemBarShown() const override { return !isHidden(); }
  void ShowSystemBar(bool show) override { setVisible(show); }
  void RebuildSystemBar(const std::vector<windows::SystemButton>& buttons) override;

 private:
  Deps d_;
  std::vector<QIcon> icons_;
  std::vector<windows::SystemButton> buttons_;
};

}  // namespace tavi::qt
