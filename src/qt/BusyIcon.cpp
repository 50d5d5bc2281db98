/*
 * Animates the main window's icon while pages load. A 1.5 s check timer polls the animate option
 * and the loading test; on a change it starts or stops a 250 ms step timer that cycles the frames,
 * and stopping restores the resting icon. ReloadSkin rebuilds the frames and the resting icon from
 * the skin, falling back to four built-in frames.
 */
#include "BusyIcon.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include "QtPlatform.h"
#include "TabIconStrip.h"
#include "ToolIcons.h"
#include "chrome/SkinManager.h"

namespace tavi::qt {

namespace {
constexpr int kCheckMs = 1500;
constexpr int kStepMs = 250;
constexpr int kBuiltInFrames = 4;  // the tab bar's loading quarters
}  // namespace

BusyIcon::BusyIcon(Deps deps, QObject* parent) : QObject(parent), d_(std::move(deps)) {
  check_ = new QTimer(this);
  check_->setInterval(kCheckMs);
  connect(check_, &QTimer::timeout, this, &BusyIcon::Check);
  step_ = new QTimer(this);
  step_->setInterval(kStepMs);
  connect(step_, &QTimer::timeout, this, &BusyIcon::Step);
  ReloadSkin();
  check_->start();
}

void BusyIcon::ReloadSkin() {
  frames_.clear();
  const std::string path = d_.skin.GetSkinString("TOOLBAR", "ANIMATE_ICON_PATH", "");
  if (!path.empty())
    for (const QPixmap& p : LoadImageStrip(ToQ((d_.skin.SkinFolder() / path).string()), TabIconStrip::kIconSize))
      frames_.emplace_back(p);
  // A skin's first frame is the window's icon too; else the program's own.
  resting_ = frames_.empty() ? QApplication::windowIcon() : frames_.front();
  // The built-in frames are added only after resting_ is chosen, so a skin without a strip keeps
  // the application's own icon at rest.
  if (frames_.empty())
    for (int i = 0; i < kBuiltInFrames; ++i) frames_.emplace_back(TabIconStrip::DrawBuiltIn(i, 2));
  frame_ = 0;
  if (!animating_) ShowResting();
}

void BusyIcon::Check() {
  // A missing animate or anyLoading function counts as not busy.
  const bool busy = d_.animate && d_.animate() && d_.anyLoading && d_.anyLoading();
  if (busy == animating_) return;
  animating_ = busy;
  if (busy) {
    step_->start();
  } else {
    step_->stop();
    ShowResting();
  }
}

void BusyIcon::Step() {
  if (frames_.empty()) return;
  // Wraps around: with 4 frames, frame 3 steps to 0.
  frame_ = (frame_ + 1) % static_cast<int>(frames_.size());
  d_.window.setWindowIcon(frames_[static_cast<std::size_t>(frame_)]);
}

void BusyIcon::ShowResting() { d_.window.setWindowIcon(resting_); }

}  // namespace tavi::qt
