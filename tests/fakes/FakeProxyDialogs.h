/*
 * Answers the proxy manager's dialogs from settable fields. RunSetProxy runs the `setProxy`
 * callback on the model and returns false when none is set. SelectCategory records the offered
 * names and clean flag. Both file choosers return the same `file`.
 */
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "proxy/ProxyManager.h"

namespace tavi::fakes {

// The proxy dialogs, answered from settable fields.
class FakeProxyDialogs : public proxy::ProxyDialogs {
 public:
  bool RunSetProxy(proxy::SetProxyDialogModel& model) override { return setProxy ? setProxy(model) : false; }
  std::optional<proxy::CategoryChoice> SelectCategory(const std::vector<std::string>& names, bool offerClean) override {
    categoryLists.push_back(names);
    offeredClean.push_back(offerClean);
    return category;
  }
  std::optional<std::string> ChooseExportFile(const std::string& suggested) override {
    suggestedNames.push_back(suggested);
    return file;
  }
  std::optional<std::string> ChooseImportFile() override { return file; }

  std::function<bool(proxy::SetProxyDialogModel&)> setProxy;
  // Preset so that SelectCategory answers without setup; set it to nullopt to return no choice.
  std::optional<proxy::CategoryChoice> category = proxy::CategoryChoice{0, false};
  std::optional<std::string> file;
  std::vector<std::vector<std::string>> categoryLists;
  std::vector<bool> offeredClean;
  std::vector<std::string> suggestedNames;
};

}  // namespace tavi::fakes
