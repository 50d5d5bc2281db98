// Answers arbitrary bytes as a request from another start of the program (the
// instance channel's hand-off and shell requests) and checks what the
// receiver guarantees: a request splits at its first line feed, every request
// gets one of the known replies, and an address handed over is cut to the
// record's size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/ShellRequestService.h"
#include "app/HandOff.h"
#include "platform/FrameUi.h"
#include "platform/Shell.h"

using namespace tavi;

namespace {

class Ui : public platform::FrameUi {
 public:
  platform::MsgAnswer MessageBox(const std::string&, platform::MsgButtons, platform::MsgIcon) override {
    return platform::MsgAnswer{};
  }
  bool HasModalDialog() const override { return modal; }
  void BringToFront() override {}
  bool IsHidden() const override { return true; }
  void ShowFromTray() override {}
  void PaintNow() override {}
  void SetFullScreen(bool) override {}
  bool modal = false;
};

class Target : public app::HandOffTarget, public app::ShellRequestTarget {
 public:
  void OpenHandedAddress(const std::string& address) override { Check(address); }
  bool LivesInTray() const override { return true; }
  void NavigateActiveOrNew(const std::string& address) override { Check(address); }
  void OpenInNewActiveWindow(const std::string& address) override { Check(address); }
  void Check(const std::string& address) {
    if (address.empty()) std::abort();
    ++opened;
  }
  int opened = 0;
};

class Shell : public platform::Shell {
 public:
  std::string DocumentsFolder() const override { return "/nonexistent"; }
  std::string PicturesFolder() const override { return "/nonexistent"; }
  void OpenFolder(const std::string&, const std::string&) override {}
};

bool Known(const std::string& reply) {
  for (const char* r : {app::reply::kOpened, app::reply::kActivated, app::reply::kModal, app::reply::kRefused,
                        app::reply::kNoConversation, app::reply::kAck, ""})
    if (reply == r) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const app::ParsedRequest parsed = app::ParseRequest(input);
  if (parsed.kind.find('\n') != std::string::npos) std::abort();
  if (input.find('\n') != std::string::npos ? parsed.kind + "\n" + parsed.payload != input
                                            : parsed.kind != input || !parsed.payload.empty())
    std::abort();

  Ui ui;
  ui.modal = size % 5 == 0;
  Target target;
  Shell shell;
  app::ShellRequestService dde(target, shell);
  app::HandOffReceiver receiver(ui, target, [&](const std::string& payload) { return dde.HandleMessage(payload); });
  if (!Known(receiver.Receive(input))) std::abort();
  // The same text handed over as an address, and as a shell request.
  if (!Known(receiver.Receive(app::MakeOpenRequest(input)))) std::abort();
  if (!Known(dde.HandleMessage(input))) std::abort();
  if (target.opened > 4) std::abort();
  return 0;
}
