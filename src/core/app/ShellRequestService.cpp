#include "app/ShellRequestService.h"

#include <cstdlib>

#include "app/HandOff.h"
#include "base/Text.h"

namespace tavi::app {

namespace {

const char* const kVerbKeys[3] = {"Folder\\shell\\open\\ddeexec", "Folder\\shell\\explore\\ddeexec",
                                   "Directory\\shell\\find\\ddeexec"};
// What desktop shells register there; used when the store holds nothing.
const char* const kVerbDefaults[3] = {"[ViewFolder(\"%l\", %I, %S)]", "[ExploreFolder(\"%l\", %I, %S)]",
                                       "[FindFolder(\"%l\", %I)]"};

std::string StripOneQuotePair(std::string s) {
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return s.substr(1, s.size() - 2);
  return s;
}

// The verb name of a stored value: its first character skipped, up to "(".
std::string VerbName(const std::string& value) {
  if (value.empty()) return {};
  std::string v = value.substr(1);
  return v.substr(0, v.find('('));
}

}  // namespace

std::optional<std::string> AddressBeforeComma(const std::string& text) {
  const size_t comma = text.find(',');
  if (comma == std::string::npos || comma == 0) return std::nullopt;
  std::string address = StripOneQuotePair(text.substr(0, comma));
  if (address.empty()) return std::nullopt;
  return address;
}

void ShellRequestService::ReadFolderVerbs(const platform::Registry& registry) {
  for (int i = 0; i < 3; ++i) {
    auto value = registry.GetString(kVerbKeys[i], "");
    verbs_[i] = VerbName(value && !value->empty() ? *value : std::string(kVerbDefaults[i]));
  }
}

std::optional<std::string> ShellRequestService::Initiate(const std::string& application, const std::string& topic) const {
  if (handingToShell_) return std::nullopt;
  if (!base::EqualsIgnoreCase(application, "IExplore")) return std::nullopt;
  if (base::EqualsIgnoreCase(topic, "WWW_OpenURL")) return std::string("WWW_OpenURL");
  return std::string("WWW_OpenURLNewWindow");
}

void ShellRequestService::Request(const std::string& item) {
  if (auto address = AddressBeforeComma(item)) target_.NavigateActiveOrNew(*address);
}

void ShellRequestService::Execute(const std::string& command) {
  // The verb is the text between "[" and "(".
  const size_t open = command.find('[');
  const size_t paren = command.find('(', open == std::string::npos ? 0 : open);
  if (open != std::string::npos && paren != std::string::npos) {
    const std::string verb = command.substr(open + 1, paren - open - 1);
    for (int i = 0; i < 3; ++i) {
      if (!verbs_[i].empty() && base::EqualsIgnoreCase(verb, verbs_[i])) {
        OpenFolderRequest(i == 0 ? "open" : i == 1 ? "explore" : "find", command.substr(paren + 1));
        return;
      }
    }
  }
  if (auto address = AddressBeforeComma(command)) target_.OpenInNewActiveWindow(*address);
}

void ShellRequestService::OpenFolderRequest(const std::string& verb, const std::string& args) {
  // args: "path", item-list, show-state)]
  std::string path;
  size_t pos = 0;
  if (!args.empty() && args[0] == '"') {
    const size_t close = args.find('"', 1);
    if (close != std::string::npos) {
      path = args.substr(1, close - 1);
      pos = close + 1;
    }
  }
  // Item-list handles (a shared-memory handle and process, or a plain number)
  // name folders of another process' address space: without a path they cannot
  // be resolved here and open nothing.
  if (path.empty()) return;
  if (verb == "open") {
    target_.OpenInNewActiveWindow(path);
    return;
  }
  // Show state: the number after the second comma (default 10); the desktop's
  // file manager decides how to show itself, so it is parsed and not used.
  const size_t first = args.find(',', pos == 0 ? 0 : pos - 1);
  const size_t second = first == std::string::npos ? first : args.find(',', first + 1);
  int show = 10;
  if (second != std::string::npos) {
    const int n = std::atoi(args.c_str() + second + 1);
    if (n != 0) show = n;
  }
  (void)show;
  handingToShell_ = true;
  shell_.OpenFolder(path, verb);
  handingToShell_ = false;
}

std::string MakeShellRequest(const std::string& application, const std::string& topic, bool execute,
                           const std::string& text) {
  return std::string(request::kDde) + "\n" + application + "\n" + topic + "\n" + (execute ? "execute" : "request") +
         "\n" + text;
}

std::string ShellRequestService::HandleMessage(const std::string& payload) {
  // app \n topic \n kind \n text (the text may itself hold line feeds)
  std::string parts[3];
  size_t pos = 0;
  for (auto& part : parts) {
    const size_t nl = payload.find('\n', pos);
    if (nl == std::string::npos) return reply::kRefused;
    part = payload.substr(pos, nl - pos);
    pos = nl + 1;
  }
  const std::string text = payload.substr(pos);
  auto topic = Initiate(parts[0], parts[1]);
  if (!topic) return reply::kNoConversation;
  if (parts[2] == "execute") {
    Execute(text);
    return reply::kAck;
  }
  if (parts[2] == "request") {
    Request(text);
    return "";  // a data message without data
  }
  return reply::kRefused;
}

}  // namespace tavi::app
