#pragma once
#include <string>

class QCoreApplication;

namespace tavi::qt {

// Installs Qt's own translations (standard dialogs and buttons, the web
// engine's texts) for `localeName`, a language pack's [General] "Locale" such
// as "de" or "pt_BR". Translations installed by an earlier call are removed
// first; an empty name leaves Qt in English. Names with characters other than
// letters, digits, "_" and "-" are refused. Returns whether a catalogue loaded.
bool InstallQtTranslations(QCoreApplication& app, const std::string& localeName);

}  // namespace tavi::qt
