/*
 * Builds a Qt dialog from a dialog template and runs it. DoModal calls CreateFromTemplate, which
 * loads the template, derives pixel units from its font, sets up the window, creates one child
 * widget for each control and ends with OnInitDialog. The OK and Cancel buttons reach OnOK and
 * OnCancel, whose result codes come back out of exec.
 */
#include "framework/dialog.h"

#include "framework/command_ids.h"
#include "framework/picture_resources.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kIconSize = 32;

// Computes in 64 bits so the product cannot overflow, and adds half the denominator to round to
// nearest: 50 horizontal units at a base of 7 give (350 + 2) / 4 = 88.
int MulDiv(int number, int numerator, int denominator) {
  return static_cast<int>((static_cast<long long>(number) * numerator + denominator / 2) / denominator);
}

}  // namespace

CDialog::CDialog(UINT idTemplate, QWidget* parent) : QDialog(parent), CWnd(this), m_nIDTemplate(idTemplate) {}

CSize CDialog::DialogBaseUnits(const QFont& font) {
  const QFontMetrics metrics(font);
  const int alphabet = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // Average width of the 52 letters, rounded: an alphabet 340 pixels wide gives 340 / 26 = 13,
  // then (13 + 1) / 2 = 7.
  return CSize((alphabet / 26 + 1) / 2, metrics.height());
}

CRect CDialog::MapDialogRect(const CRect& rect, CSize baseUnits) {
  return CRect(MulDiv(rect.left, baseUnits.cx, 4), MulDiv(rect.top, baseUnits.cy, 8),
               MulDiv(rect.right, baseUnits.cx, 4), MulDiv(rect.bottom, baseUnits.cy, 8));
}

bool CDialog::CreateFromTemplate() {
  // A loaded template marks the dialog as built, so a second call neither duplicates the widgets
  // nor runs OnInitDialog again.
  if (m_template) {
    return true;
  }
  m_template = LoadDialogTemplate(m_nIDTemplate);
  if (!m_template) {
    return false;
  }
  QFont font(m_template->fontFace);
  font.setPointSize(m_template->fontPointSize);
  setFont(font);
  const CSize units = DialogBaseUnits(font);
  setWindowTitle(m_template->caption);
  Qt::WindowFlags flags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint;
  // WS_CAPTION covers more than one bit, so all of them must be set; a border alone is no title
  // bar.
  if ((m_template->style & WS_CAPTION) == WS_CAPTION) flags |= Qt::WindowTitleHint;
  if ((m_template->style & WS_SYSMENU) != 0) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  setWindowFlags(flags);
  const CRect client = MapDialogRect(CRect(0, 0, m_template->rect.Width(), m_template->rect.Height()), units);
  setFixedSize(client.Width(), client.Height());

  for (const DialogControl& control : m_template->controls) {
    const CRect rect = MapDialogRect(control.rect, units);
    QWidget* widget = nullptr;
    switch (control.kind) {
      case DialogControl::Kind::Icon: {
        auto* label = new QLabel(this);
        label->setPixmap(LoadIconResource(control.icon).pixmap(kIconSize, kIconSize));
        label->setGeometry(rect.left, rect.top, kIconSize, kIconSize);
        widget = label;
        break;
      }
      case DialogControl::Kind::Static: {
        auto* label = new QLabel(control.text, this);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setGeometry(rect.ToQRect());
        widget = label;
        break;
      }
      case DialogControl::Kind::PushButton:
      case DialogControl::Kind::DefaultPushButton: {
        auto* button = new QPushButton(control.text, this);
        button->setGeometry(rect.ToQRect());
        button->setDefault(control.kind == DialogControl::Kind::DefaultPushButton);
        // Push buttons in a dialog are auto-default unless told otherwise, and would take over
        // Enter when focused.
        button->setAutoDefault(control.kind == DialogControl::Kind::DefaultPushButton);
        if (control.id == IDOK) {
          connect(button, &QPushButton::clicked, this, [this] { OnOK(); });
        } else if (control.id == IDCANCEL) {
          connect(button, &QPushButton::clicked, this, [this] { OnCancel(); });
        }
        widget = button;
        break;
      }
    }
    m_controls.push_back(widget);
  }
  return OnInitDialog();
}

int CDialog::DoModal() {
  if (!CreateFromTemplate()) {
    return -1;
  }
  return exec();
}
