/*
 * Decides what a starting instance does and carries an address between instances. The sender
 * builds "kind\npayload" text and reads the reply; the running instance parses the text and acts
 * on its frame through HandOffReceiver.
 */
#include "app/HandOff.h"

#include "app/FolderSetup.h"
#include "base/Text.h"

namespace tavi::app {

// Example: a second start with no argument and OneInstance 0 gets StartNormally, so two instances
// run side by side.
InstanceAction DecideInstance(bool hasArgument, bool isFirstInstance, int oneInstance) {
  if (isFirstInstance) return InstanceAction::StartNormally;
  if (hasArgument) return InstanceAction::HandOff;
  if (oneInstance != 0) return InstanceAction::ActivateRunning;
  return InstanceAction::StartNormally;
}

std::string MakeOpenRequest(const std::string& argument) { return std::string(request::kOpen) + "\n" + argument; }
std::string MakeActivateRequest() { return request::kActivate; }
std::string MakeToggleHiddenRequest() { return request::kToggleHidden; }

ParsedRequest ParseRequest(const std::string& text) {
  const size_t nl = text.find('\n');
  // Text without a newline is all kind, with an empty payload. Only the first newline splits, so
  // any later ones stay in the payload, as DDE payloads need.
  if (nl == std::string::npos) return {text, {}};
  return {text.substr(0, nl), text.substr(nl + 1)};
}

HandOffResult HandOffArgument(platform::InstanceChannel& channel, const std::string& argument) {
  // The length is checked on the whole argument, before it is cut at a NUL.
  if (argument.size() > kHandOffRecordLimit) return HandOffResult::TooLong;
  // The record ends at its first NUL: text after one never reaches the receiver.
  const std::string record = argument.substr(0, argument.find('\0'));
  auto answer = channel.Send(MakeOpenRequest(record));
  if (!answer) return HandOffResult::NoInstance;
  if (*answer == reply::kModal) return HandOffResult::OnlyActivated;
  return HandOffResult::Delivered;
}

std::string HandOffReceiver::Receive(const std::string& text) {
  const ParsedRequest req = ParseRequest(text);
  if (req.kind == request::kActivate) {
    ui_.BringToFront();
    return reply::kActivated;
  }
  if (req.kind == request::kToggleHidden) {
    target_.ToggleHidden();
    return reply::kAck;
  }
  if (req.kind == request::kDde) return ddeHandler_ ? ddeHandler_(req.payload) : std::string(reply::kNoConversation);
  // ACTIVATE, TOGGLE_HIDDEN and DDE are served even while a modal dialog is open; any kind not
  // named here is refused.
  if (req.kind != request::kOpen) return reply::kRefused;
  // A running instance busy with a modal dialog does not take the address:
  // its dialog only comes to the front.
  if (ui_.HasModalDialog()) {
    ui_.BringToFront();
    return reply::kModal;
  }
  // The payload is cut to the limit again on this side, because the text comes from another
  // process.
  std::string address = req.payload.substr(0, std::min(req.payload.size(), kHandOffRecordLimit));
  if (target_.LivesInTray() && ui_.IsHidden()) ui_.ShowFromTray();
  address = OpenableAddress(address);
  // An empty address (a shortcut holding none) opens nothing, yet still brings the frame forward
  // and answers kOpened.
  if (!address.empty()) target_.OpenHandedAddress(address);
  ui_.BringToFront();
  return reply::kOpened;
}

}  // namespace tavi::app
