/*
 * Implements the main window's status bar. MessagePane draws hint messages with an icon in blue.
 * LinuxStatusSources reads the host's addresses, /proc/net/dev and /proc/meminfo. StatusBarWidget
 * lays out the panes and refreshes them every 500 ms. It hands its sources to a
 * chrome::StatusReadings and takes the pane texts from it on each pass. Strip buttons run commands
 * through the router and take their enabled and checked states from it, and skin values set the
 * bar height and the strip icons.
 */
#include "StatusBarWidget.h"

#include <QFile>
#include <algorithm>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QPainter>
#include <QProgressBar>
#include <QTimer>
#include <QToolButton>

#include "QtPlatform.h"
#include "ToolIcons.h"
#include "chrome/SkinManager.h"
#include "commands/CommandRouter.h"

namespace tavi::qt {

// The hint icon is drawn once, at 16 px, and reused by every paint.
MessagePane::MessagePane(QWidget* parent) : QLabel(parent), hintIcon_(DrawHintIcon(16)) {
  setObjectName(QStringLiteral("StatusMessage"));
  // An Ignored horizontal policy lets a long message be cut off instead of widening the bar.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  setMinimumHeight(18);
}

void MessagePane::SetMessage(const std::string& text) {
  message_ = chrome::MessageFor(text);
  setText(ToQ(message_.text));
  update();
}

void MessagePane::paintEvent(QPaintEvent* event) {
  if (!message_.hint) {
    QLabel::paintEvent(event);
    return;
  }
  QPainter p(this);
  // Centres the 16 px icon vertically: a height of 22 gives y = 3.
  const int y = (height() - 16) / 2;
  p.drawPixmap(2, y, hintIcon_);
  p.setPen(QColor(0, 0, 255));
  // The text starts at x = 20, past the icon drawn from x = 2 to 18.
  p.drawText(QRect(20, 0, width() - 20, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

// Never waits: each call returns the last finished lookup's addresses, which are nullopt until the
// first lookup succeeds.
std::optional<std::vector<std::array<uint8_t, 4>>> LinuxStatusSources::LookupHostAddresses() {
  if (hostName_.isEmpty()) hostName_ = QHostInfo::localHostName();
  // Only one lookup runs at a time; calls made meanwhile return the previous result.
  if (!lookupRunning_) {
    lookupRunning_ = true;
    // With `this` as the context object, Qt drops the callback if this object is destroyed first.
    QHostInfo::lookupHost(hostName_, this, [this](const QHostInfo& info) {
      lookupRunning_ = false;
      const auto v4Of = [](const QList<QHostAddress>& addresses) {
        std::vector<std::array<uint8_t, 4>> out;
        for (const QHostAddress& a : addresses) {
          bool ok = false;
          // IPv6 addresses fail the conversion and are skipped. The most significant byte comes
          // first, so 0xC0A80001 becomes {192, 168, 0, 1}.
          const quint32 v4 = a.toIPv4Address(&ok);
          if (ok)
            out.push_back({static_cast<uint8_t>(v4 >> 24), static_cast<uint8_t>(v4 >> 16),
                           static_cast<uint8_t>(v4 >> 8), static_cast<uint8_t>(v4)});
        }
        return out;
      };
      // The host name of a Linux machine often names a loopback address:
      // the interfaces' addresses are what others reach it by.
      auto out = chrome::ReachableAddresses(info.error() == QHostInfo::NoError ? v4Of(info.addresses())
                                                                               : std::vector<std::array<uint8_t, 4>>{},
                                            v4Of(QNetworkInterface::allAddresses()));
      // An empty result keeps the previous addresses instead of blanking the pane.
      if (!out.empty()) lastAddresses_ = std::move(out);
    });
  }
  return lastAddresses_;
}

namespace {
std::optional<std::string> ReadProcFile(const char* path) {
  QFile file(QString::fromLatin1(path));
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return file.readAll().toStdString();
}
}  // namespace

std::optional<uint64_t> LinuxStatusSources::ReceivedBytes() {
  const auto text = ReadProcFile("/proc/net/dev");
  // A file that cannot be opened gives nullopt, and so does anything the parser returns as
  // nullopt.
  return text ? chrome::ParseReceivedBytes(*text) : std::nullopt;
}

std::optional<uint64_t> LinuxStatusSources::AvailableMemory() {
  const auto text = ReadProcFile("/proc/meminfo");
  return text ? chrome::ParseMemAvailable(*text) : std::nullopt;
}

StatusBarWidget::StatusBarWidget(Deps deps, QWidget* parent) : QStatusBar(parent), d_(std::move(deps)) {
  setObjectName(QStringLiteral("StatusBar"));
  // sources_ is declared before readings_, so it is destroyed after it and outlives the readings
  // that use it.
  readings_ = std::make_unique<chrome::StatusReadings>(sources_, d_.clock);
  const auto& panes = chrome::StatusPanes();
  const QFontMetrics fm(font());
  auto makePane = [&](int index) {
    auto* label = new QLabel;
    label->setObjectName(QStringLiteral("StatusPane%1").arg(panes[static_cast<std::size_t>(index)].id));
    label->setAlignment(Qt::AlignCenter);
    // Each pane is wide enough for its sample text plus 8 px of padding.
    int width = fm.horizontalAdvance(QString::fromLatin1(panes[static_cast<std::size_t>(index)].sample));
    // Free memory is shown in megabytes here, wider than the percentage sample.
    if (index == chrome::kPaneMemory) width = std::max(width, fm.horizontalAdvance(QStringLiteral("000000M")));
    label->setFixedWidth(width + 8);
    return label;
  };

  message_ = new MessagePane;
  addWidget(message_, 1);

  progress_ = new QProgressBar;
  progress_->setObjectName(QStringLiteral("StatusPane59143"));
  progress_->setRange(0, 100);
  progress_->setFixedWidth(110);
  progress_->setMaximumHeight(16);
  progress_->setFormat(QStringLiteral("%p%"));
  progress_->hide();
  addPermanentWidget(progress_);

  auto* strip = new QWidget;
  strip->setObjectName(QStringLiteral("StatusPane59149"));
  auto* stripLayout = new QHBoxLayout(strip);
  stripLayout->setContentsMargins(0, 0, 0, 0);
  stripLayout->setSpacing(0);
  // Each of the five slots is paired by index with StatusButtonCommands()[i].
  for (std::size_t i = 0; i < strip_.size(); ++i) {
    const int command = chrome::StatusButtonCommands()[i];
    auto* button = new QToolButton;
    button->setObjectName(QStringLiteral("StatusButton%1").arg(command));
    button->setAutoRaise(true);
    button->setCheckable(true);
    if (d_.commandText) button->setToolTip(ToQ(d_.commandText(command)));
    connect(button, &QToolButton::clicked, this, [this, command] {
      d_.router.Execute(command, d_.context());
      // Refreshes at once so the button's checked state shows the command's effect without waiting
      // up to 500 ms.
      UpdatePanes();
    });
    stripLayout->addWidget(button);
    strip_[i] = button;
  }
  addPermanentWidget(strip);
  // Must run after the loop, because ReloadSkin sets the icons of the buttons stored in strip_.
  ReloadSkin();

  lock_ = makePane(chrome::kPaneSecure);
  addPermanentWidget(lock_);
  ip_ = makePane(chrome::kPaneIp);
  addPermanentWidget(ip_);
  speed_ = makePane(chrome::kPaneSpeed);
  addPermanentWidget(speed_);
  memory_ = makePane(chrome::kPaneMemory);
  addPermanentWidget(memory_);
  count_ = makePane(chrome::kPaneWindows);
  addPermanentWidget(count_);

  auto* timer = new QTimer(this);
  connect(timer, &QTimer::timeout, this, &StatusBarWidget::UpdatePanes);
  timer->start(500);
  // A first pass right away keeps the panes from being blank until the timer's first tick.
  UpdatePanes();
}

StatusBarWidget::~StatusBarWidget() = default;

// Only the five reading panes have indexes here; any other index gives nullptr.
QLabel* StatusBarWidget::pane(int index) const {
  switch (index) {
    case chrome::kPaneSecure: return lock_;
    case chrome::kPaneIp: return ip_;
    case chrome::kPaneSpeed: return speed_;
    case chrome::kPaneMemory: return memory_;
    case chrome::kPaneWindows: return count_;
    default: return nullptr;
  }
}

void StatusBarWidget::SetMessage(const std::string& text) { message_->SetMessage(text); }

void StatusBarWidget::SetProgress(int percent) {
  const chrome::ProgressDisplay shown = chrome::ProgressFor(percent);
  // ProgressFor decides both visibility and bar position; a hidden bar keeps its old value.
  if (!shown.visible) {
    progress_->hide();
    return;
  }
  progress_->setValue(shown.position);
  progress_->show();
}

void StatusBarWidget::SetSecure(bool secure) {
  // Skips the work when nothing changed, because this may be called on every navigation.
  if (secure == secure_) return;
  secure_ = secure;
  lock_->setPixmap(secure ? DrawLockIcon(16) : QPixmap());
  lock_->setToolTip(secure ? QStringLiteral("https") : QString());
}

void StatusBarWidget::SetPaneShown(QLabel* label, bool shown) { label->setVisible(shown); }

void StatusBarWidget::UpdatePanes() {
  if (d_.activeProgress) SetProgress(d_.activeProgress());
  if (d_.windowCount) count_->setText(QString::number(d_.windowCount()));
  // A switch that is not set counts as off.
  const bool ip = d_.showIp && d_.showIp();
  const bool speed = d_.showSpeed && d_.showSpeed();
  const bool memory = d_.showMemory && d_.showMemory();
  readings_->Update(ip, speed, memory);
  ip_->setText(ToQ(readings_->IpText()));
  speed_->setText(ToQ(readings_->SpeedText()));
  memory_->setText(ToQ(readings_->MemoryText()));
  SetPaneShown(ip_, ip);
  SetPaneShown(speed_, speed);
  SetPaneShown(memory_, memory);
  // A single context is taken for the whole strip so that every button is queried against the same
  // state.
  const commands::CommandContext context = d_.context();
  for (std::size_t i = 0; i < strip_.size(); ++i) {
    const commands::CommandState state = d_.router.Query(chrome::StatusButtonCommands()[i], context);
    strip_[i]->setEnabled(state.enabled);
    strip_[i]->setChecked(state.checked);
  }
}

void StatusBarWidget::ReloadSkin() {
  // Sizes a skin may give out of all measure are kept to what a bar can show.
  setMinimumHeight(std::clamp(d_.skin.GetSkinInt("TOOLBAR", "STATUS_BAR_HEIGHT", 22), 12, 96));
  const int imageSize = std::clamp(d_.skin.GetSkinInt("TOOLBAR", "STATUS_BAR_IMAGE_SIZE", 12), 8, 64);
  const std::string skinStrip = d_.skin.GetSkinString("TOOLBAR", "STATUS_BAR_IMAGE_PATH", "");
  const auto skinImages = skinStrip.empty() ? std::vector<QPixmap>{}
                                            : LoadImageStrip(ToQ((d_.skin.SkinFolder() / skinStrip).string()), imageSize);
  for (std::size_t i = 0; i < strip_.size(); ++i) {
    if (!strip_[i]) continue;
    strip_[i]->setIconSize(QSize(imageSize, imageSize));
    // When the skin supplies fewer images than there are buttons, the rest use the drawn icons.
    strip_[i]->setIcon(i < skinImages.size() ? skinImages[i] : DrawStatusButton(static_cast<int>(i), imageSize * 2));
  }
}

}  // namespace tavi::qt
