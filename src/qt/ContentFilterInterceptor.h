#pragma once

#include <QObject>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlSchemeHandler>

#include "filter/AdListMatcher.h"
#include "filter/ContentFilter.h"

class QWebEngineProfile;
class QWebEngineUrlRequestJob;

namespace tavi::qt {

// The scheme that serves the blocked-resource image ("tavi-blocked:image.gif").
inline constexpr char kBlockedScheme[] = "tavi-blocked";

// Registers the filter's scheme with the engine. Must run before the
// QApplication is created (the engine reads scheme registrations once).
void RegisterFilterSchemes();

// Answers every request of the blocked-resource scheme with the 42-byte
// transparent GIF.
class BlockedImageSchemeHandler : public QWebEngineUrlSchemeHandler {
  Q_OBJECT
 public:
  using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
  void requestStarted(QWebEngineUrlRequestJob* job) override;
};

// The content filter's request hook on the profile: every "http" and "https"
// request is decided by the current snapshot of the filter index, then by the
// subscribed ad lists' filter (none: the request passes). A matched image is redirected to the transparent GIF; any
// other matched request is blocked. The snapshot is read whole and never
// locked, so the hook stays correct if the engine calls it off the UI thread.
class ContentFilterInterceptor : public QWebEngineUrlRequestInterceptor {
  Q_OBJECT
 public:
  ContentFilterInterceptor(const filter::ContentFilterSnapshot& snapshot, const filter::AdListSnapshot* adLists,
                           QObject* parent = nullptr);

  void interceptRequest(QWebEngineUrlRequestInfo& info) override;

  // Turns the filter on for `profile` (the image scheme's handler is installed
  // once, then this hook) or off (the hook is removed; pages already loaded
  // keep what they have).
  void Install(QWebEngineProfile& profile);
  static void Uninstall(QWebEngineProfile& profile);

 private:
  const filter::ContentFilterSnapshot& snapshot_;
  const filter::AdListSnapshot* adLists_;
  BlockedImageSchemeHandler* imageHandler_;
};

}  // namespace tavi::qt
