#include "TaviApplication.h"

#include <QApplication>
#include <QMainWindow>
#include <QWebEngineView>

namespace tavi::qt {

int RunTavi(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow w;
  auto* view = new QWebEngineView(&w);
  w.setCentralWidget(view);
  if (argc > 1) view->load(QUrl::fromUserInput(QString::fromLocal8Bit(argv[1])));
  w.show();
  return app.exec();
}

}  // namespace tavi::qt
