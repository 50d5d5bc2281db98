/*
 * Runs favorites builds on a one-thread pool and installs each result in the menu model on the UI
 * thread. Start launches a build, or keeps only the latest request in pending_ while one runs.
 * Launch hands the build to the pool, and the worker posts the result back as a queued call to
 * Finished. Finished either drops the result and launches the pending request, or passes the
 * result to TryInstall. TryInstall holds the result back while a pop-up is active and polls again
 * through the retry timer. The shared stop flag lets the destructor keep a late result from being
 * posted.
 */
#include "FavoritesWorker.h"

#include <QApplication>
#include <QPointer>

#include "app/FileRegistry.h"
#include "favorites/FolderListing.h"
#include "favorites/MenuOrder.h"
#include "settings/IniDocument.h"

namespace tavi::qt {

favorites::FavoritesBuild RunFavoritesBuild(const FavoritesBuildRequest& request) {
  favorites::SnapshotRequest snapshot;
  snapshot.root = request.root;
  snapshot.showHidden = request.showHidden;

  // A registry of our own for this build. The file is opened only when it
  // reads: opening an unreadable one would move it aside under the UI
  // thread's registry.
  std::unique_ptr<app::FileRegistry> registry;
  if (!request.registryFile.empty()) {
    settings::IniDocument probe;
    probe.SetPath(request.registryFile);
    // When Load fails, registry stays null, so the snapshot gets no links folder name and the
    // default OrderSource.
    if (probe.Load()) registry = std::make_unique<app::FileRegistry>(request.registryFile);
  }
  favorites::OrderSource order;
  if (registry) {
    snapshot.linksFolderName = registry->GetString(kLinksFolderKey, kLinksFolderValue);
    order = favorites::RegistryOrderSource(*registry);
  }
  const favorites::FavoritesSnapshot snap = favorites::TakeSnapshot(snapshot, order);
  return favorites::BuildFavorites(snap, request.settings, request.compactFavBar);
}

FavoritesBuilder::FavoritesBuilder(favorites::FavoritesMenuModel& model, BuildFunction build, QObject* parent)
    : QObject(parent), model_(model), build_(std::move(build)) {
  // One thread, so builds never overlap; running_ already keeps a second Launch from happening
  // before Finished.
  pool_.setMaxThreadCount(1);
  // While a pop-up is open, TryInstall polls every 150 ms until the pop-up has closed.
  retry_.setInterval(150);
  connect(&retry_, &QTimer::timeout, this, &FavoritesBuilder::TryInstall);
}

FavoritesBuilder::~FavoritesBuilder() {
  // Set before waiting, so a build that ends during the wait returns without posting its result.
  stop_->store(true);
  pool_.waitForDone();
}

bool FavoritesBuilder::OnIdle(favorites::RebuildTrigger& trigger,
                              const std::function<FavoritesBuildRequest()>& request) {
  if (!trigger.OnIdle()) return false;
  Start(request());
  return true;
}

void FavoritesBuilder::Start(FavoritesBuildRequest request) {
  if (running_) {
    pending_ = std::move(request);
    return;
  }
  Launch(std::move(request));
}

void FavoritesBuilder::Launch(FavoritesBuildRequest request) {
  running_ = true;
  QPointer<FavoritesBuilder> self(this);
  // A copy of the shared flag, which the worker can still read if the builder is destroyed before
  // it finishes.
  std::shared_ptr<std::atomic<bool>> stop = stop_;
  pool_.start([self, stop, fn = build_, request = std::move(request)] {
    auto build = std::make_shared<favorites::FavoritesBuild>(fn(request));
    // The result is already computed but is thrown away when the builder is shutting down.
    if (stop->load()) return;
    // Back to the UI thread; a builder gone by then drops the result.
    QMetaObject::invokeMethod(
        self.data(),
        [self, build] {
          if (self) self->Finished(build);
        },
        Qt::QueuedConnection);
  });
}

void FavoritesBuilder::Finished(std::shared_ptr<favorites::FavoritesBuild> build) {
  running_ = false;
  // The result is stored before the pending check, so the pending branch must clear it again.
  waiting_ = std::move(*build);
  if (pending_) {
    // A newer request supersedes this result.
    waiting_.reset();
    FavoritesBuildRequest next = std::move(*pending_);
    pending_.reset();
    Launch(std::move(next));
    return;
  }
  TryInstall();
}

void FavoritesBuilder::TryInstall() {
  if (!waiting_) {
    retry_.stop();
    return;
  }
  // While a pop-up menu is open, the result stays in waiting_ and the timer calls TryInstall
  // again.
  if (QApplication::activePopupWidget()) {
    if (!retry_.isActive()) retry_.start();
    return;
  }
  retry_.stop();
  model_.Install(std::move(*waiting_));
  waiting_.reset();
  ++installed_;
  emit installed();
}

}  // namespace tavi::qt
