#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavi::platform {

// The values the program keeps outside its settings file, addressed by a key
// path ("Software\\Microsoft\\Internet Explorer\\Main") and a value name.
// Reads of a missing key or value give nullopt; writes create the key.
class Registry {
 public:
  virtual ~Registry() = default;
  virtual std::optional<std::string> GetString(const std::string& key, const std::string& name) const = 0;
  virtual std::optional<uint32_t> GetDword(const std::string& key, const std::string& name) const = 0;
  virtual std::optional<std::vector<uint8_t>> GetBinary(const std::string& key, const std::string& name) const = 0;
  virtual void SetString(const std::string& key, const std::string& name, const std::string& value) = 0;
  virtual void SetDword(const std::string& key, const std::string& name, uint32_t value) = 0;
  virtual void SetBinary(const std::string& key, const std::string& name, const std::vector<uint8_t>& value) = 0;
  // Deleting a value or key that does not exist does nothing.
  virtual void DeleteValue(const std::string& key, const std::string& name) = 0;
  virtual void DeleteKey(const std::string& key) = 0;
  // Value names of a key, in stored order (empty when the key is missing).
  virtual std::vector<std::string> ValueNames(const std::string& key) const = 0;
};

}  // namespace tavi::platform
