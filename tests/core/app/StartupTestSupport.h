#pragma once
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "app/ShellRequestService.h"
#include "app/HandOff.h"
#include "app/Startup.h"
#include "platform/Shell.h"

namespace tavi::testing {

// A fresh folder under the system's temporary folder, removed at the end.
class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() / ("tavi-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string Str() const { return path_.string() + "/"; }
  std::filesystem::path Path() const { return path_; }
  std::string Write(const std::string& rel, const std::string& content) const {
    auto p = path_ / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
    return p.string();
  }

 private:
  std::filesystem::path path_;
};

// Records what the start-up and the receivers ask of the main frame.
class RecordingHost : public app::StartupHost, public app::HandOffTarget, public app::ShellRequestTarget {
 public:
  // "[next]" when the tab goes next to the current one: the request leaves it
  // to the user's setting (`nextTab`) and that is on.
  void OpenAddress(const std::string& a, windows::Activation activation, windows::TabPlacement tab) override {
    const bool next = tab == windows::TabPlacement::AsConfigured && nextTab;
    log.push_back(std::string(activation == windows::Activation::Force ? "open! " : "open ") + a +
                  (next ? " [next]" : " [end]"));
  }
  // A saved page: always at the end, with its title when one was saved.
  void OpenSavedPage(const std::string& a, const std::string& title) override {
    log.push_back("open " + a + " [end]" + (title.empty() ? std::string() : " \"" + title + "\""));
  }
  void OpenAddresses(const std::vector<std::string>& all) override {
    std::string line = "open all";
    for (const std::string& a : all) line += " " + a;
    log.push_back(line);
  }
  void PostCommand(int id) override { log.push_back("post " + std::to_string(id)); }
  void SendCommand(int id) override { log.push_back("send " + std::to_string(id)); }
  void OpenStartupFavorites(const std::string& f, bool most) override {
    log.push_back(std::string(most ? "mostfav " : "fav ") + f);
  }
  void OpenStartupGroup(const std::string& g) override { log.push_back("group " + g); }
  void PostDeferredStartup() override { log.push_back("deferred"); }
  void OpenHandedAddress(const std::string& a) override { log.push_back("handed " + a); }
  bool LivesInTray() const override { return tray; }
  void NavigateActiveOrNew(const std::string& a) override { log.push_back("navigate " + a); }
  void OpenInNewActiveWindow(const std::string& a) override { log.push_back("new! " + a); }

  std::vector<std::string> log;
  bool nextTab = true;  // the user's "NextTab"
  bool tray = false;
};

class RecordingShell : public platform::Shell {
 public:
  std::string DocumentsFolder() const override { return "/home/u/Documents"; }
  std::string PicturesFolder() const override { return "/home/u/Pictures"; }
  void OpenFolder(const std::string& path, const std::string& verb) override { opened.push_back(verb + " " + path); }
  std::vector<std::string> opened;
};

}  // namespace tavi::testing
