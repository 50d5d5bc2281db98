#pragma once
#include <functional>
#include <optional>
#include <string>

#include "commands/CommandRouter.h"

namespace tavi::platform {
class DefaultBrowser;
class FrameUi;
}  // namespace tavi::platform
namespace tavi::settings {
class IniDocument;
struct Options;
}  // namespace tavi::settings

namespace tavi::system {
inline constexpr const char* kOwnDesktopEntry = "tavi.desktop";

enum class DefaultBrowserAnswer { Yes, No, Cancel };

// What "Set as Default Browser..." does for an answer.
struct DefaultBrowserPlan {
  bool writeDesktopEntry = false;                // install the program's own entry first
  std::optional<std::string> rememberPrevious;   // store as [Settings] "oldshell"
  std::optional<std::string> makeDefault;        // the desktop entry to make the default browser
};

// Yes: the program's entry (written first when it is missing) becomes the
// default, and the browser that was the default before, unless it is this
// program or none, is remembered. No: the remembered browser becomes the
// default again, when one was remembered. Cancel: nothing.
DefaultBrowserPlan PlanDefaultBrowser(DefaultBrowserAnswer answer, const std::string& currentDefault,
                                      const std::string& remembered, bool ownEntryInstalled);

// "Set as Default Browser..." (32846).
class DefaultBrowserRegistration : public commands::CommandTarget {
 public:
  struct Deps {
    platform::DefaultBrowser& desktop;
    platform::FrameUi& ui;
    settings::IniDocument& store;
    settings::Options& options;  // oldShell
    std::function<std::string(int)> message;
    std::function<void()> settingsChanged;
  };
  explicit DefaultBrowserRegistration(Deps deps) : deps_(std::move(deps)) {}

  void RegisterWith(commands::CommandRouter& router);
  bool Execute(int id, const commands::CommandContext& context) override;
  commands::CommandState Query(int id) const override;

  // Asks message 760 and carries the answer out. True when the desktop took
  // every change asked of it (also for Cancel, which asks none).
  bool Run();
  bool Carry(const DefaultBrowserPlan& plan);

 private:
  Deps deps_;
};

}  // namespace tavi::system
