#pragma once
#include <functional>
#include <optional>
#include <string>

#include "platform/FrameUi.h"
#include "platform/InstanceChannel.h"

namespace tavi::app {

// The hand-off record holds at most this many bytes of text (and its end mark).
inline constexpr size_t kHandOffRecordLimit = 2559;

// What a starting instance does once it knows whether it is the first one.
enum class InstanceAction {
  StartNormally,    // go on with the start-up
  HandOff,          // give the argument to the running instance, then end
  ActivateRunning,  // bring the running instance to the front, then end
};

// The instance decision: an argument always goes to a running instance; without
// one, "OneInstance" makes a later start only activate the running one.
InstanceAction DecideInstance(bool hasArgument, bool isFirstInstance, int oneInstance);

// Requests over the instance channel. One line of kind, then the payload.
namespace request {
inline constexpr const char* kOpen = "OPEN";          // payload: address or file
inline constexpr const char* kActivate = "ACTIVATE";  // no payload
inline constexpr const char* kDde = "DDE";            // payload: app \n topic \n kind \n text
inline constexpr const char* kToggleHidden = "TOGGLE_HIDDEN";  // no payload: the hidden mode's hot key
}  // namespace request

// Replies.
namespace reply {
inline constexpr const char* kOpened = "1";      // the address was opened
inline constexpr const char* kActivated = "ACTIVATED";
inline constexpr const char* kModal = "MODAL";   // a modal dialog is up: only brought to the front
inline constexpr const char* kRefused = "REFUSED";
inline constexpr const char* kNoConversation = "NOCONV";  // DDE: application name not served
inline constexpr const char* kAck = "ACK";
}  // namespace reply

std::string MakeOpenRequest(const std::string& argument);
std::string MakeActivateRequest();
// `tavi --toggle-hidden`: what the hidden mode's hot key does, for desktops
// where the program cannot grab the key itself.
std::string MakeToggleHiddenRequest();

struct ParsedRequest {
  std::string kind;
  std::string payload;
};
ParsedRequest ParseRequest(const std::string& request);

// Outcome of the handing-off side.
enum class HandOffResult {
  Delivered,       // the running instance opened it
  OnlyActivated,   // it showed a modal dialog: it was only brought to the front
  NoInstance,      // nobody answered: the start ends silently
  TooLong,         // the argument does not fit the record: refused
};

// Sends the argument to the running instance (second instance, after the
// decision said HandOff).
HandOffResult HandOffArgument(platform::InstanceChannel& channel, const std::string& argument);

// What the running instance does with a hand-off: the main frame's part.
class HandOffTarget {
 public:
  virtual ~HandOffTarget() = default;
  // A window showing the handed address, activated whatever "ActiveNew" says.
  virtual void OpenHandedAddress(const std::string& address) = 0;
  // "SysTray": the program lives in the tray.
  virtual bool LivesInTray() const = 0;
  // The hidden mode's hot key: shows a hidden program again (nothing when it
  // is not hidden).
  virtual void ToggleHidden() {}
};

// The receiving side (runs on the user-interface thread of the first
// instance): answers one request from the channel.
class HandOffReceiver {
 public:
  HandOffReceiver(platform::FrameUi& ui, HandOffTarget& target,
                  std::function<std::string(const std::string&)> ddeHandler = {})
      : ui_(ui), target_(target), ddeHandler_(std::move(ddeHandler)) {}

  std::string Receive(const std::string& request);

 private:
  platform::FrameUi& ui_;
  HandOffTarget& target_;
  std::function<std::string(const std::string&)> ddeHandler_;
};

}  // namespace tavi::app
