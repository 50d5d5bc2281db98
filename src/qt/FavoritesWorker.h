#pragma once
#include <QObject>
#include <QThreadPool>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "favorites/FavoritesBuild.h"

namespace tavi::qt {

// What one favorites build reads. Everything is a copy: the build runs on a
// worker thread and touches nothing of the UI thread.
struct FavoritesBuildRequest {
  std::string root;          // the favorites root ("<program folder>/Favorites")
  std::string registryFile;  // "Config/registry.ini": the Order values and "LinksFolderName"
  bool showHidden = false;
  favorites::BuildSettings settings;
  bool compactFavBar = false;  // "CompactFavBar"
};

// Where "LinksFolderName" is kept.
inline constexpr const char* kLinksFolderKey = "Software\\Microsoft\\Internet Explorer\\Toolbar";
inline constexpr const char* kLinksFolderValue = "LinksFolderName";

// The build itself, as the worker runs it: reads its own copy of the registry
// file (never written, never moved aside when damaged: a file that cannot be
// read gives no Order values), takes the snapshot and builds.
favorites::FavoritesBuild RunFavoritesBuild(const FavoritesBuildRequest& request);

// Runs favorites builds off the UI thread and installs each result in the
// menu model on the UI thread. One build runs at a time; a request made while
// one runs is kept (the latest wins) and starts when it ends. A result is not
// installed while a pop-up menu is open (the open menu would lose its items
// under the cursor); it waits until no pop-up is shown.
class FavoritesBuilder : public QObject {
  Q_OBJECT

 public:
  // What runs on the worker: RunFavoritesBuild unless another is given.
  using BuildFunction = std::function<favorites::FavoritesBuild(const FavoritesBuildRequest&)>;

  explicit FavoritesBuilder(favorites::FavoritesMenuModel& model, BuildFunction build = RunFavoritesBuild,
                            QObject* parent = nullptr);
  // Waits for a running build; its result is dropped.
  ~FavoritesBuilder() override;

  void Start(FavoritesBuildRequest request);
  // One idle pass of the program: when `trigger` says a rebuild is due, starts
  // a build of `request()`. True when one was started.
  bool OnIdle(favorites::RebuildTrigger& trigger, const std::function<FavoritesBuildRequest()>& request);

  // A build is running or waiting to be installed.
  bool Busy() const { return running_ || pending_.has_value() || waiting_.has_value(); }
  // Blocks until the running build has ended (used at exit and by tests); its
  // result is still delivered through the event loop.
  void WaitForWorker() { pool_.waitForDone(); }
  int installedCount() const { return installed_; }

 signals:
  // A build was installed in the model: menus and bars render it now.
  void installed();

 private:
  void Launch(FavoritesBuildRequest request);
  void Finished(std::shared_ptr<favorites::FavoritesBuild> build);
  void TryInstall();

  favorites::FavoritesMenuModel& model_;
  BuildFunction build_;
  QThreadPool pool_;
  QTimer retry_;
  bool running_ = false;
  std::optional<FavoritesBuildRequest> pending_;            // asked for while one ran
  std::optional<favorites::FavoritesBuild> waiting_;        // built, not installed yet
  std::shared_ptr<std::atomic<bool>> stop_ = std::make_shared<std::atomic<bool>>(false);
  int installed_ = 0;
};

}  // namespace tavi::qt
