/*
 * Swaps the application's Qt translators. Translators from an earlier call, found by object name,
 * are removed and deleted. A plain locale name then loads the "qt" and "qtwebengine" catalogues
 * from Qt's translations folder. The result is true when at least one was installed; a rejected
 * name leaves none.
 */
#include "QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QList>
#include <QString>
#include <QTranslator>

namespace tavi::qt {
namespace {

// Every translator made here gets this object name, so a later call can find it.
constexpr const char* kTranslatorName = "taviQtTranslation";

bool IsPlainLocaleName(const std::string& name) {
  if (name.empty() || name.size() > 32) return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

bool InstallQtTranslations(QCoreApplication& app, const std::string& localeName) {
  const QList<QTranslator*> old = app.findChildren<QTranslator*>(QString::fromLatin1(kTranslatorName),
                                                                 Qt::FindDirectChildrenOnly);
  for (QTranslator* translator : old) {
    QCoreApplication::removeTranslator(translator);
    delete translator;
  }
  if (!IsPlainLocaleName(localeName)) return false;

  QString locale = QString::fromLatin1(localeName.data(), static_cast<qsizetype>(localeName.size()));
  // Catalogue file names use '_', so "pt-BR" becomes "pt_BR".
  locale.replace(QLatin1Char('-'), QLatin1Char('_'));
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  bool any = false;
  // "qt" gathers qtbase and the other modules' catalogues; the web engine has its own.
  for (const char* catalogue : {"qt", "qtwebengine"}) {
    auto* translator = new QTranslator(&app);
    translator->setObjectName(QString::fromLatin1(kTranslatorName));
    // load() falls back from "qt_pt_BR" to "qt_pt".
    if (translator->load(QString::fromLatin1(catalogue) + QLatin1Char('_') + locale, folder) &&
        QCoreApplication::installTranslator(translator)) {
      any = true;
    } else {
      // Deleting a translator that failed to load or install keeps it out of the next findChildren
      // sweep.
      delete translator;
    }
  }
  return any;
}

}  // namespace tavi::qt
