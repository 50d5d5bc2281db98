#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/Registry.h"
#include "platform/Shell.h"

namespace tavi::app {

// The address in a "WWW_OpenURL" style string: the text before the first
// comma with one pair of surrounding double quotes removed. None when there is
// no comma or nothing before it.
std::optional<std::string> AddressBeforeComma(const std::string& text);

// The main frame's part in the shell service.
class ShellRequestTarget {
 public:
  virtual ~ShellRequestTarget() = default;
  // Navigate the active window to the address, or open a window and navigate
  // it when none is active; then bring the main window to the front.
  virtual void NavigateActiveOrNew(const std::string& address) = 0;
  // Open the address in a new window, forced active; main window to the front.
  virtual void OpenInNewActiveWindow(const std::string& address) = 0;
};

// The "IExplore" service: initiate, request and execute as the desktop shell
// (or another program) sends them through the instance channel.
class ShellRequestService {
 public:
  ShellRequestService(ShellRequestTarget& target, platform::Shell& shell) : target_(target), shell_(shell) {}

  // Reads the folder verbs ("Folder\shell\open\ddeexec", ...) once, at start.
  void ReadFolderVerbs(const platform::Registry& registry);

  // Topic answered for an initiate, or none when the conversation is refused.
  std::optional<std::string> Initiate(const std::string& application, const std::string& topic) const;

  // A request: opens the item's address. The answer carries no data.
  void Request(const std::string& item);

  // An execute: a folder verb, or an address for a new window. Always
  // acknowledged.
  void Execute(const std::string& command);

  // Whole message from the instance channel: app \n topic \n "request"|"execute" \n text.
  std::string HandleMessage(const std::string& payload);

  const std::vector<std::string>& FolderVerbs() const { return verbs_; }

 private:
  void OpenFolderRequest(const std::string& verb, const std::string& command);

  ShellRequestTarget& target_;
  platform::Shell& shell_;
  std::vector<std::string> verbs_{3};  // open, explore, find (without their leading "[")
  bool handingToShell_ = false;
};

// Builds the channel message for a request or execute from another start.
std::string MakeShellRequest(const std::string& application, const std::string& topic, bool execute,
                           const std::string& text);

}  // namespace tavi::app
