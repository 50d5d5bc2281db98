#pragma once
#include <functional>
#include <optional>
#include <string>

#include "commands/CommandRouter.h"
#include "platform/BrowserControl.h"

namespace tavi::settings {
struct Options;
}
namespace tavi::windows {
class WindowList;
}
namespace tavi::view {
class BrowserView;
}

namespace tavi::app {

// A colour of the colour dialog.
struct Rgb {
  int red = 255, green = 255, blue = 255;
  bool operator==(const Rgb&) const = default;
};
// "#" and the three components as two lower-case hexadecimal digits each
// (components are clamped to 0..255).
std::string ColourText(Rgb colour);
// A colour written "#rrggbb" (either case); nothing for any other text.
std::optional<Rgb> ParseColourText(const std::string& text);

// The charset a page-encoding command sets; nothing for other ids.
std::optional<std::string> EncodingOfCommand(int id);

// The desktop parts of the page commands.
class PageUi {
 public:
  virtual ~PageUi() = default;
  // The find bar over the page of `control`, focused with its text selected.
  virtual void ShowFindBar(platform::BrowserControl& control) = 0;
  // The next match of the find bar's text in `control` (the bar opens when it
  // has no text yet).
  virtual void FindNext(platform::BrowserControl& control) = 0;
  virtual void ShowProperties(const platform::PageProperties& properties) = 0;
  // The printer's page settings, kept for the run.
  virtual void PageSetup() = 0;
  // The print dialog, then the page of `control` printed; the preview.
  virtual void Print(platform::BrowserControl& control) = 0;
  virtual void PrintPreview(platform::BrowserControl& control) = 0;
  // The colour dialog opened on `initial`; the colour chosen, or nothing.
  virtual std::optional<Rgb> ChooseColour(Rgb initial) = 0;
};

// The commands that act on pages: those of the active window's view (the
// clipboard, find, printing, properties, text sizes, download control, the
// extra history moves) and the main frame's (view source, the encodings,
// the background colour, the browse modes).
class PageCommands : public commands::CommandTarget {
 public:
  struct Deps {
    settings::Options& options;
    windows::WindowList& windows;
    PageUi& ui;
    std::function<void()> settingsChanged;
    // Opens `address` in a new, active window.
    std::function<void(const std::string& address)> openInNewWindow;
  };
  explicit PageCommands(Deps deps);

  // Registers the main-frame commands.
  void RegisterWith(commands::CommandRouter& router);

  // Active-view commands on `view`: false (nothing) for ids not handled here.
  bool ExecuteForView(int id, view::BrowserView& view);
  std::optional<commands::CommandState> QueryForView(int id, const view::BrowserView& view) const;

  // commands::CommandTarget (the main-frame commands)
  bool Execute(int id, const commands::CommandContext& context) override;
  commands::CommandState Query(int id) const override;

  // The colour the colour dialog opens on next.
  Rgb lastColour() const { return lastColour_; }

 private:
  view::BrowserView* ActiveView() const;

  Deps d_;
  Rgb lastColour_;
};

}  // namespace tavi::app
