// The engine-only floor of bench/lazy_restore_bench.sh: the least a program
// can do to show one page -- one window, one QWebEngineView, the first
// address of its command line loaded (further addresses are ignored, as a
// program that loads background pages only when they are shown would leave
// them). Usage: bench_lazy_restore_floor URL [URL...]
#include <QApplication>
#include <QMainWindow>
#include <QUrl>
#include <QWebEngineView>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  QMainWindow window;
  auto* view = new QWebEngineView(&window);
  window.setCentralWidget(view);
  view->load(args.isEmpty() ? QUrl(QStringLiteral("about:blank")) : QUrl::fromUserInput(args.first()));
  window.resize(1280, 800);
  window.show();
  return app.exec();
}
