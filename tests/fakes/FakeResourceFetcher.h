/*
 * Serves fetched resources from an address-to-content table filled by Serve. Fetch logs the
 * address and the referrer, then returns the content with a true flag, or a default-built result
 * for an unknown address. One mutex guards the table and both logs, and the getters return copies
 * taken under it.
 */
#pragma once
#include <map>
#include <mutex>
#include <stop_token>
#include <string>
#include <vector>

#include "output/QuickSave.h"

namespace tavi::fakes {

// Serves resources from a table; every other address fails. Records the
// requests. Safe to call from several threads.
class FakeResourceFetcher : public output::ResourceFetcher {
 public:
  void Serve(const std::string& address, const std::string& content) {
    const std::lock_guard lock(mutex_);
    served_[address] = content;
  }

  // The stop token is ignored, so a fetch always runs to completion and never reports
  // cancellation.
  output::FetchedResource Fetch(const std::string& address, const std::string& referrer, std::stop_token) override {
    const std::lock_guard lock(mutex_);
    requests_.push_back(address);
    referrers_.push_back(referrer);
    if (auto it = served_.find(address); it != served_.end()) return {true, it->second};
    return {};
  }

  // Requests and Referrers grow together, so the same index pairs an address with the referrer it
  // came with.
  std::vector<std::string> Requests() const {
    const std::lock_guard lock(mutex_);
    return requests_;
  }
  std::vector<std::string> Referrers() const {
    const std::lock_guard lock(mutex_);
    return referrers_;
  }

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::string> served_;
  std::vector<std::string> requests_;
  std::vector<std::string> referrers_;
};

}  // namespace tavi::fakes
