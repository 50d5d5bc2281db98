#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "platform/Registry.h"
#include "settings/IniDocument.h"
#include "settings/StoreFiles.h"

namespace tavi::app {

// The registry values of the program kept in a file of the configuration
// folder: one section per key path, one entry per value, the type as a prefix
// ("s:" text, "d:" number, "b:" letter-pair bytes). Every change is written
// to disk at once (atomically).
class FileRegistry : public platform::Registry {
 public:
  // Opens the file as the program's stores are opened (an unreadable file is
  // moved aside as "<file>.damaged-<date>", or left alone and never written).
  explicit FileRegistry(std::string path, std::string_view date = "unknown-date");

  const settings::StoreOpenResult& opening() const { return opening_; }
  // Told of each write of the file that failed.
  void SetFailureReporter(std::function<void(const std::string& path)> report) { report_ = std::move(report); }

  std::optional<std::string> GetString(const std::string& key, const std::string& name) const override;
  std::optional<uint32_t> GetDword(const std::string& key, const std::string& name) const override;
  std::optional<std::vector<uint8_t>> GetBinary(const std::string& key, const std::string& name) const override;
  void SetString(const std::string& key, const std::string& name, const std::string& value) override;
  void SetDword(const std::string& key, const std::string& name, uint32_t value) override;
  void SetBinary(const std::string& key, const std::string& name, const std::vector<uint8_t>& value) override;
  void DeleteValue(const std::string& key, const std::string& name) override;
  void DeleteKey(const std::string& key) override;
  std::vector<std::string> ValueNames(const std::string& key) const override;

 private:
  std::optional<std::string> Raw(const std::string& key, const std::string& name, char type) const;
  void Put(const std::string& key, const std::string& name, char type, const std::string& payload);

  void Flush();

  settings::IniDocument doc_;
  settings::StoreOpenResult opening_;
  std::function<void(const std::string& path)> report_;
};

// Escaping that keeps any text on one line and free of "=" in names.
std::string EscapeRegistryText(const std::string& text);
std::string UnescapeRegistryText(const std::string& text);

}  // namespace tavi::app
