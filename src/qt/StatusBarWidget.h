#pragma once
#include <QLabel>
#include <QStatusBar>
#include <array>
#include <functional>
#include <memory>

#include "QtCommandActions.h"
#include "chrome/StatusBar.h"

class QProgressBar;
class QToolButton;

namespace tavi::commands {
class CommandRouter;
}
namespace tavi::chrome {
class SkinManager;
}

namespace tavi::qt {

// The message pane: a text beginning with a line feed is a hint, drawn with
// its icon and the rest of the text in blue.
class MessagePane : public QLabel {
 public:
  explicit MessagePane(QWidget* parent = nullptr);
  void SetMessage(const std::string& text);
  const chrome::MessageDisplay& message() const { return message_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  chrome::MessageDisplay message_;
  QPixmap hintIcon_;
};

// Readings of this machine: the host's addresses (looked up in the
// background; the last finished lookup answers), /proc/net/dev, /proc/meminfo.
class LinuxStatusSources : public QObject, public chrome::StatusSources {
 public:
  std::optional<std::vector<std::array<uint8_t, 4>>> LookupHostAddresses() override;
  std::optional<uint64_t> ReceivedBytes() override;
  std::optional<uint64_t> AvailableMemory() override;

 private:
  QString hostName_;
  bool lookupRunning_ = false;
  std::optional<std::vector<std::array<uint8_t, 4>>> lastAddresses_;
};

// The main window's status bar with its panes: message, progress of the
// active window, the button strip, the padlock, IP address, receive rate,
// free memory and the number of windows.
class StatusBarWidget : public QStatusBar {
  Q_OBJECT

 public:
  struct Deps {
    commands::CommandRouter& router;
    CommandContextFn context;
    const chrome::SkinManager& skin;
    const platform::Clock& clock;
    // Current display switches: IP, speed, memory.
    std::function<bool()> showIp, showSpeed, showMemory;
    // The active window's progress (-1 when there is none) and the number of windows.
    std::function<int()> activeProgress;
    std::function<int()> windowCount;
    // Texts of the strip buttons' tool tips by command id.
    std::function<std::string(int)> commandText;
  };
  StatusBarWidget(Deps deps, QWidget* parent = nullptr);
  ~StatusBarWidget() override;

  void SetMessage(const std::string& text);
  void SetProgress(int percent);
  void SetSecure(bool secure);
  // One update pass: progress, window count, readings, strip states.
  void UpdatePanes();
  // The skin's height and strip images (or the built-in ones) again.
  void ReloadSkin();

  MessagePane* messagePane() const { return message_; }
  QProgressBar* progressBar() const { return progress_; }
  QLabel* pane(int index) const;
  QToolButton* stripButton(int index) const { return strip_[static_cast<std::size_t>(index)]; }
  bool secure() const { return secure_; }

 private:
  void SetPaneShown(QLabel* label, bool shown);

  Deps d_;
  MessagePane* message_ = nullptr;
  QProgressBar* progress_ = nullptr;
  std::array<QToolButton*, 5> strip_{};
  QLabel* lock_ = nullptr;
  QLabel* ip_ = nullptr;
  QLabel* speed_ = nullptr;
  QLabel* memory_ = nullptr;
  QLabel* count_ = nullptr;
  bool secure_ = false;
  LinuxStatusSources sources_;
  std::unique_ptr<chrome::StatusReadings> readings_;
};

}  // namespace tavi::qt
