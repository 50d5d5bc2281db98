#pragma once
#include <string_view>

#include "settings/IniDocument.h"

namespace tavi::app {

// ASCII case-insensitive comparison, as the settings store compares names.
inline bool EqualsNoCase(std::string_view a, std::string_view b) { return settings::EqualsIgnoreCase(a, b); }

inline bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && EqualsNoCase(text.substr(text.size() - suffix.size()), suffix);
}

}  // namespace tavi::app
