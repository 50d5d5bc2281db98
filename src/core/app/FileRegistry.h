#pragma once
#include <string>

#include "platform/Registry.h"
#include "settings/IniDocument.h"

namespace tavi::app {

// The registry values of the program kept in a file of the configuration
// folder: one section per key path, one entry per value, the type as a prefix
// ("s:" text, "d:" number, "b:" letter-pair bytes). Every change is written
// to disk at once (atomically).
class FileRegistry : public platform::Registry {
 public:
  explicit FileRegistry(std::string path);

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

  settings::IniDocument doc_;
};

// Escaping that keeps any text on one line and free of "=" in names.
std::string EscapeRegistryText(const std::string& text);
std::string UnescapeRegistryText(const std::string& text);

}  // namespace tavi::app
