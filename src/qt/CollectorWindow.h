#pragma once
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "output/ToolWindows.h"

class QMimeData;
class QPlainTextEdit;

namespace tavi::qt {

// What a drop onto the collector (or the status bar's button strip) holds,
// read from the drag's data: pictures as local files, as their content or as
// their address, or else text with the title of a dragged link.
struct CollectorDrop {
  std::vector<std::string> pictureFiles;
  struct PictureData {
    std::string name;
    std::string content;
  };
  std::vector<PictureData> pictureData;
  std::string pictureAddress;
  std::string text;
  std::string linkTitle;
  bool Empty() const { return pictureFiles.empty() && pictureData.empty() && pictureAddress.empty() && text.empty(); }
};
CollectorDrop ReadCollectorDrop(const QMimeData& data);
// True when the drag holds something the collector takes.
bool CollectorAccepts(const QMimeData& data);

// Makes widgets take drops for the collector: what they get is read with
// ReadCollectorDrop and handed to `dropped`.
class CollectorDropTarget : public QObject {
 public:
  CollectorDropTarget(std::function<void(const CollectorDrop&)> dropped, QObject* parent);
  void Watch(QWidget* widget);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<void(const CollectorDrop&)> dropped_;
};

// The collector: a small window with one text field that fills it. Closing
// it hides it; `closed` then gets its text and place. Drops are handed to
// `dropped`; the text they add arrives with Append.
class CollectorWindow : public QWidget {
 public:
  struct Deps {
    std::function<void(const std::string& text, const output::WindowPlacement&)> closed;
    std::function<void(const CollectorDrop&)> dropped;
  };
  CollectorWindow(Deps deps, QWidget* parent);

  void SetText(const std::string& text);
  std::string Text() const;
  // Adds text at the end and scrolls it into view.
  void Append(const std::string& text);
  output::WindowPlacement Placement() const;
  // Reports text and place (as when closed), without closing.
  void Report();
  QPlainTextEdit* edit() const { return edit_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  Deps d_;
  QPlainTextEdit* edit_ = nullptr;
};

}  // namespace tavi::qt
