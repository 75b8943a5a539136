/*
 * Turns a toolbar resource into Qt actions and keeps their state current. CreateEx makes the empty
 * bar and must come before LoadToolBar, which fills m_commands and m_buttons in parallel, with
 * null for a separator. A click sends its command to the frame, and OnUpdateCmdUI asks the frame
 * it is given for the state of each command and copies the answer to the button.
 */
#include "framework/tool_bar.h"

#include "framework/mdi_frame_wnd.h"
#include "framework/string_table.h"
#include "framework/toolbar_resource.h"

#include <QAction>
#include <QBitmap>
#include <QPixmap>
#include <QToolBar>

namespace {

QIcon ButtonIcon(const QImage& bitmap, int index, CSize size) {
  // The images lie side by side: index 2 with buttons 16 wide starts at x = 32.
  QPixmap pixmap = QPixmap::fromImage(bitmap.copy(index * size.cx, 0, size.cx, size.cy));
  // Only pixels of exactly this grey become transparent.
  pixmap.setMask(pixmap.createMaskFromColor(QColor(192, 192, 192), Qt::MaskInColor));
  return QIcon(pixmap);
}

}  // namespace

bool CToolBar::CreateEx(CFrameWnd* parent, UINT ctrlStyle, UINT style, const CRect&, UINT id) {
  auto* frame = dynamic_cast<CMDIFrameWnd*>(parent);
  if (m_pBar != nullptr || frame == nullptr) {
    return false;
  }
  m_pFrame = frame;
  m_nID = id;
  m_pBar = new QToolBar(frame);
  m_pBar->setObjectName(QStringLiteral("toolbar%1").arg(id));
  m_pBar->setMovable((style & CBRS_GRIPPER) != 0);
  m_pBar->setFloatable((style & CBRS_GRIPPER) != 0);
  // Docking is limited to the top until EnableDocking replaces the allowed areas.
  m_pBar->setAllowedAreas(Qt::TopToolBarArea);
  m_pBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
  m_pBar->setStyleSheet((ctrlStyle & TBSTYLE_FLAT) != 0 ? QString() : QStringLiteral("QToolButton { border: 1px outset; }"));
  m_bTooltips = (style & CBRS_TOOLTIPS) != 0;
  m_pBar->setVisible((style & WS_VISIBLE) != 0);
  frame->AddControlBar(this);
  return true;
}

bool CToolBar::LoadToolBar(UINT id) {
  const std::optional<ToolBarResource> resource = LoadToolBarResource(id);
  // Checked before the bar is cleared, so a failed load keeps the buttons already there.
  if (m_pBar == nullptr || !resource) {
    return false;
  }
  m_pBar->clear();
  m_commands = resource->buttons;
  m_buttons.clear();
  m_pBar->setIconSize(resource->buttonSize.ToQSize());
  int image = 0;
  for (UINT command : m_commands) {
    if (command == ID_SEPARATOR) {
      m_pBar->addSeparator();
      m_buttons.push_back(nullptr);
      continue;
    }
    // `image` advances only for real buttons, since separators have no picture: commands 57601, 0,
    // 57603 use images 0 and 1 but fill slots 0, 1 and 2.
    QAction* button = m_pBar->addAction(ButtonIcon(resource->bitmap, image++, resource->buttonSize), CommandTip(command));
    button->setToolTip(m_bTooltips ? CommandTip(command) : QString());
    button->setStatusTip(CommandPrompt(command));
    // A button stays disabled until OnUpdateCmdUI has asked for its command's state.
    button->setEnabled(false);
    CMDIFrameWnd* frame = m_pFrame;
    // The frame and command are captured by value, and with m_pBar as context Qt drops the
    // connection when the bar is destroyed.
    QObject::connect(button, &QAction::triggered, m_pBar, [frame, command] { frame->SendCommand(command); });
    m_buttons.push_back(button);
  }
  return true;
}

void CToolBar::EnableDocking(UINT align) {
  if (m_pBar == nullptr) {
    return;
  }
  m_pBar->setAllowedAreas(ToolBarAreasFromAlign(align));
}

UINT CToolBar::GetItemID(int index) const {
  return index >= 0 && index < GetCount() ? m_commands[static_cast<std::size_t>(index)] : ID_SEPARATOR;
}

QAction* CToolBar::GetButton(UINT command) const {
  for (std::size_t index = 0; index < m_commands.size(); ++index) {
    if (m_commands[index] == command && m_buttons[index] != nullptr) {
      return m_buttons[index];
    }
  }
  return nullptr;
}

QWidget* CToolBar::GetBarWidget() const { return m_pBar; }

void CToolBar::OnUpdateCmdUI(CFrameWnd* target) {
  for (std::size_t index = 0; index < m_commands.size(); ++index) {
    QAction* button = m_buttons[index];
    if (button == nullptr) {
      continue;
    }
    CCmdUI ui(m_commands[index]);
    target->UpdateCommand(&ui);
    button->setEnabled(ui.m_bEnabled);
    // Must come before setChecked, which has no effect on an action that is not checkable. Once
    // checkable, a button stays so, and a later zero only unchecks it.
    button->setCheckable(ui.m_nCheck != 0 || button->isCheckable());
    button->setChecked(ui.m_nCheck != 0);
  }
}
