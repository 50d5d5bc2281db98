#include "address/EngineAddress.h"

#include <gtest/gtest.h>

#include <set>

namespace tavi::address {
namespace {

// One row gives the input, the expected guess and the expected address.
struct Case {
  const char* text;
  AddressGuess guess;
  const char* address;
};

class EngineAddressTest : public ::testing::Test {
 protected:
  std::set<std::string> existing{"/tmp/page.html", "/home/u/doc s.html", "/work/dir/rel.html", "/work/x.url",
                                 "/work/example.com"};
  // An empty working folder stands for typed input, where relative names are not looked up.
  LocalFiles Files(std::string working = {}) {
    return {[this](const std::string& p) { return existing.count(p) > 0; }, "/home/u", std::move(working)};
  }
};

TEST_F(EngineAddressTest, TypedTextBecomesTheAddressABrowserWouldOpen) {
  const Case cases[] = {
      // Hosts get http://, with or without port and path.
      {"example.com", AddressGuess::Web, "http://example.com"},
      {"www.example.org", AddressGuess::Web, "http://www.example.org"},
      {"  www.example.org/a b  ", AddressGuess::Web, "http://www.example.org/a b"},
      {"example.com is a host", AddressGuess::Unchanged, "example.com is a host"},
      {"127.0.0.1:8080/page", AddressGuess::Web, "http://127.0.0.1:8080/page"},
      {"localhost:8080", AddressGuess::Web, "http://localhost:8080"},
      {"LocalHost", AddressGuess::Web, "http://LocalHost"},
      {"example.com:81/x?q=1#f", AddressGuess::Web, "http://example.com:81/x?q=1#f"},
      {"[::1]:8080/", AddressGuess::Web, "http://[::1]:8080/"},
      {"sub.example.co.uk/path", AddressGuess::Web, "http://sub.example.co.uk/path"},
      // Complete addresses stay.
      {"http://example.com", AddressGuess::Unchanged, "http://example.com"},
      {"about:blank", AddressGuess::Unchanged, "about:blank"},
      {"mailto:a@b.c", AddressGuess::Unchanged, "mailto:a@b.c"},
      {"JavaScript:alert(1)", AddressGuess::Unchanged, "JavaScript:alert(1)"},
      {"http:8080", AddressGuess::Unchanged, "http:8080"},
      // Neither host nor path: left for the engine to refuse.
      {"word", AddressGuess::Unchanged, "word"},
      {"two words", AddressGuess::Unchanged, "two words"},
      {"1.5", AddressGuess::Unchanged, "1.5"},
      {"256.1.1.1", AddressGuess::Unchanged, "256.1.1.1"},
      {"-bad.com", AddressGuess::Unchanged, "-bad.com"},
      {"a..b", AddressGuess::Unchanged, "a..b"},
      {"host:123456", AddressGuess::Unchanged, "host:123456"},
      {"", AddressGuess::Unchanged, ""},
      // Existing local paths become file addresses; missing ones stay.
      {"/tmp/page.html", AddressGuess::LocalFile, "file:///tmp/page.html"},
      {"/tmp/../tmp/./page.html", AddressGuess::LocalFile, "file:///tmp/page.html"},
      {"~/doc s.html", AddressGuess::LocalFile, "file:///home/u/doc%20s.html"},
      {"/tmp/missing.html", AddressGuess::Unchanged, "/tmp/missing.html"},
      // A relative name is a host when no working folder is given.
      {"rel.html", AddressGuess::Web, "http://rel.html"},
  };
  for (const Case& c : cases) {
    const CompletedAddress got = CompleteAddress(c.text, Files());
    EXPECT_EQ(got.guess, c.guess) << c.text;
    EXPECT_EQ(got.address, c.address) << c.text;
  }
}

TEST_F(EngineAddressTest, ACommandLineTakesRelativePathsFromItsWorkingFolder) {
  // example.com stays a host because /work/dir/example.com is not in the set, while ../example.com
  // resolves to /work/example.com, which is.
  const Case cases[] = {
      {"rel.html", AddressGuess::LocalFile, "file:///work/dir/rel.html"},
      {"./rel.html", AddressGuess::LocalFile, "file:///work/dir/rel.html"},
      {"../x.url", AddressGuess::LocalFile, "file:///work/x.url"},
      {"../example.com", AddressGuess::LocalFile, "file:///work/example.com"},
      {"example.com", AddressGuess::Web, "http://example.com"},  // no such file here
      {"http://example.com", AddressGuess::Unchanged, "http://example.com"},
  };
  for (const Case& c : cases) {
    const CompletedAddress got = CompleteAddress(c.text, Files("/work/dir"));
    EXPECT_EQ(got.guess, c.guess) << c.text;
    EXPECT_EQ(got.address, c.address) << c.text;
  }
}

TEST(EngineAddress, FileAddressesRoundTripToTheirPaths) {
  for (const std::string path : {"/tmp/a b#c?d%e.html", "/tmp/ünï.html", "/x"}) {
    const std::string address = FileAddress(path);
    // Space, # and ? must be escaped, and decoding gives the path back, non-ASCII included.
    EXPECT_EQ(address.find_first_of(" #?"), std::string::npos) << address;
    EXPECT_EQ(LocalPathOf(address), path);
  }
  // localhost is accepted as the host, the query and fragment are dropped, scheme case is ignored,
  // and a plain path comes back as it is.
  EXPECT_EQ(LocalPathOf("file://localhost/tmp/x.url"), "/tmp/x.url");
  EXPECT_EQ(LocalPathOf("FILE:///tmp/x.url?q#f"), "/tmp/x.url");
  EXPECT_EQ(LocalPathOf("/tmp/x.url"), "/tmp/x.url");
  EXPECT_EQ(LocalPathOf("http://host/x.url"), std::nullopt);
  // Another host or an encoded NUL gives no path.
  EXPECT_EQ(LocalPathOf("file://otherhost/x"), std::nullopt);
  EXPECT_EQ(LocalPathOf("file:///a%00b"), std::nullopt);
}

TEST(EngineAddress, ScriptAddressesAreKnownInAnyCase) {
  EXPECT_TRUE(IsScriptAddress("javascript:x"));
  EXPECT_TRUE(IsScriptAddress("JavaScript:x"));
  EXPECT_TRUE(IsScriptAddress("JAVASCRIPT:"));
  EXPECT_FALSE(IsScriptAddress("javascript"));
  EXPECT_FALSE(IsScriptAddress(" javascript:x"));
}

}  // namespace
}  // namespace tavi::address
