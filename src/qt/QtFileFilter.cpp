#include "QtFileFilter.h"

#include <QStringList>

#include "QtPlatform.h"
#include "address/Completion.h"

namespace tavi::qt {

namespace {

QStringList Filters(std::string_view filter) {
  QStringList out;
  for (const address::FileFilter& f : address::ParseFileFilter(filter)) {
    QString name = ToQ(f.name).trimmed();
    // The name usually repeats its patterns in parentheses; Qt reads the
    // patterns from there, so they are written once, as used here.
    if (name.endsWith(QLatin1Char(')')) && name.contains(QLatin1Char('(')))
      name = name.left(name.lastIndexOf(QLatin1Char('('))).trimmed();
    QStringList patterns;
    for (const std::string& p : f.patterns) patterns << (p == "*.*" ? QStringLiteral("*") : ToQ(p));
    if (patterns.isEmpty()) patterns << QStringLiteral("*");
    out << QStringLiteral("%1 (%2)").arg(name, patterns.join(QLatin1Char(' ')));
  }
  return out;
}

}  // namespace

QString QtFileFilter(std::string_view filter) { return Filters(filter).join(QStringLiteral(";;")); }

QString LastQtFileFilter(std::string_view filter) {
  const QStringList filters = Filters(filter);
  return filters.isEmpty() ? QString() : filters.last();
}

}  // namespace tavi::qt
