/*
 * Filters the engine's web requests. interceptRequest checks each http and https address against
 * the current content filter index, then against the ad lists using the page address and the
 * resource kind. A matched image is redirected to a fixed address of the blocked scheme, and any
 * other match is blocked. BlockedImageSchemeHandler answers that scheme with an in-memory GIF.
 * RegisterFilterSchemes must run before the application object exists, and Install puts both the
 * handler and this interceptor on a profile.
 */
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
  // Built once, on first use; path syntax gives the scheme, a colon and "image.gif", with no host
  // part.
  static const QUrl url(QString::fromLatin1(kBlockedScheme) + QStringLiteral(":image.gif"));
  return url;
}

// The ad lists' resource kind of an engine request.
filter::RequestKind KindOf(QWebEngineUrlRequestInfo::ResourceType type) {
  using R = QWebEngineUrlRequestInfo;
  using K = filter::RequestKind;
  // Types with no counterpart in the ad lists' kinds fall to kOther; favicons count as images, and
  // CSP reports count as pings.
  switch (type) {
    case R::ResourceTypeMainFrame: return K::kPage;
    case R::ResourceTypeSubFrame: return K::kSubFrame;
    case R::ResourceTypeStylesheet: return K::kStylesheet;
    case R::ResourceTypeScript: return K::kScript;
    case R::ResourceTypeImage:
    case R::ResourceTypeFavicon: return K::kImage;
    case R::ResourceTypeFontResource: return K::kFont;
    case R::ResourceTypeObject:
    case R::ResourceTypePluginResource: return K::kObject;
    case R::ResourceTypeMedia: return K::kMedia;
    case R::ResourceTypeXhr: return K::kXhr;
    case R::ResourceTypePing:
    case R::ResourceTypeCspReport: return K::kPing;
    default: return K::kOther;
  }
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
  // The buffer is parented to the job, so it is freed with the job; the data is set before open so
  // the reader sees all of it.
  auto* body = new QBuffer(job);  // lives as long as the job
  body->setData(reinterpret_cast<const char*>(filter::kBlockedImage.data()),
                static_cast<qsizetype>(filter::kBlockedImage.size()));
  body->open(QIODevice::ReadOnly);
  job->reply(QByteArrayLiteral("image/gif"), body);
}

ContentFilterInterceptor::ContentFilterInterceptor(const filter::ContentFilterSnapshot& snapshot,
                                                   const filter::AdListSnapshot* adLists, QObject* parent)
    : QWebEngineUrlRequestInterceptor(parent),
      snapshot_(snapshot),
      adLists_(adLists),
      imageHandler_(new BlockedImageSchemeHandler(this)) {}

void ContentFilterInterceptor::interceptRequest(QWebEngineUrlRequestInfo& info) {
  const QUrl url = info.requestUrl();
  const QString scheme = url.scheme();
  // Other schemes, including the redirected request to the blocked scheme itself, are never
  // filtered, so a redirect cannot be matched again.
  if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return;
  // The request's address as the page engine sends it: percent-encoded ASCII.
  const QByteArray address = url.toEncoded(QUrl::FullyEncoded);
  const std::string_view addressView(address.constData(), static_cast<std::size_t>(address.size()));
  // An index being rebuilt (none) lets everything pass.
  const std::shared_ptr<const filter::ContentFilterIndex> index = snapshot_.Current();
  bool blocked = index && index->Blocks(addressView);
  // The ad lists are consulted only when the index did not already block and a list snapshot is
  // loaded; firstPartyUrl is the page the request belongs to.
  if (!blocked && adLists_ && adLists_->Current()) {
    const QByteArray page = info.firstPartyUrl().toEncoded(QUrl::FullyEncoded);
    blocked = adLists_->Blocks(filter::AdListRequest{
        addressView, std::string_view(page.constData(), static_cast<std::size_t>(page.size())),
        KindOf(info.resourceType())});
  }
  if (!blocked) return;
  // Only plain images are redirected: a matched favicon maps to kImage for matching but is blocked
  // outright here.
  if (info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeImage)
    info.redirect(BlockedImageUrl());
  else
    info.block(true);
}

void ContentFilterInterceptor::Install(QWebEngineProfile& profile) {
  // The handler goes in only when the profile has none for the scheme, so calling Install again or
  // on a shared profile does not add a second one.
  if (profile.urlSchemeHandler(kBlockedScheme) == nullptr)
    profile.installUrlSchemeHandler(kBlockedScheme, imageHandler_);
  profile.setUrlRequestInterceptor(this);
}

void ContentFilterInterceptor::Uninstall(QWebEngineProfile& profile) {
  profile.setUrlRequestInterceptor(nullptr);
}

}  // namespace tavi::qt
