/*
 * Shows messages through one replaceable function. AfxMessageBox calls what CurrentPresenter
 * holds, which is ShowModalMessageBox until a ScopedMessageBoxPresenter swaps in another. Each
 * such object keeps the function it replaced and puts it back when destroyed, so nested ones must
 * end in reverse order.
 */
#include "framework/message_box.h"

#include "framework/command_ids.h"
#include "framework/win_app.h"

#include <QApplication>
#include <QMessageBox>

#include <utility>

namespace {

int ShowModalMessageBox(const QString& text, UINT type) {
  QMessageBox box(QApplication::activeWindow());
  CWinApp* app = AfxGetApp();
  box.setWindowTitle(app != nullptr ? app->m_pszAppName : QApplication::applicationDisplayName());
  box.setText(text);
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
  }
  struct Choice {
    QMessageBox::StandardButton button;
    int answer;
  };
  // This one table both sets the buttons and turns the chosen one back into an answer; its first
  // entry is the last resort below.
  std::vector<Choice> choices;
  // MB_YESNO with MB_ICONQUESTION is 0x0024: the icon mask leaves 0x0020, this mask 0x0004.
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: choices = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}}; break;
    case MB_ABORTRETRYIGNORE:
      choices = {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
      break;
    case MB_YESNOCANCEL:
      choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
      break;
    case MB_YESNO: choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}}; break;
    case MB_RETRYCANCEL: choices = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}}; break;
    default: choices = {{QMessageBox::Ok, IDOK}}; break;
  }
  QMessageBox::StandardButtons buttons;
  for (const Choice& choice : choices) {
    buttons |= choice.button;
  }
  box.setStandardButtons(buttons);
  const auto chosen = static_cast<QMessageBox::StandardButton>(box.exec());
  for (const Choice& choice : choices) {
    if (choice.button == chosen) {
      return choice.answer;
    }
  }
  // Reached when the box's result is none of the offered buttons.
  for (const Choice& choice : choices) {
    if (choice.answer == IDCANCEL) {
      return IDCANCEL;
    }
  }
  return choices.front().answer;
}

MessageBoxPresenter& CurrentPresenter() {
  // A function-local static is built on first use, so messages work even during the start-up of
  // other static objects.
  static MessageBoxPresenter presenter = ShowModalMessageBox;
  return presenter;
}

}  // namespace

int AfxMessageBox(const QString& text, UINT type) { return CurrentPresenter()(text, type); }

ScopedMessageBoxPresenter::ScopedMessageBoxPresenter(MessageBoxPresenter presenter)
    : m_previous(std::exchange(CurrentPresenter(), std::move(presenter))) {}

ScopedMessageBoxPresenter::~ScopedMessageBoxPresenter() { CurrentPresenter() = std::move(m_previous); }
