#pragma once
#include <string>

namespace tavi::settings {

// The built-in content of a new settings file (the English text of message
// 178): toolbar layout, system-buttons bar and rebar bands, each line ended by
// CR LF.
const std::string& DefaultSettingsText();

}  // namespace tavi::settings
