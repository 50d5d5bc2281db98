#include "SiteIcons.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QSaveFile>
#include <QUrl>

#include "QtPlatform.h"

namespace tavi::qt {

namespace {

// Pictures are kept at the size the menus draw them.
constexpr int kIconSize = 16;
// A host name is at most this long.
constexpr qsizetype kMaxHost = 253;
constexpr qint64 kMaxFileBytes = 256 * 1024;
// The cache keeps the icons of this many sites.
constexpr qsizetype kMaxIcons = 500;

}  // namespace

SiteIcons::SiteIcons(std::string folder, QObject* parent) : QObject(parent), folder_(ToQ(folder)) {
  disk_.setMaxThreadCount(1);
}

SiteIcons::~SiteIcons() { disk_.waitForDone(); }

void SiteIcons::WaitForDisk() { disk_.waitForDone(); }

QString SiteIcons::HostOf(const QUrl& address) {
  if (!address.isValid()) return {};
  const QString scheme = address.scheme();
  if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return {};
  // The ASCII form of the name: the host names a file, so it may hold
  // nothing but letters, digits, "-" and "." (never a "/" or a leading ".").
  const QString host = address.host(QUrl::FullyEncoded).toLower();
  if (host.isEmpty() || host.size() > kMaxHost || host.startsWith(QLatin1Char('.'))) return {};
  for (const QChar c : host) {
    const bool ok = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                    c == QLatin1Char('-') || c == QLatin1Char('.');
    if (!ok) return {};
  }
  return host;
}

QString SiteIcons::HostOf(const std::string& address) { return HostOf(QUrl(ToQ(address))); }

QString SiteIcons::FileOf(const QString& host) const { return folder_ + host + QStringLiteral(".png"); }

void SiteIcons::Store(const QUrl& page, const QIcon& icon) {
  const QString host = HostOf(page);
  if (host.isEmpty() || icon.isNull() || folder_.isEmpty()) return;
  const QImage image = icon.pixmap(kIconSize, kIconSize).toImage().convertToFormat(QImage::Format_ARGB32);
  if (image.isNull()) return;
  // Every page of a site shows the same icon: it is written once.
  if (auto it = stored_.constFind(host); it != stored_.constEnd() && *it == image) return;
  stored_.insert(host, image);
  icons_.insert(host, QIcon(QPixmap::fromImage(image)));
  asked_.insert(host);
  emit loaded(host);
  const QString folder = folder_;
  const QString file = FileOf(host);
  disk_.start([folder, file, image] {
    // Written whole or not at all: a reader never sees half a picture.
    if (!QDir().mkpath(folder)) return;
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) return;
    if (!image.save(&out, "PNG")) {
      out.cancelWriting();
      return;
    }
    if (!out.commit()) return;
    // The cache stays small: the icons of the sites seen longest ago go.
    const QFileInfoList all =
        QDir(folder).entryInfoList({QStringLiteral("*.png")}, QDir::Files | QDir::Hidden, QDir::Time);
    for (qsizetype i = kMaxIcons; i < all.size(); ++i) QFile::remove(all[i].filePath());
  });
}

QIcon SiteIcons::Find(const QString& host) {
  if (host.isEmpty()) return {};
  if (auto it = icons_.constFind(host); it != icons_.constEnd()) return *it;
  if (asked_.contains(host) || folder_.isEmpty()) return {};
  asked_.insert(host);
  const QString file = FileOf(host);
  disk_.start([this, host, file] {
    // A picture of a site is small; anything else put there is no icon.
    const QFileInfo info(file);
    if (!info.isFile() || info.size() > kMaxFileBytes) return;
    QImage image;
    if (!image.load(file, "PNG") || image.isNull()) return;
    image = image.scaled(kIconSize, kIconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Back on the thread of the menus (the destructor waits for this task,
    // so `this` is alive when it is posted).
    QMetaObject::invokeMethod(
        this,
        [this, host, image] {
          icons_.insert(host, QIcon(QPixmap::fromImage(image)));
          emit loaded(host);
        },
        Qt::QueuedConnection);
  });
  return {};
}

}  // namespace tavi::qt
