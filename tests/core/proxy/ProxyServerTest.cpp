/*
 * Feeds proxy server texts to ParseProxyServer and MakeProxySetting and checks the outcome row by
 * row. Accepted texts must yield one server kind, host and port; rejected texts must report a
 * specific ServerError. Each row's text is printed on failure so a broken case names itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "proxy/ProxyServer.h"

namespace tavi::proxy {
namespace {

using platform::ProxyKind;

TEST(ProxyServer, UsableServerTextsGiveTheEnginesServer) {
  struct Row {
    std::string text;
    ProxyKind kind;
    std::string host;
    int port;
  };
  // The rows fix the precedence: http= beats https= and socks=, while https= or an item with no
  // protocol beats socks=. A missing port means 80 for http and 1080 for SOCKS, and brackets
  // around an IPv6 host are removed.
  const Row rows[] = {
      {"10.0.0.1:8080", ProxyKind::Http, "10.0.0.1", 8080},
      {"  proxy.example.com:3128 ", ProxyKind::Http, "proxy.example.com", 3128},
      {"proxy.example.com", ProxyKind::Http, "proxy.example.com", 80},  // no port: the http default
      {"socks=10.0.0.1", ProxyKind::Socks5, "10.0.0.1", 1080},          // no port: the SOCKS default
      {"SOCKS=10.0.0.1:9050", ProxyKind::Socks5, "10.0.0.1", 9050},
      {"ftp=f:21 http=a:1 https=b:2 socks=c:3", ProxyKind::Http, "a", 1},  // http= wins
      {"https=b:2 socks=c:3", ProxyKind::Http, "b", 2},
      {"socks=c:3 d:4", ProxyKind::Http, "d", 4},  // an item for every protocol beats socks=
      {"http=a:1;https=b:2", ProxyKind::Http, "a", 1},
      {"http://proxy:3128/", ProxyKind::Http, "proxy", 3128},
      {"socks5://s:1081", ProxyKind::Socks5, "s", 1081},
      {"[::1]:3128", ProxyKind::Http, "::1", 3128},
      {"[2001:db8::7]", ProxyKind::Http, "2001:db8::7", 80},
      {"socks=[::ffff:10.0.0.1]:1080", ProxyKind::Socks5, "::ffff:10.0.0.1", 1080},
      {"x:65535", ProxyKind::Http, "x", 65535},
  };
  for (const Row& row : rows) {
    const ParsedServer parsed = ParseProxyServer(row.text);
    // The error number is printed because the field checks after it would be meaningless for a
    // failed parse.
    ASSERT_TRUE(parsed.ok()) << row.text << " error " << static_cast<int>(parsed.error);
    EXPECT_EQ(parsed.server.kind, row.kind) << row.text;
    EXPECT_EQ(parsed.server.host, row.host) << row.text;
    EXPECT_EQ(parsed.server.port, row.port) << row.text;
  }
}

TEST(ProxyServer, BadServerTextsSayWhy) {
  struct Row {
    std::string text;
    ServerError error;
  };
  // Blanks and semicolons separate items, but a tab, CR, LF, other control bytes, NUL and
  // non-ASCII bytes give BadCharacter. Two items without a protocol count as the same protocol,
  // hence RepeatedProtocol.
  const Row rows[] = {
      {"", ServerError::Empty},
      {"   ", ServerError::Empty},
      {"a:1\tb:2", ServerError::BadCharacter},
      {"a:1\r\nb:2", ServerError::BadCharacter},
      {"10.0.0.1 :8080", ServerError::BadHost},  // a blank splits the item
      {"10.0.0.1 8080", ServerError::BadHost},   // "8080" is no host
      {"1.2.3:80", ServerError::BadHost},
      {"a:1 b:2", ServerError::RepeatedProtocol},
      {"http=a:1 http=b:2", ServerError::RepeatedProtocol},
      {"host:", ServerError::BadPort},
      {"host:0", ServerError::BadPort},
      {"host:65536", ServerError::BadPort},
      {"host:80x", ServerError::BadPort},
      {"host:-1", ServerError::BadPort},
      {"::1:3128", ServerError::BadHost},  // IPv6 needs brackets
      {"[::1:3128", ServerError::BadHost},
      {"[1:2:3:4:5:6:7:8:9]:80", ServerError::BadHost},
      {"[1::2::3]:80", ServerError::BadHost},
      {"[fe80::1%eth0]:80", ServerError::BadHost},
      {"-host:80", ServerError::BadHost},
      {"ho st/x:80", ServerError::BadHost},
      {"xyz=a:1", ServerError::UnknownProtocol},
      {"ftp=a:21", ServerError::NoWebServer},
      {"a\x01" "b:80", ServerError::BadCharacter},
      {std::string("a\0b:80", 6), ServerError::BadCharacter},
      {"\xC3\xA9t\xC3\xA9:80", ServerError::BadCharacter},
      {"--", ServerError::BadHost},
  };
  for (const Row& row : rows) EXPECT_EQ(ParseProxyServer(row.text).error, row.error) << row.text;
}

TEST(ProxyServer, SettingCarriesTheTextAndTheByPassList) {
  // The server text is kept exactly as given, while the bypass list is split on blanks and
  // semicolons with empty pieces dropped, so the double blank adds no empty item.
  const ProxySetting setting = MakeProxySetting("http=a:1 socks=b:2", "<local>  *.example.com;10.*");
  ASSERT_TRUE(setting.ok());
  EXPECT_EQ(setting.config.text, "http=a:1 socks=b:2");
  EXPECT_EQ(setting.config.bypass, (std::vector<std::string>{"<local>", "*.example.com", "10.*"}));
  // An error in the server text fails the whole setting with that error.
  EXPECT_EQ(MakeProxySetting("c:", "").error, ServerError::BadPort);
}

}  // namespace
}  // namespace tavi::proxy
