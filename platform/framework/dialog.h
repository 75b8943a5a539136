// CDialog: a dialog box built from a dialog template. Positions and sizes come
// from the template in dialog units and are turned into pixels with the
// template font's metrics: a horizontal unit is a quarter of the font's average
// character width, a vertical unit an eighth of its height. The dialog's client
// area has the template's size and cannot be resized.
//
// Controls: an icon shows its icon resource at its 32 x 32 size; a static text
// wraps within its rectangle; a push button with identifier IDOK ends the dialog
// through OnOK, with IDCANCEL through OnCancel. Escape and the close box end it
// through OnCancel.
#pragma once

#include "framework/dialog_template.h"
#include "framework/wnd.h"

#include <QDialog>

#include <optional>
#include <vector>

class CDialog : public QDialog, public CWnd {
 public:
  explicit CDialog(UINT idTemplate, QWidget* parent = nullptr);

  // Builds the dialog from its template (once) and runs OnInitDialog; false when
  // the template is missing.
  bool CreateFromTemplate();
  // Shows the dialog modally; returns IDOK or IDCANCEL (as ended), or -1 when it
  // cannot be built.
  virtual int DoModal();

  virtual bool OnInitDialog() { return true; }
  virtual void OnOK() { done(1); }
  virtual void OnCancel() { done(2); }

  // The controls in template order, and their template entries.
  const std::vector<QWidget*>& GetControls() const { return m_controls; }
  const DialogTemplate* GetTemplate() const { return m_template ? &*m_template : nullptr; }

  // The dialog units of `font` (horizontal and vertical base units in pixels),
  // and a rectangle in dialog units turned into pixels with them.
  static CSize DialogBaseUnits(const QFont& font);
  static CRect MapDialogRect(const CRect& rect, CSize baseUnits);

 protected:
  void reject() override { OnCancel(); }

 private:
  UINT m_nIDTemplate;
  std::optional<DialogTemplate> m_template;
  std::vector<QWidget*> m_controls;
};
