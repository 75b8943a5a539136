// AfxMessageBox: every message the framework and the application show to the
// user goes through here. A presenter seam decides how it is shown: by default a
// modal message box captioned with the application's title; tests install a
// presenter that records the text and the buttons and answers at once.
#pragma once

#include "framework/win_types.h"

#include <QString>

#include <functional>

// Button sets and icons of a message (combine one of each).
inline constexpr UINT MB_OK = 0x0000;
inline constexpr UINT MB_OKCANCEL = 0x0001;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x0002;
inline constexpr UINT MB_YESNOCANCEL = 0x0003;
inline constexpr UINT MB_YESNO = 0x0004;
inline constexpr UINT MB_RETRYCANCEL = 0x0005;
inline constexpr UINT MB_TYPEMASK = 0x000F;
inline constexpr UINT MB_ICONHAND = 0x0010;
inline constexpr UINT MB_ICONERROR = MB_ICONHAND;
inline constexpr UINT MB_ICONQUESTION = 0x0020;
inline constexpr UINT MB_ICONEXCLAMATION = 0x0030;
inline constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr UINT MB_ICONINFORMATION = 0x0040;
inline constexpr UINT MB_ICONMASK = 0x00F0;

// Shows `text` with the buttons and icon of `type` and returns the button chosen
// (IDOK, IDCANCEL, IDYES, ...). Closing the box without a button answers IDCANCEL
// where the set has a Cancel button, otherwise the set's only or first button.
int AfxMessageBox(const QString& text, UINT type = MB_OK);

// The seam: a presenter receives the text and the type and returns the answer.
using MessageBoxPresenter = std::function<int(const QString& text, UINT type)>;

// Replaces the presenter for as long as it lives, then restores the previous one.
class ScopedMessageBoxPresenter {
 public:
  explicit ScopedMessageBoxPresenter(MessageBoxPresenter presenter);
  ~ScopedMessageBoxPresenter();
  ScopedMessageBoxPresenter(const ScopedMessageBoxPresenter&) = delete;
  ScopedMessageBoxPresenter& operator=(const ScopedMessageBoxPresenter&) = delete;

 private:
  MessageBoxPresenter m_previous;
};
