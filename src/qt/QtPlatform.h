#pragma once
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>
#include <map>
#include <utility>

#include "address/EngineAddress.h"
#include "platform/Clock.h"
#include "platform/FrameUi.h"
#include "platform/InternetLayer.h"
#include "platform/Log.h"
#include "platform/Poster.h"
#include "platform/Shell.h"
#include "platform/Timers.h"

namespace tavi::qt {

// A microsecond counter (its low 32 bits wrap after about 71 minutes).
class QtClock : public platform::Clock {
 public:
  QtClock() { timer_.start(); }
  uint32_t CounterLow32() const override { return static_cast<uint32_t>(timer_.nsecsElapsed() / 1000); }
  uint64_t CounterFrequency() const override { return 1'000'000; }
  int64_t UnixSeconds() const override;

 private:
  QElapsedTimer timer_;
};

class QtTimers : public QObject, public platform::Timers {
 public:
  explicit QtTimers(QObject* parent = nullptr) : QObject(parent) {}
  void SetTimer(platform::TimerSink& sink, int id, int periodMs) override;
  void KillTimer(platform::TimerSink& sink, int id) override;
  void KillAll(platform::TimerSink& sink) override;

 private:
  std::map<std::pair<platform::TimerSink*, int>, QTimer*> timers_;
};

// Tasks queued to the user-interface thread's event loop.
class QtPoster : public platform::Poster {
 public:
  explicit QtPoster(QObject* context) : context_(context) {}
  void Post(std::function<void()> task) override;

 private:
  QPointer<QObject> context_;
};

// One background thread: jobs run in the order they were started.
class QtWorker : public platform::Worker {
 public:
  QtWorker() { pool_.setMaxThreadCount(1); }
  ~QtWorker() override { pool_.waitForDone(); }
  void Run(std::function<void()> job) override { pool_.start(std::move(job)); }
  void WaitIdle() override { pool_.waitForDone(); }

 private:
  QThreadPool pool_;
};

// Message boxes and window-level services over the main window.
class QtFrameUi : public platform::FrameUi {
 public:
  using Answerer = std::function<platform::MsgAnswer(const std::string&, platform::MsgButtons, platform::MsgIcon)>;
  void SetWindow(QWidget* window) { window_ = window; }
  // Answers message boxes instead of showing them (tests).
  void SetAnswerer(Answerer answerer) { answerer_ = std::move(answerer); }
  // Full screen through the program's own command (bars hidden too).
  void SetFullScreenHandler(std::function<void(bool)> handler) { fullScreen_ = std::move(handler); }
  platform::MsgAnswer MessageBox(const std::string& text, platform::MsgButtons buttons,
                                 platform::MsgIcon icon) override;
  bool HasModalDialog() const override;
  void BringToFront() override;
  bool IsHidden() const override;
  void ShowFromTray() override;
  void PaintNow() override;
  void SetFullScreen(bool on) override;

 private:
  QPointer<QWidget> window_;
  Answerer answerer_;
  std::function<void(bool)> fullScreen_;
};

class QtShell : public platform::Shell {
 public:
  std::string DocumentsFolder() const override;
  std::string PicturesFolder() const override;
  void OpenFolder(const std::string& path, const std::string& verb) override;
};

// The engine's network settings: Qt's application proxy is what the page
// engine follows.
class QtInternetLayer : public platform::InternetLayer {
 public:
  void SetDirect() override;
  void SetProxy(const std::string& server, const std::string& bypass) override;
  void SetOffline(bool offline) override { offline_ = offline; }
  bool IsOffline() const override { return offline_; }

 private:
  bool offline_ = false;
};

// The program's log lines as Qt logging categories "tavi.<area>" (so
// QT_LOGGING_RULES switches them on and off); warnings are on by default,
// information is off.
class QtLog : public platform::Log {
 public:
  void Write(platform::LogLevel level, std::string_view area, std::string_view message) override;
};

QString ToQ(const std::string& s);
std::string FromQ(const QString& s);

// Local paths of this machine as address completion looks them up; relative
// paths are taken from `workingFolder` when it is given.
address::LocalFiles LocalFilesOfThisMachine(const std::string& workingFolder = {});

}  // namespace tavi::qt
