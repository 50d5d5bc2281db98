#pragma once
#include <QLocalServer>
#include <QLocalSocket>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "platform/InstanceChannel.h"

namespace tavi::qt {

// The per-user instance channel: a local socket in the user's runtime folder
// ($XDG_RUNTIME_DIR, or a private folder under /tmp), one per program folder.
// The socket is reachable by its owner only, and both ends check that the
// peer process belongs to the same user. A socket left by a crashed instance
// is replaced. Requests and replies are length-prefixed UTF-8 records.
class LocalInstanceChannel : public QObject, public platform::InstanceChannel {
 public:
  // `programFolder` tells instances of different profiles apart.
  explicit LocalInstanceChannel(const QString& programFolder, QObject* parent = nullptr);
  ~LocalInstanceChannel() override;

  bool ClaimFirst() override;
  bool Listen(std::function<std::string(const std::string&)> receiver) override;
  std::optional<std::string> Send(const std::string& request) override;

  QString SocketPath() const { return socketPath_; }

  // The user's private runtime folder (created when missing); empty when no
  // safe one exists.
  static QString RuntimeFolder();

 private:
  void Accept();
  void Serve(QLocalSocket* socket);

  QString socketPath_;
  QString lockPath_;
  std::unique_ptr<QLocalServer> server_;
  std::function<std::string(const std::string&)> receiver_;
  std::vector<QPointer<QLocalSocket>> pending_;  // connections closed meanwhile become null
};

// True when the process at the other end of a connected local socket runs as
// this user.
bool PeerIsSameUser(qintptr socketDescriptor);

}  // namespace tavi::qt
