// Gestures and auto-scroll on the real engine, frame by frame:
//
//   GestureRecognise   the core recogniser over a 1,000-point zigzag trail
//                      (time per trail).
//   IdleFrames         the frame interval of the page below standing still
//                      (the machine's own pacing, to compare with).
//   AutoScrollFrames   a 6,000-paragraph page auto-scrolling at the fast
//                      speed: the page's own frame interval
//                      (requestAnimationFrame), one iteration per second of
//                      scrolling; counters: mean and worst interval, frames
//                      longer than 1.5 frames ("dropped").
//   GestureTrail       a right-button gesture drawn over that page: the time
//                      from a pointer move to the trail's paint (manual time
//                      per move; the worst one as a counter).
//
// Needs a display: xvfb-run -a -s "-screen 0 1280x800x24" bench_page_motion_bench
// (as root also QTWEBENGINE_DISABLE_SANDBOX=1 and
// QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu --no-sandbox").
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QThread>
#include <QVariant>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <algorithm>
#include <functional>
#include <memory>
#include <numeric>
#include <vector>

#include "PageRequestsHost.h"
#include "QtPlatform.h"
#include "WebEngineControl.h"
#include "app/PageServices.h"
#include "chrome/LanguagePack.h"
#include "settings/IniDocument.h"
#include "settings/Options.h"
#include "view/AutoScroll.h"
#include "view/Gestures.h"

using namespace tavi;

namespace {

bool WaitFor(const std::function<bool()>& done, int ms) {
  QDeadlineTimer deadline(ms);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

void RunFor(int ms) { WaitFor([] { return false; }, ms); }

// One long page in a shown view, with a frame clock of its own.
struct LongPage {
  QTemporaryDir dir;
  std::unique_ptr<QWebEngineProfile> profile = std::make_unique<QWebEngineProfile>();
  std::unique_ptr<qt::WebEngineControl> control;
  bool ready = false;

  LongPage() {
    QString html = QStringLiteral(
        "<!DOCTYPE html><html><head><title>Long</title><script>window.__t=[];"
        "function tick(t){window.__t.push(t);requestAnimationFrame(tick);}requestAnimationFrame(tick);"
        "</script></head><body>");
    for (int i = 0; i < 6000; ++i)
      html += QStringLiteral("<p>Paragraph %1 <b>of</b> a long page with <i>some</i> text to lay out.</p>").arg(i);
    html += QStringLiteral("</body></html>");
    QFile f(dir.filePath(QStringLiteral("long.html")));
    if (!f.open(QIODevice::WriteOnly)) return;
    f.write(html.toUtf8());
    f.close();
    control = std::make_unique<qt::WebEngineControl>(profile.get());
    control->view()->resize(1024, 700);
    control->view()->show();
    control->Navigate(QUrl::fromLocalFile(f.fileName()).toString().toStdString(), {});
    ready = WaitFor([&] { return control->page()->title() == QLatin1String("Long"); }, 30000);
    RunFor(500);
  }
  ~LongPage() {
    control.reset();
    RunFor(200);
  }

  // The page's frame times since the last call, in ms.
  std::vector<double> TakeFrames() {
    std::vector<double> out;
    bool done = false;
    control->page()->runJavaScript(QStringLiteral("(function(){var t=window.__t;window.__t=[];return t;})()"),
                                   [&](const QVariant& v) {
                                     for (const QVariant& x : v.toList()) out.push_back(x.toDouble());
                                     done = true;
                                   });
    WaitFor([&] { return done; }, 5000);
    return out;
  }
};

// Made at the first use, taken down before the application ends.
std::unique_ptr<LongPage>& PageHolder() {
  static std::unique_ptr<LongPage> page;
  return page;
}
LongPage& Page() {
  if (!PageHolder()) PageHolder() = std::make_unique<LongPage>();
  return *PageHolder();
}

// The frame interval over `state`'s iterations of one second each, with
// `during` running (nothing: the page standing still).
void MeasureFrames(benchmark::State& state, LongPage& page) {
  std::vector<double> all;
  page.TakeFrames();
  for (auto _ : state) {
    RunFor(1000);
    const std::vector<double> t = page.TakeFrames();
    std::vector<double> gaps;
    for (size_t i = 1; i < t.size(); ++i) gaps.push_back(t[i] - t[i - 1]);
    const double mean = gaps.empty() ? 1000.0 : std::accumulate(gaps.begin(), gaps.end(), 0.0) / gaps.size();
    state.SetIterationTime(mean / 1000.0);
    all.insert(all.end(), gaps.begin(), gaps.end());
  }
  if (all.empty()) return;
  state.counters["mean_ms"] = std::accumulate(all.begin(), all.end(), 0.0) / all.size();
  state.counters["max_ms"] = *std::max_element(all.begin(), all.end());
  state.counters["frames"] = static_cast<double>(all.size());
  state.counters["dropped"] =
      static_cast<double>(std::count_if(all.begin(), all.end(), [](double g) { return g > 1.5 * 1000.0 / 60.0; }));
}

// The same page standing still: the machine's own frame pacing.
void BM_IdleFrames(benchmark::State& state) {
  LongPage& page = Page();
  if (!page.ready) {
    state.SkipWithError("the page did not load");
    return;
  }
  MeasureFrames(state, page);
}
BENCHMARK(BM_IdleFrames)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_GestureRecognise(benchmark::State& state) {
  for (auto _ : state) {
    view::GestureTracker t;
    t.Press(0, 0);
    for (int i = 1; i <= 1000; ++i) t.Move((i / 50) % 2 ? 500 - (i % 50) * 10 : (i % 50) * 10, i / 3, true);
    benchmark::DoNotOptimize(t.Release());
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_GestureRecognise);

// Windows for the scroller: one, active and loaded, scrolled on the real engine.
class OneWindow : public view::AutoScrollHost {
 public:
  explicit OneWindow(qt::WebEngineControl& control) : control_(control) {}
  uint64_t ActiveWindow() const override { return 1; }
  int Progress(uint64_t) const override { return -1; }
  bool Closing(uint64_t) const override { return false; }
  void ScrollDown(uint64_t) override { control_.ScrollBy(0, 1); }
  std::optional<view::CursorSpot> Cursor(uint64_t) const override { return std::nullopt; }

 private:
  qt::WebEngineControl& control_;
};

void BM_AutoScrollFrames(benchmark::State& state) {
  LongPage& page = Page();
  if (!page.ready) {
    state.SkipWithError("the page did not load");
    return;
  }
  settings::Options options;
  options.autoScrollSpeed = 3;
  options.speedSeed = 100;
  options.autoScrollAfterLoad = 1;
  qt::QtTimers timers;
  OneWindow window(*page.control);
  view::AutoScroll scroll(timers, window, options, [] {});
  scroll.ToggleAllWindows();
  MeasureFrames(state, page);
  scroll.Stop();
}
BENCHMARK(BM_AutoScrollFrames)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// Notes when a widget paints.
class PaintClock : public QObject {
 public:
  qint64 lastPaint = -1;
  QElapsedTimer clock;
  PaintClock() { clock.start(); }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) lastPaint = clock.nsecsElapsed();
    return false;
  }
};

void BM_GestureTrail(benchmark::State& state) {
  LongPage& page = Page();
  if (!page.ready || !page.control->inputWidget()) {
    state.SkipWithError("the page did not load");
    return;
  }
  settings::Options options;
  options.mouseGestures = 1;
  settings::IniDocument store;
  app::PageServices pages({options, store, [](int) { return std::string(); }, nullptr, nullptr, nullptr, nullptr, {}});
  QTemporaryDir langDir;
  chrome::LanguagePack language(langDir.path().toStdString(), nullptr);
  qt::PageRequestsHost host(pages, language);
  host.Attach(*page.control);
  QWidget* input = page.control->inputWidget();
  auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent e(type, QPointF(at), input->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(input, &e);
  };
  send(QEvent::MouseButtonPress, {500, 350}, Qt::RightButton, Qt::RightButton);
  QWidget* trail = page.control->view()->findChild<QWidget*>(QStringLiteral("GestureTrail"));
  if (!trail) {
    state.SkipWithError("no trail");
    return;
  }
  PaintClock paints;
  trail->installEventFilter(&paints);
  RunFor(100);
  int step = 0;
  double worst = 0;
  for (auto _ : state) {
    ++step;
    const QPoint at(500 + (step % 200) - 100, 350 + ((step / 200) % 2 ? 20 : -20));
    const qint64 start = paints.clock.nsecsElapsed();
    paints.lastPaint = -1;
    send(QEvent::MouseMove, at, Qt::NoButton, Qt::RightButton);
    WaitFor([&] { return paints.lastPaint >= 0; }, 1000);
    const double seconds = (paints.lastPaint - start) / 1e9;
    worst = std::max(worst, seconds);
    state.SetIterationTime(seconds);
  }
  send(QEvent::MouseButtonRelease, {500, 350}, Qt::RightButton, Qt::NoButton);
  state.counters["worst_ms"] = worst * 1000.0;
}
BENCHMARK(BM_GestureTrail)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PageHolder().reset();
  return 0;
}
