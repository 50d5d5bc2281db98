#include "ContentFilterInterceptor.h"

#include <QBuffer>
#include <QByteArray>
#include <QUrl>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

namespace tavi::qt {

namespace {

const QUrl& BlockedImageUrl() {
  static const QUrl url(QString::fromLatin1(kBlockedScheme) + QStringLiteral(":image.gif"));
  return url;
}

}  // namespace

void RegisterFilterSchemes() {
  QWebEngineUrlScheme scheme(kBlockedScheme);
  scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
  // Loadable from any web page: secure (no mixed-content refusal on https
  // pages) and outside page policies; it only ever serves one fixed image.
  scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled |
                  QWebEngineUrlScheme::ContentSecurityPolicyIgnored);
  QWebEngineUrlScheme::registerScheme(scheme);
}

void BlockedImageSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
  auto* body = new QBuffer(job);  // lives as long as the job
  body->setData(reinterpret_cast<const char*>(filter::kBlockedImage.data()),
                static_cast<qsizetype>(filter::kBlockedImage.size()));
  body->open(QIODevice::ReadOnly);
  job->reply(QByteArrayLiteral("image/gif"), body);
}

ContentFilterInterceptor::ContentFilterInterceptor(const filter::ContentFilterSnapshot& snapshot,
                                                   QObject* parent)
    : QWebEngineUrlRequestInterceptor(parent),
      snapshot_(snapshot),
      imageHandler_(new BlockedImageSchemeHandler(this)) {}

void ContentFilterInterceptor::interceptRequest(QWebEngineUrlRequestInfo& info) {
  const QUrl url = info.requestUrl();
  const QString scheme = url.scheme();
  if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return;
  const std::shared_ptr<const filter::ContentFilterIndex> index = snapshot_.Current();
  if (!index) return;  // the list is being rebuilt: everything passes
  // The request's address as the page engine sends it: percent-encoded ASCII.
  const QByteArray address = url.toEncoded(QUrl::FullyEncoded);
  if (!index->Blocks(std::string_view(address.constData(), static_cast<std::size_t>(address.size()))))
    return;
  if (info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeImage)
    info.redirect(BlockedImageUrl());
  else
    info.block(true);
}

void ContentFilterInterceptor::Install(QWebEngineProfile& profile) {
  if (profile.urlSchemeHandler(kBlockedScheme) == nullptr)
    profile.installUrlSchemeHandler(kBlockedScheme, imageHandler_);
  profile.setUrlRequestInterceptor(this);
}

void ContentFilterInterceptor::Uninstall(QWebEngineProfile& profile) {
  profile.setUrlRequestInterceptor(nullptr);
}

}  // namespace tavi::qt
