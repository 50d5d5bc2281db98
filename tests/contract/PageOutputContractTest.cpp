// What page output asks of every BrowserControl: the document's HTML,
// images, links and text fields, setting text fields and saving the page;
// the same expectations for the fake control and the WebEngine control.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "Harness.h"

namespace tavi::contract {
// Called once on construction only to drop warnings left by earlier tests, so that the check in
// TearDown sees only what this test and its control raised.
QStringList TakeWarnings();
}

namespace tavi::contract {
namespace {

template <typename H>
class PageOutputContract : public ::testing::Test {
 protected:
  PageOutputContract() : h(std::make_unique<H>()) {
    TakeWarnings();
    h->Control().SetEvents(&log);
  }
  // Detaching the log and resetting h before the members are destroyed keeps the control from
  // reporting into log, which is destroyed first; warnings from closing pages are then checked.
  void TearDown() override {
    h->Control().SetEvents(nullptr);
    h.reset();
    const QStringList warnings = TakeWarnings();
    EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join(QLatin1String("\n")));
  }
  BrowserControl& control() { return h->Control(); }
  // An ASSERT failure here leaves only this helper, and the test body goes on with whatever state
  // it has.
  void LoadOutputPage() {
    const std::string url = h->server.Url("/output");
    h->Navigate(control(), url);
    ASSERT_TRUE(h->Settle(control(), [&] { return log.Has("complete:" + url); }));
  }
  // The answer of a query, once it has come.
  template <typename T, typename Ask>
  std::optional<T> Answer(Ask ask) {
    // A separate flag is needed because an answer may itself be nullopt: value alone cannot tell
    // "answered with nothing" from "not answered yet".
    bool answered = false;
    std::optional<T> value;
    ask([&](std::optional<T> v) {
      answered = true;
      value = std::move(v);
    });
    // Every query must answer asynchronously, never from inside the call that asked.
    EXPECT_FALSE(answered) << "answered inside the call";
    EXPECT_TRUE(h->Settle(control(), [&] { return answered; }));
    // On a timeout this returns nullopt like an empty answer; the failed Settle expectation above
    // is what tells the two apart.
    return value;
  }
  std::optional<std::vector<platform::TextFieldInfo>> Fields() {
    return Answer<std::vector<platform::TextFieldInfo>>([&](auto done) { control().QueryTextFields(done); });
  }

  std::unique_ptr<H> h;
  EventLog log;
};

using Implementations = ::testing::Types<FakeHarness, WebEngineHarness>;
class ImplementationNames {
 public:
  template <typename T>
  static std::string GetName(int) {
    return std::is_same_v<T, FakeHarness> ? "fake" : "webengine";
  }
};
TYPED_TEST_SUITE(PageOutputContract, Implementations, ImplementationNames);

// With no document, each query answers nullopt rather than an empty value, and saving reports
// false and creates no file.
TYPED_TEST(PageOutputContract, WithoutADocumentEveryQueryAnswersNothingAndNothingIsSaved) {
  BrowserControl& c = this->control();
  EXPECT_EQ(this->template Answer<std::string>([&](auto done) { c.QueryDocumentHtml(done); }), std::nullopt);
  EXPECT_EQ(this->template Answer<std::vector<std::string>>([&](auto done) { c.QueryImageAddresses(done); }),
            std::nullopt);
  EXPECT_EQ(this->template Answer<std::vector<platform::LinkInfo>>([&](auto done) { c.QueryLinks(done); }),
            std::nullopt);
  EXPECT_EQ(this->Fields(), std::nullopt);
  // The temporary directory and anything in it are removed when dir leaves scope.
  QTemporaryDir dir;
  const std::string path = dir.filePath(QStringLiteral("page.html")).toStdString();
  std::optional<bool> saved;
  // HtmlOnly is the format the save test below reads back.
  c.SavePage(path, platform::PageSaveFormat::HtmlOnly, [&](bool ok) { saved = ok; });
  ASSERT_TRUE(this->h->Settle(c, [&] { return saved.has_value(); }));
  EXPECT_FALSE(*saved);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
}

TYPED_TEST(PageOutputContract, TheDocumentsHtmlImagesAndLinks) {
  this->LoadOutputPage();
  BrowserControl& c = this->control();
  const auto html = this->template Answer<std::string>([&](auto done) { c.QueryDocumentHtml(done); });
  ASSERT_TRUE(html.has_value());
  // Both texts come from the served output page; the fake plays the same page from kOutputPage.
  EXPECT_NE(html->find("One <b>link</b>"), std::string::npos) << *html;
  EXPECT_NE(html->find("name=\"user\""), std::string::npos) << *html;

  EXPECT_EQ(this->template Answer<std::vector<std::string>>([&](auto done) { c.QueryImageAddresses(done); }),
            (std::vector<std::string>{this->h->server.Url("/pic.gif")}))
      << "absolute, in document order; an image without an address is left out";
  EXPECT_EQ(this->template Answer<std::vector<platform::LinkInfo>>([&](auto done) { c.QueryLinks(done); }),
            (std::vector<platform::LinkInfo>{{this->h->server.Url("/page?title=One"), "One link"},
                                             {"mailto:x@example.com", "Mail"}}));
}

TYPED_TEST(PageOutputContract, TextFieldsAreReadAndSetByPositionAndNameButNeverPasswords) {
  this->LoadOutputPage();
  using F = platform::TextFieldInfo;
  // Each field reports name, value and whether it is a password, in document order.
  EXPECT_EQ(this->Fields(), (std::vector<F>{{"user", "alice", false}, {"pass", "", true}, {"mail", "a@b.c", false}}))
      << "hidden inputs, check boxes and text areas are no text fields; a password's value stays in the page";

  this->control().SetTextFieldValues({{"user", "bob"}, {"pass", "stolen"}, {"mail", std::nullopt}});
  EXPECT_EQ(this->Fields(), (std::vector<F>{{"user", "bob", false}, {"pass", "", true}, {"mail", "a@b.c", false}}));
  // A field whose name is not the one expected at its place is left alone.
  this->control().SetTextFieldValues({{"other", "x"}, {"pass", ""}, {"mail", "c@d.e"}});
  EXPECT_EQ(this->Fields(), (std::vector<F>{{"user", "bob", false}, {"pass", "", true}, {"mail", "c@d.e", false}}));
}

TYPED_TEST(PageOutputContract, SavePageWritesTheFileAndAnswersOnce) {
  this->LoadOutputPage();
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("saved.html"));
  int answers = 0;
  bool ok = false;
  this->control().SavePage(path.toStdString(), platform::PageSaveFormat::HtmlOnly, [&](bool r) {
    ++answers;
    ok = r;
  });
  // The callback must not run inside SavePage itself.
  EXPECT_EQ(answers, 0) << "answered inside the call";
  ASSERT_TRUE(this->h->Settle(this->control(), [&] { return answers > 0; }));
  EXPECT_TRUE(ok);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().contains("One <b>link</b>"));
  // One more round of events gives a late second callback its chance to arrive before the count is
  // checked.
  this->h->Settle(this->control(), [] { return true; });
  EXPECT_EQ(answers, 1);
}

}  // namespace
}  // namespace tavi::contract
