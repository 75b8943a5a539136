/*
 * Fills the About box's notice line from the version block before the base class initialises the
 * dialog.
 */
#include "about_box.h"

#include "resource_ids.h"

#include "framework/version_info.h"

#include <QLabel>

namespace {

// The notice line is the dialog's third control.
constexpr std::size_t kNoticeControl = 2;

}  // namespace

CAboutBox::CAboutBox() : CDialog(IDD_ABOUTBOX, nullptr) {}

bool CAboutBox::OnInitDialog() {
  const VersionInfo version = LoadVersionInfo();
  // If the third control is missing or is not a label, the dialog opens with its text unchanged.
  if (GetControls().size() > kNoticeControl) {
    if (auto* notice = qobject_cast<QLabel*>(GetControls()[kNoticeControl]); notice != nullptr) {
      notice->setText(QStringLiteral("%1 %2\nRemoves rakes from page images.\n%3")
                          .arg(version.productName, version.DottedFileVersion(), version.legalCopyright));
    }
  }
  return CDialog::OnInitDialog();
}
