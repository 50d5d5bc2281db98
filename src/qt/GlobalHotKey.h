#pragma once
#include <QObject>
#include <memory>

namespace tavi::qt {

// The program-wide key Alt+` of hidden mode. On an X11 desktop the key is
// grabbed on the root window while registered, so it reaches the program
// even though none of its windows is shown. Where the desktop offers no such
// grab (Wayland, no display), Register() answers false and the program is
// brought back with `tavi --toggle-hidden` instead.
class GlobalHotKey : public QObject {
  Q_OBJECT

 public:
  explicit GlobalHotKey(QObject* parent = nullptr);
  ~GlobalHotKey() override;

  // Grabs the key; false when it cannot be grabbed (another program holds
  // it, or the desktop is not X11). Registering twice is harmless.
  bool Register();
  // Releases the grab; harmless when not registered.
  void Unregister();
  bool registered() const;

 signals:
  // The key was pressed while registered.
  void activated();

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tavi::qt
