#pragma once
#include <QObject>
#include <QPointer>
#include <memory>
#include <vector>

#include "QtCommandActions.h"
#include "chrome/BandLayout.h"
#include "chrome/LanguagePack.h"
#include "chrome/SkinManager.h"
#include "commands/CommandRouter.h"
#include "SystemButtonsBar.h"
#include "system/UtilityCommands.h"
#include "windows/SystemButtons.h"

class QMainWindow;
class QToolBar;

namespace tavi::settings {
class IniDocument;
struct Options;
}  // namespace tavi::settings
namespace tavi::windows {
class WindowList;
}

namespace tavi::qt {

struct AppContext;
class MainToolbar;
class StatusBarWidget;

// The bars of the main window: the skin lookups, the main toolbar, the bands
// (Qt tool bars keeping their order, rows and visibility across runs) and the
// status bar, with the commands that show and arrange them.
class ToolbarHost : public QObject, public commands::CommandTarget, public chrome::LanguageListener {
 public:
  // `skin`: the frame's skins, the selected one already chosen.
  ToolbarHost(QMainWindow& window, AppContext& ctx, chrome::SkinManager& skin, windows::WindowList& windows,
              CommandContextFn context);
  ~ToolbarHost() override;

  // Adds a band the frame created, in creation order (before RestoreBands).
  void AddBand(int id, QToolBar* bar);
  // Places the bands from the "band"+i sections of the settings.
  void RestoreBands();
  // Writes the bands in their current order ("band"+i, [Settings] "bands").
  void SaveBands(settings::IniDocument& store) const;
  // The bands in bar order as they would be saved.
  std::vector<chrome::BandRecord> BandRecords() const;

  // Re-creates the toolbar from the stored layout and display options.
  void BuildToolbar(bool rebuildImages);
  // Gives every band the skin's background and text colours (or image), or
  // the system's when no skin is selected.
  void ApplyBandBackground();
  // The selected skin changed: the toolbar's images, the status bar, the
  // system-buttons bar and the bands' background again.
  void ApplySkin();

  // The External Tool Bar: one button per utility (made again when the list changes).
  void UtilitiesChanged(const std::vector<system::UtilityButton>& buttons);
  QToolBar* externalToolBar() const { return externalBar_; }

  MainToolbar* toolbar() const { return toolbar_; }
  StatusBarWidget* statusBar() const { return status_; }
  SystemButtonsBar* systemBar() const { return systemBar_; }
  chrome::SkinManager& skin() { return skin_; }

  // commands::CommandTarget: band and status pane switches, the customise dialog.
  bool Execute(int id, const commands::CommandContext& context) override;
  commands::CommandState Query(int id) const override;
  // chrome::LanguageListener: captions follow the language.
  void OnLanguageChanged() override;

 private:
  struct Band {
    int id;
    QPointer<QToolBar> bar;
  };
  void CustomizeToolbar();

  QMainWindow& window_;
  AppContext& ctx_;
  windows::WindowList& windows_;
  CommandContextFn context_;
  chrome::SkinManager& skin_;
  QPointer<MainToolbar> toolbar_;
  QPointer<StatusBarWidget> status_;
  QPointer<SystemButtonsBar> systemBar_;
  QPointer<QToolBar> externalBar_;
  std::unique_ptr<windows::SystemButtonCommands> systemCommands_;
  std::vector<Band> bands_;  // in creation order, then the order they were placed in
};

}  // namespace tavi::qt
