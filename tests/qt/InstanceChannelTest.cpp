/*
 * Tests the per-folder first-instance channel: the first LocalInstanceChannel on a folder to call
 * ClaimFirst wins, and later ones on the same folder fail the claim and use Send, which returns
 * the reply made by the handler given to Listen. The fixture clears warnings in SetUp and requires
 * that none were raised by TearDown. Each test works in its own fresh temporary folder.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QFileInfo>
#include <QMutex>
#include <QTemporaryDir>
#include <optional>
#include <thread>

#include "E2eSupport.h"
#include "LocalInstanceChannel.h"


using tavi::qt::LocalInstanceChannel;

namespace {

class InstanceChannel : public ::testing::Test {
 protected:
  void SetUp() override {
    tavi::e2e::ClearWarnings();
  }
  void TearDown() override {
    tavi::e2e::ExpectNoWarnings();
  }
  QTemporaryDir folder;
};

TEST_F(InstanceChannel, OnlyTheFirstClaimsAndRequestsReachIt) {
  LocalInstanceChannel first(folder.path());
  ASSERT_TRUE(first.ClaimFirst());
  // The socket lives in a folder only this user can enter, and is not open to others.
  struct stat st {};
  ASSERT_EQ(::stat(QFileInfo(first.SocketPath()).path().toLocal8Bit().constData(), &st), 0);
  // Masking with 077 keeps only the group and other permission bits, so zero means neither can
  // read, write or enter the socket's folder, and the same holds for the socket file checked next.
  EXPECT_EQ(st.st_mode & 077, 0u);
  ASSERT_EQ(::stat(first.SocketPath().toLocal8Bit().constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 077, 0u);

  LocalInstanceChannel other(folder.path() + QStringLiteral("/other"));  // another program folder
  // A channel on a different folder is not blocked by the first one's claim, so each folder has a
  // first instance of its own.
  EXPECT_TRUE(other.ClaimFirst());

  // A request sent before the first instance listens waits for it.
  QString answer;
  std::thread sender([&] {
    LocalInstanceChannel second(folder.path());
    // If this thread won the claim there is no one to send to, so answer stays empty and the
    // WaitFor below fails after its timeout rather than hanging.
    if (second.ClaimFirst()) return;
    // A request of 100000 bytes can't be taken in one small read, so the reply "ok 100000" shows
    // the whole request arrived.
    auto reply = second.Send(std::string(100000, 'x'));
    answer = reply ? QString::fromStdString(*reply) : QStringLiteral("none");
  });
  // A condition that is never true turns WaitFor into a plain 300 ms pause, so the sender is
  // already waiting before Listen starts.
  tavi::e2e::WaitFor([] { return false; }, 300);
  std::string received;
  first.Listen([&](const std::string& request) {
    received = request;
    return std::string("ok ") + std::to_string(request.size());
  });
  ASSERT_TRUE(tavi::e2e::WaitFor([&] { return !answer.isEmpty(); }, 10000));
  sender.join();
  EXPECT_EQ(received.size(), 100000u);
  EXPECT_EQ(answer, QStringLiteral("ok 100000"));
}

TEST_F(InstanceChannel, SocketLeftByACrashedInstanceIsRecovered) {
  QString path;
  {
    LocalInstanceChannel probe(folder.path());
    path = probe.SocketPath();
  }
  ASSERT_FALSE(path.isEmpty());
  // A socket file nobody listens on, as a killed instance leaves it.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const QByteArray native = path.toLocal8Bit();
  // sun_path must also hold the terminating zero, which the zero-initialised addr supplies after
  // the copied bytes.
  ASSERT_LT(static_cast<size_t>(native.size()), sizeof(addr.sun_path));
  memcpy(addr.sun_path, native.constData(), static_cast<size_t>(native.size()));
  // bind creates the socket file on disk, and closing without unlinking leaves it there with no
  // listener.
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
  ::close(fd);
  ASSERT_TRUE(QFileInfo::exists(path));

  LocalInstanceChannel first(folder.path());
  // The claim must succeed despite the leftover file, and the reply below shows that clients reach
  // the socket this instance serves.
  ASSERT_TRUE(first.ClaimFirst());
  first.Listen([](const std::string& r) { return "got " + r; });
  std::optional<std::string> reply;
  std::thread sender([&] {
    LocalInstanceChannel second(folder.path());
    if (!second.ClaimFirst()) reply = second.Send("hello");
  });
  ASSERT_TRUE(tavi::e2e::WaitFor([&] { return reply.has_value(); }, 10000));
  sender.join();
  EXPECT_EQ(*reply, "got hello");
}

}  // namespace
