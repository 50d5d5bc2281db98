/*
 * Records connection changes for tests. SetDirect and SetProxy append a text entry to `calls` and
 * update `proxy`, which keeps only the server and not the bypass list. The offline flag is simply
 * stored and read back.
 */
#pragma once
#include <string>
#include <vector>

#include "platform/InternetLayer.h"

namespace tavi::fakes {

class FakeInternetLayer : public platform::InternetLayer {
 public:
  void SetDirect() override { calls.push_back("direct"); proxy.clear(); }
  void SetProxy(const std::string& server, const std::string& bypass) override {
    calls.push_back("proxy " + server + " " + bypass);
    proxy = server;
  }
  void SetOffline(bool o) override { offline = o; }
  bool IsOffline() const override { return offline; }

  std::vector<std::string> calls;
  std::string proxy;
  bool offline = false;
};

}  // namespace tavi::fakes
