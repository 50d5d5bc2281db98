/*
 * Holds registry values in a two-level map from key path to value name to a variant holding a
 * string, a 32-bit number or a byte vector. Each typed getter goes through Find and returns a
 * value only when it exists and holds that type, so a DWORD read as a string gives nullopt.
 * Setters create the key on demand and replace a value of any type. Deletes touch only the exact
 * path given.
 */
#pragma once
#include <map>
#include <string>
#include <variant>

#include "platform/Registry.h"

namespace tavi::fakes {

// In-memory registry. Key paths compare as given.
class FakeRegistry : public platform::Registry {
 public:
  using Value = std::variant<std::string, uint32_t, std::vector<uint8_t>>;

  std::optional<std::string> GetString(const std::string& key, const std::string& name) const override {
    if (auto* v = Find(key, name); v && std::holds_alternative<std::string>(*v)) return std::get<std::string>(*v);
    return std::nullopt;
  }
  std::optional<uint32_t> GetDword(const std::string& key, const std::string& name) const override {
    if (auto* v = Find(key, name); v && std::holds_alternative<uint32_t>(*v)) return std::get<uint32_t>(*v);
    return std::nullopt;
  }
  std::optional<std::vector<uint8_t>> GetBinary(const std::string& key, const std::string& name) const override {
    if (auto* v = Find(key, name); v && std::holds_alternative<std::vector<uint8_t>>(*v))
      return std::get<std::vector<uint8_t>>(*v);
    return std::nullopt;
  }
  void SetString(const std::string& key, const std::string& name, const std::string& value) override {
    // operator[] creates the key and the name if they are missing, and the assignment switches the
    // variant to the new type.
    keys[key][name] = value;
  }
  void SetDword(const std::string& key, const std::string& name, uint32_t value) override { keys[key][name] = value; }
  void SetBinary(const std::string& key, const std::string& name, const std::vector<uint8_t>& value) override {
    keys[key][name] = value;
  }
  void DeleteValue(const std::string& key, const std::string& name) override {
    // Deleting from a missing key does nothing, and a key stays in `keys` even after its last
    // value is removed.
    if (auto it = keys.find(key); it != keys.end()) it->second.erase(name);
  }
  // Only this exact path is erased; keys whose paths merely start with it remain.
  void DeleteKey(const std::string& key) override { keys.erase(key); }
  std::vector<std::string> ValueNames(const std::string& key) const override {
    std::vector<std::string> names;
    if (auto it = keys.find(key); it != keys.end())
      for (auto& [n, v] : it->second) names.push_back(n);
    return names;
  }

  std::map<std::string, std::map<std::string, Value>> keys;

 private:
  // Returns nullptr when either the key or the name is missing; the pointer aims into `keys` and
  // is read at once by the getters.
  const Value* Find(const std::string& key, const std::string& name) const {
    auto k = keys.find(key);
    if (k == keys.end()) return nullptr;
    auto v = k->second.find(name);
    return v == k->second.end() ? nullptr : &v->second;
  }
};

}  // namespace tavi::fakes
