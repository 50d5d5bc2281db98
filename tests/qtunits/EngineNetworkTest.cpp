// The engine's process proxy, the offline request hook and the chain of
// request hooks, against the real engine and a server on 127.0.0.1 that is
// also the proxy. The engine never sends requests for this machine through a
// proxy, so proxied requests name "proxied.test", which does not resolve
// without the proxy.

#include <gtest/gtest.h>

#include <QFile>
#include <QNetworkProxy>
#include <QTemporaryDir>
#include <QWebEngineProfile>
#include <memory>

#include "ContentFilterInterceptor.h"
#include "EngineInternetLayer.h"
#include "OfflineInterceptor.h"
#include "QtBrowserStores.h"
#include "QtProcessProxy.h"
#include "RequestInterceptorChain.h"
#include "Support.h"
#include "filter/ContentFilter.h"
#include "proxy/ProxyServer.h"

namespace tavi::qtunits {
namespace {

class EngineNetworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::TakeRecordedWarnings();
    profile = std::make_unique<QWebEngineProfile>();
  }
  void TearDown() override {
    page.reset();
    proxy.reset();  // its page goes before the profile
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    profile.reset();
    ExpectNoWarnings();
  }

  void UseProxy() { proxy = std::make_unique<qt::QtProcessProxy>(*profile); }
  bool Settled() { return WaitFor([this] { return !proxy->IsSettling(); }); }
  platform::ProxyConfig Setting(const QString& text) {
    const proxy::ProxySetting setting = proxy::MakeProxySetting(text.arg(server.port()).toStdString(), "<local>");
    EXPECT_TRUE(setting.ok()) << text.toStdString();
    return setting.config;
  }
  TestPage& Page() {
    if (!page) page = std::make_unique<TestPage>(profile.get());
    return *page;
  }

  LocalServer server;
  std::unique_ptr<QWebEngineProfile> profile;
  std::unique_ptr<qt::QtProcessProxy> proxy;
  std::unique_ptr<TestPage> page;
};

TEST_F(EngineNetworkTest, EachSwitchTakesEffectForTheNextPageLoad) {
  UseProxy();
  // Direct: the name does not resolve and nothing reaches the proxy.
  ASSERT_TRUE(proxy->SetDirect());
  ASSERT_TRUE(Settled());
  EXPECT_EQ(Page().Load(QStringLiteral("http://proxied.test/direct")), std::optional(false));
  EXPECT_EQ(server.ProxiedCount(), 0);

  // HTTP, then straight to SOCKS5, then direct again: every first load after
  // a switch already uses the new setting.
  const platform::ProxyConfig http = Setting(QStringLiteral("127.0.0.1:%1"));
  ASSERT_TRUE(proxy->Apply(http));
  ASSERT_TRUE(Settled());
  EXPECT_EQ(proxy->Current(), std::optional(http));
  EXPECT_EQ(Page().Load(QStringLiteral("http://proxied.test/one")), std::optional(true));
  ASSERT_EQ(server.ProxiedCount(), 1);
  EXPECT_EQ(server.LastPage().target, QByteArray("http://proxied.test/one"));
  EXPECT_FALSE(server.LastPage().viaSocks);
  EXPECT_EQ(Page().title(), QStringLiteral("T:/one"));

  const platform::ProxyConfig socks = Setting(QStringLiteral("socks=127.0.0.1:%1"));
  ASSERT_EQ(socks.server.kind, platform::ProxyKind::Socks5);
  ASSERT_TRUE(proxy->Apply(socks));
  ASSERT_TRUE(Settled());
  EXPECT_EQ(Page().Load(QStringLiteral("http://proxied.test/two")), std::optional(true));
  ASSERT_EQ(server.ProxiedCount(), 2);
  EXPECT_TRUE(server.LastPage().viaSocks);
  EXPECT_EQ(server.LastPage().host, QByteArray("proxied.test"));
  EXPECT_EQ(server.LastPage().target, QByteArray("/two"));

  ASSERT_TRUE(proxy->SetDirect());
  ASSERT_TRUE(Settled());
  EXPECT_EQ(proxy->Current(), std::nullopt);
  EXPECT_EQ(Page().Load(QStringLiteral("http://proxied.test/three")), std::optional(false));
  EXPECT_EQ(server.ProxiedCount(), 2);
}

TEST_F(EngineNetworkTest, ReportsAProxySetElsewhereAndRefusesAServerWithoutPort) {
  UseProxy();
  QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::Socks5Proxy, QStringLiteral("::1"), 1080));
  const std::optional<platform::ProxyConfig> current = proxy->Current();
  ASSERT_TRUE(current.has_value());
  EXPECT_EQ(current->text, "socks=[::1]:1080");
  EXPECT_EQ(current->server, (platform::ProxyServer{platform::ProxyKind::Socks5, "::1", 1080}));

  platform::ProxyConfig broken = Setting(QStringLiteral("127.0.0.1:%1"));
  broken.server.port = 0;
  EXPECT_FALSE(proxy->Apply(broken));
  EXPECT_EQ(QNetworkProxy::applicationProxy().type(), QNetworkProxy::Socks5Proxy);  // unchanged
  ASSERT_TRUE(proxy->SetDirect());
  ASSERT_TRUE(Settled());
}

TEST_F(EngineNetworkTest, OfflineRefusesTheNetworkButNotThisMachineAndKeepsTheFilterWorking) {
  UseProxy();
  qt::OfflineInterceptor offline;
  filter::ContentFilterSnapshot snapshot;
  snapshot.Publish(filter::ContentFilterIndex::Build({"*/ads/*"}));
  qt::ContentFilterInterceptor contentFilter(snapshot, nullptr);
  // The filter installs its image scheme, then the chain takes the hook.
  contentFilter.Install(*profile);
  qt::RequestInterceptorChain chain;
  chain.Add(&contentFilter);
  chain.Add(&offline, &contentFilter);
  chain.Install(*profile);
  // The hooks go before the profile would call them again.
  struct Unhook {
    QWebEngineProfile& profile;
    ~Unhook() { profile.setUrlRequestInterceptor(nullptr); }
  } unhook{*profile};
  ASSERT_TRUE(chain.Contains(&offline));

  qt::EngineInternetLayer internet(*proxy, offline);
  internet.SetProxy(QStringLiteral("127.0.0.1:%1").arg(server.port()).toStdString(), "<local>");
  ASSERT_TRUE(Settled());

  // Online: the network through the proxy, the filter still in the chain.
  EXPECT_EQ(Page().Load(QStringLiteral("http://proxied.test/online")), std::optional(true));
  EXPECT_EQ(server.ProxiedCount(), 1);
  EXPECT_EQ(Page().Load(server.url(QStringLiteral("/img"))), std::optional(true));
  EXPECT_TRUE(WaitFor([this] { return server.Saw("/pic/ok.gif"); }));
  EXPECT_FALSE(server.Saw("/ads/banner.gif"));

  // Offline: the network is refused; this machine and files still load.
  internet.SetOffline(true);
  EXPECT_TRUE(internet.IsOffline());
  EXPECT_EQ(Page().Load(QStringLiteral("http://proxied.test/offline")), std::optional(false));
  EXPECT_EQ(Page().Load(QStringLiteral("https://proxied.test/offline")), std::optional(false));
  EXPECT_EQ(server.ProxiedCount(), 1);
  EXPECT_EQ(Page().Load(server.url(QStringLiteral("/local"))), std::optional(true));
  EXPECT_EQ(Page().title(), QStringLiteral("T:/local"));
  QTemporaryDir dir;
  QFile file(dir.filePath(QStringLiteral("page.html")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("<html><head><title>file page</title></head></html>");
  file.close();
  EXPECT_EQ(Page().Load(QUrl::fromLocalFile(file.fileName()).toString()), std::optional(true));
  EXPECT_EQ(Page().title(), QStringLiteral("file page"));

  // Back online.
  internet.SetOffline(false);
  EXPECT_EQ(Page().Load(QStringLiteral("http://proxied.test/back")), std::optional(true));
  EXPECT_EQ(server.ProxiedCount(), 2);

  // Out of the chain, offline no longer refuses anything.
  chain.Remove(&offline);
  EXPECT_FALSE(chain.Contains(&offline));
  internet.SetOffline(true);
  EXPECT_EQ(Page().Load(QStringLiteral("http://proxied.test/unhooked")), std::optional(true));
  EXPECT_EQ(server.ProxiedCount(), 3);
}

TEST_F(EngineNetworkTest, DeletingCookiesReachesTheNextRequest) {
  qt::QtBrowserStores stores(*profile);
  EXPECT_EQ(Page().Load(server.url(QStringLiteral("/cookie/set"))), std::optional(true));
  EXPECT_EQ(Page().Load(server.url(QStringLiteral("/cookie/check"))), std::optional(true));
  EXPECT_EQ(server.LastPage().cookie, QByteArray("id=1"));
  stores.DeleteAllCookies();
  EXPECT_EQ(Page().Load(server.url(QStringLiteral("/cookie/check2"))), std::optional(true));
  EXPECT_EQ(server.LastPage().target, QByteArray("/cookie/check2"));
  EXPECT_EQ(server.LastPage().cookie, QByteArray());
}

}  // namespace
}  // namespace tavi::qtunits
