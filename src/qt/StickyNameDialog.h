/*
 * Declares the sticky-name dialog, with its translation section and edit control id, and the Qt
 * implementation of the platform's sticky-name prompt interface. The prompt holds the language
 * pack by reference, so the pack must outlive the prompt, and each question builds a new dialog
 * over the stored parent.
 */
#pragma once
#include <QDialog>
#include <string>

#include "windows/Lifecycle.h"

class QLineEdit;

namespace tavi::chrome {
class LanguagePack;
}

namespace tavi::qt {

// "Input Sticky Name": the window's fixed title; empty clears it.
class StickyNameDialog : public QDialog {
 public:
  static constexpr const char* kSection = "DIALOG_STICKNAME";
  static constexpr int kNameEdit = 1078;

  StickyNameDialog(const chrome::LanguagePack& pack, const std::string& name, QWidget* parent = nullptr);
  std::string name() const;
  QLineEdit* edit() const { return edit_; }

 private:
  QLineEdit* edit_ = nullptr;
};

class QtStickyNamePrompt : public windows::StickyNamePrompt {
 public:
  QtStickyNamePrompt(const chrome::LanguagePack& pack, QWidget* parent) : pack_(pack), parent_(parent) {}
  std::optional<std::string> AskStickyName(const std::string& current) override;

 private:
  const chrome::LanguagePack& pack_;
  QWidget* parent_;
};

}  // namespace tavi::qt
