#pragma once
#include <QDialog>
#include <string>

#include "windows/Lifecycle.h"

class QLineEdit;
class QCheckBox;

namespace tavi::chrome {
class LanguagePack;
}

namespace tavi::qt {

// "Input Password": the password (hidden characters) and "Remember the
// Password in this Session". The password never leaves memory.
class PasswordDialog : public QDialog {
 public:
  static constexpr const char* kSection = "DIALOG_PASSWORD";
  static constexpr int kPasswordEdit = 1086;
  static constexpr int kRememberBox = 1085;

  PasswordDialog(const chrome::LanguagePack& pack, const std::string& prefill, bool remember,
                 QWidget* parent = nullptr);
  ~PasswordDialog() override;
  std::string password() const;
  bool remember() const;
  QLineEdit* edit() const { return edit_; }
  QCheckBox* rememberBox() const { return remember_; }

 private:
  QLineEdit* edit_ = nullptr;
  QCheckBox* remember_ = nullptr;
};

// The window list's password prompt on the desktop.
class QtPasswordPrompt : public windows::PasswordPrompt {
 public:
  QtPasswordPrompt(const chrome::LanguagePack& pack, QWidget* parent) : pack_(pack), parent_(parent) {}
  std::optional<windows::PasswordReply> AskPassword(const std::string& prefill, bool remember) override;

 private:
  const chrome::LanguagePack& pack_;
  QWidget* parent_;
};

}  // namespace tavi::qt
