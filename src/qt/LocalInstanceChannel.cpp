/*
 * Lets a later start of the program pass a request to the instance already running from the same
 * program folder, over a local socket in a private runtime folder. ClaimFirst, under a lock file,
 * decides whether this process becomes the server. A server holds connections until Listen
 * supplies a receiver, and each connection carries one length-prefixed request and one
 * length-prefixed answer. Send is the client side and blocks until the answer arrives or time runs
 * out. Both ends require the peer to run under the same user id.
 */
#include "LocalInstanceChannel.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QLockFile>
#include <QPointer>

namespace tavi::qt {

namespace {

// Caps a record at 1 MiB; a larger announced length ends the read or the connection.
constexpr quint32 kMaxRecord = 1u << 20;
// Connecting and writing each get at most two seconds.
constexpr int kConnectMs = 2000;
// A running instance may be busy (loading a page, a dialog opening): give it time.
constexpr int kReplyMs = 60000;

// lstat does not follow a symlink. The path must be a directory owned by the current user with no
// group or other permission bits.
bool PrivateFolderOfMine(const QByteArray& path) {
  struct stat st {};
  if (::lstat(path.constData(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

// A 4-byte length in QDataStream's default big-endian order, then the payload: "hi" becomes 00 00
// 00 02 'h' 'i'.
QByteArray Frame(const QByteArray& payload) {
  QByteArray out;
  QDataStream(&out, QIODevice::WriteOnly) << quint32(payload.size());
  return out + payload;
}

// Reads one framed record, waiting up to the deadline. Empty optional on failure.
std::optional<QByteArray> ReadFrame(QLocalSocket& socket, QDeadlineTimer deadline) {
  QByteArray buffer;
  quint32 size = 0;
  bool haveSize = false;
  for (;;) {
    buffer += socket.readAll();
    if (!haveSize && buffer.size() >= 4) {
      QDataStream(buffer.left(4)) >> size;
      if (size > kMaxRecord) return std::nullopt;
      haveSize = true;
    }
    // The record is complete once the buffer holds 4 + size bytes. Bytes beyond that are dropped.
    if (haveSize && static_cast<quint32>(buffer.size()) >= 4 + size) return buffer.mid(4, size);
    if (deadline.hasExpired() || socket.state() != QLocalSocket::ConnectedState) return std::nullopt;
    // At least 1 ms is passed, so the wait never gets 0 or the -1 that means no timeout.
    socket.waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
  }
}

}  // namespace

bool PeerIsSameUser(qintptr socketDescriptor) {
  struct ucred cred {};
  socklen_t len = sizeof(cred);
  // SO_PEERCRED gives the uid of the process at the other end. If it cannot be read, the peer
  // counts as a different user.
  if (::getsockopt(static_cast<int>(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
  return cred.uid == ::getuid();
}

QString LocalInstanceChannel::RuntimeFolder() {
  const QByteArray xdg = qgetenv("XDG_RUNTIME_DIR");
  // XDG_RUNTIME_DIR is used only when it is absolute and private. Otherwise a per-uid folder under
  // the temp path is used.
  if (!xdg.isEmpty() && xdg.startsWith('/') && PrivateFolderOfMine(xdg)) return QString::fromLocal8Bit(xdg);
  const QByteArray fallback = QDir::tempPath().toLocal8Bit() + "/tavi-runtime-" + QByteArray::number(::getuid());
  // An existing folder is accepted here, then checked by PrivateFolderOfMine, so one owned by
  // someone else or open to others gives an empty result.
  if (::mkdir(fallback.constData(), 0700) != 0 && errno != EEXIST) return {};
  return PrivateFolderOfMine(fallback) ? QString::fromLocal8Bit(fallback) : QString();
}

LocalInstanceChannel::LocalInstanceChannel(const QString& programFolder, QObject* parent) : QObject(parent) {
  const QString folder = RuntimeFolder();
  if (folder.isEmpty()) return;
  // The cleaned program folder path is hashed, and its first 16 hex digits are kept. Copies in
  // different folders therefore get separate sockets, and "/a/b/" and "/a/b" share one.
  const QByteArray id =
      QCryptographicHash::hash(QDir::cleanPath(programFolder).toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
  socketPath_ = folder + "/tavi-" + QString::fromLatin1(id) + ".sock";
  lockPath_ = folder + "/tavi-" + QString::fromLatin1(id) + ".lock";
}

LocalInstanceChannel::~LocalInstanceChannel() {
  if (server_) server_->close();
}

bool LocalInstanceChannel::ClaimFirst() {
  // Without a private folder, every process acts as the first and serves no one.
  if (socketPath_.isEmpty()) return true;  // no safe place: run on our own
  // Starts that race each other decide one after the other.
  QLockFile lock(lockPath_);
  // A lock older than 10 s counts as stale; the wait lasts at most 15 s. The lock is released when
  // `lock` goes out of scope on return.
  lock.setStaleLockTime(10000);
  lock.tryLock(15000);

  QLocalSocket probe;
  probe.connectToServer(socketPath_);
  // Only a server of the same user makes this process defer; any other leaves the claim to this
  // process.
  if (probe.waitForConnected(kConnectMs)) {
    const bool mine = PeerIsSameUser(probe.socketDescriptor());
    probe.abort();
    if (mine) return false;
  }
  // Nobody answers: whatever is left there belongs to a crashed instance.
  QLocalServer::removeServer(socketPath_);
  server_ = std::make_unique<QLocalServer>();
  // UserAccessOption restricts the socket file to the current user.
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  // If listening fails, this process still runs as the first but without a server, and Listen
  // later returns false.
  if (!server_->listen(socketPath_)) {
    server_.reset();
    return true;
  }
  connect(server_.get(), &QLocalServer::newConnection, this, &LocalInstanceChannel::Accept);
  return true;
}

bool LocalInstanceChannel::Listen(std::function<std::string(const std::string&)> receiver) {
  if (!server_) return false;
  receiver_ = std::move(receiver);
  // The waiting list is moved out first, so pending_ is empty while they are served.
  auto waiting = std::move(pending_);
  pending_.clear();
  for (const QPointer<QLocalSocket>& s : waiting)
    if (s) Serve(s);
  return true;
}

void LocalInstanceChannel::Accept() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    // Each socket deletes itself once disconnected, so the QPointers in pending_ may become null.
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!PeerIsSameUser(socket->socketDescriptor())) {
      socket->abort();
      continue;
    }
    // Connections arriving before Listen are held until it supplies the receiver.
    if (!receiver_) {
      pending_.emplace_back(socket);
      continue;
    }
    Serve(socket);
  }
}

void LocalInstanceChannel::Serve(QLocalSocket* socket) {
  // Requests are tiny; read them as they arrive, without blocking the loop.
  auto buffer = std::make_shared<QByteArray>();
  QPointer<QLocalSocket> guard(socket);
  auto handle = [this, guard, buffer] {
    if (!guard) return;
    *buffer += guard->readAll();
    if (buffer->size() < 4) return;
    quint32 size = 0;
    QDataStream(buffer->left(4)) >> size;
    if (size > kMaxRecord) {
      guard->abort();
      return;
    }
    if (static_cast<quint32>(buffer->size()) < 4 + size) return;
    const QByteArray request = buffer->mid(4, size);
    buffer->clear();
    // Removing this object's connections stops further readyRead handling, so later bytes on the
    // socket are ignored.
    guard->disconnect(this);  // one request per connection
    const std::string answer = receiver_(request.toStdString());
    // The socket may have gone away while the receiver ran, so it is checked again before
    // replying.
    if (!guard) return;
    guard->write(Frame(QByteArray::fromStdString(answer)));
    guard->flush();
    guard->disconnectFromServer();
  };
  connect(socket, &QLocalSocket::readyRead, this, handle);
  // Running the handler once now picks up bytes that arrived before the connect, e.g. on held
  // connections served by Listen.
  handle();
}

std::optional<std::string> LocalInstanceChannel::Send(const std::string& request) {
  // Without a runtime folder there is no socket to reach, so no answer is returned.
  if (socketPath_.isEmpty()) return std::nullopt;
  QLocalSocket socket;
  socket.connectToServer(socketPath_);
  if (!socket.waitForConnected(kConnectMs)) return std::nullopt;
  if (!PeerIsSameUser(socket.socketDescriptor())) return std::nullopt;
  socket.write(Frame(QByteArray::fromStdString(request)));
  if (!socket.waitForBytesWritten(kConnectMs)) return std::nullopt;
  // The answer may take up to a minute (kReplyMs) before Send gives up.
  auto reply = ReadFrame(socket, QDeadlineTimer(kReplyMs));
  if (!reply) return std::nullopt;
  return reply->toStdString();
}

}  // namespace tavi::qt
