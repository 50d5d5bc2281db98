#pragma once
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>
#include <QThreadPool>
#include <string>

class QUrl;

namespace tavi::qt {

// The icons of the sites the user visited, as the page engine showed them:
// one small picture per host, kept as "<host>.png" in a folder of the
// profile (the 500 seen last). Pictures are read and written on a thread of their own; asking
// for one never waits for the disk: the first ask starts the read, and
// `loaded` tells when it is there.
class SiteIcons : public QObject {
  Q_OBJECT
 public:
  explicit SiteIcons(std::string folder, QObject* parent = nullptr);
  ~SiteIcons() override;  // waits for the reads and writes under way

  // The host an address is kept under: lower-case, in its ASCII form;
  // empty for an address without a host that can name a file (letters,
  // digits, "-" and "." only, not beginning with ".").
  static QString HostOf(const QUrl& address);
  static QString HostOf(const std::string& address);

  // A page's icon: kept for the page's host (the file written in the background).
  void Store(const QUrl& page, const QIcon& icon);
  // The host's icon when it is at hand; otherwise a null icon, and the read
  // is started (once per host and run).
  QIcon Find(const QString& host);
  // Waits until the reads and writes started so far are done.
  void WaitForDisk();

 signals:
  // The icon of `host` is now at hand (read from disk, or newly stored).
  void loaded(const QString& host);

 private:
  QString FileOf(const QString& host) const;

  QString folder_;
  QHash<QString, QIcon> icons_;
  QHash<QString, QImage> stored_;  // what this run wrote, by host
  QSet<QString> asked_;  // hosts read (or being read) from disk
  QThreadPool disk_;
};

}  // namespace tavi::qt
