/*
 * Builds the main frame's menus from menu resources and keeps their contents current. Load builds
 * the popups of a menu once and stores them in m_menus; Show only changes which of them hang in
 * the bar, and ignores an ID that was not loaded. A popup's aboutToShow signal leads to
 * PreparePopup, which removes the items added last time, fills in the recent files and the window
 * list, and then asks the frame for the command states. A chosen item sends its command ID back to
 * the frame through SendCommand.
 */
#include "framework/frame_menus.h"

#include "framework/command_ids.h"
#include "framework/mdi_child_wnd.h"
#include "framework/mdi_frame_wnd.h"
#include "framework/menu_resource.h"
#include "framework/recent_file_list.h"
#include "framework/string_table.h"
#include "framework/win_app.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QStatusBar>

namespace {

const char kCommandProperty[] = "pelorinCommand";
const char kRecentFilePlaceholder[] = "pelorinRecentFilePlaceholder";

// AFX_IDS_MDICHILD: the prompt of the Window menu's window list.
constexpr UINT kWindowListPrompt = 61215;
constexpr UINT kRecentFilePrompt = ID_FILE_MRU_FILE1;

// Grayed items can be selected, so that their prompts show as for the others.
class MenuStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_Menu_AllowActiveAndDisabled) {
      return 1;
    }
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

// Gives 0 for an action that never got the property, such as a separator or the entry of a
// submenu.
UINT CommandOf(const QAction* action) { return action->property(kCommandProperty).toUInt(); }

// Recognises the popup by its own items, whatever its title; commands inside a submenu do not
// count.
bool IsWindowPopup(const QMenu* popup) {
  for (const QAction* action : popup->actions()) {
    const UINT command = CommandOf(action);
    if (command >= ID_WINDOW_NEW && command <= ID_WINDOW_TILE_HORZ) {
      return true;
    }
  }
  return false;
}

// Qt reads a single "&" as the mark of a shortcut key, so "R&D.txt" must become "R&&D.txt" to show
// as written.
QString EscapeAmpersands(QString text) { return text.replace(QLatin1Char('&'), QLatin1String("&&")); }

}  // namespace

FrameMenus::FrameMenus(CMDIFrameWnd* frame, QMenuBar* bar)
    : QObject(frame), m_pFrame(frame), m_pBar(bar), m_pStyle(new MenuStyle) {
  // QWidget::setStyle does not take ownership, so the style becomes a child of this object and is
  // deleted with it.
  m_pStyle->setParent(this);
}

bool FrameMenus::Load(UINT id) {
  if (m_menus.count(id) != 0) {
    return true;
  }
  const std::optional<MenuResource> resource = LoadMenuResource(id);
  if (!resource) {
    return false;
  }
  std::vector<QMenu*> popups;
  for (const MenuItem& popup : resource->popups) {
    popups.push_back(BuildPopup(popup, m_pFrame));
  }
  m_menus[id] = std::move(popups);
  return true;
}

QMenu* FrameMenus::BuildPopup(const MenuItem& item, QWidget* parent) {
  auto* popup = new QMenu(item.text, parent);
  popup->setStyle(m_pStyle);
  for (const MenuItem& child : item.items) {
    switch (child.kind) {
      case MenuItem::Kind::Separator: popup->addSeparator(); break;
      case MenuItem::Kind::Popup: popup->addMenu(BuildPopup(child, popup)); break;
      case MenuItem::Kind::Command: {
        QAction* action = popup->addAction(child.text);
        action->setProperty(kCommandProperty, child.command);
        action->setStatusTip(CommandPrompt(child.command));
        action->setEnabled(!child.grayed);
        if (child.command == ID_FILE_MRU_FILE1) {
          action->setProperty(kRecentFilePlaceholder, true);
        }
        // Copied because the lambda outlives the MenuItem, which goes with the resource when Load
        // returns.
        const UINT command = child.command;
        connect(action, &QAction::triggered, this, [this, command] { m_pFrame->SendCommand(command); });
        break;
      }
    }
  }
  connect(popup, &QMenu::aboutToShow, this, [this, popup] { PreparePopup(popup); });
  connect(popup, &QMenu::aboutToHide, this, [this] {
    if (QStatusBar* status = m_pFrame->findChild<QStatusBar*>(); status != nullptr) {
      status->clearMessage();
    }
  });
  return popup;
}

void FrameMenus::Show(UINT id) {
  if (id == m_shown || m_menus.count(id) == 0) {
    return;
  }
  // Takes only the actions out of the bar; the popups belong to the frame and stay in m_menus,
  // ready to be shown again.
  m_pBar->clear();
  for (QMenu* popup : m_menus[id]) {
    m_pBar->addMenu(popup);
  }
  m_shown = id;
}

std::vector<QMenu*> FrameMenus::GetPopups() const {
  const auto found = m_menus.find(m_shown);
  return found != m_menus.end() ? found->second : std::vector<QMenu*>();
}

void FrameMenus::PreparePopup(QMenu* popup) {
  // Must come before the filling: both fill steps only add items, so those of the last opening
  // would otherwise show twice.
  for (QAction* added : m_added[popup]) {
    popup->removeAction(added);
    delete added;
  }
  m_added[popup].clear();
  FillRecentFiles(popup);
  if (IsWindowPopup(popup)) {
    FillWindowList(popup);
  }
  // Comes last so that the items just added get their states too.
  UpdateStates(popup);
}

void FrameMenus::FillRecentFiles(QMenu* popup) {
  QAction* placeholder = nullptr;
  for (QAction* action : popup->actions()) {
    if (action->property(kRecentFilePlaceholder).toBool()) {
      placeholder = action;
    }
  }
  if (placeholder == nullptr) {
    return;
  }
  CWinApp* app = AfxGetApp();
  const CRecentFileList* list = app != nullptr ? app->m_pRecentFileList.get() : nullptr;
  const int count = list != nullptr ? list->GetCount() : 0;
  // Hidden rather than removed, since it marks the place for the entries at the next opening.
  placeholder->setVisible(count == 0);
  for (int index = 0; index < count; ++index) {
    auto* action = new QAction(QLatin1Char('&') + QString::number(index + 1) + QLatin1Char(' ') +
                                   EscapeAmpersands(list->GetDisplayName(index)),
                               popup);
    const UINT command = ID_FILE_MRU_FILE1 + static_cast<UINT>(index);
    action->setProperty(kCommandProperty, command);
    action->setStatusTip(LoadResourceString(kRecentFilePrompt));
    connect(action, &QAction::triggered, this, [this, command] { m_pFrame->SendCommand(command); });
    // Inserting each entry just before the placeholder keeps the list's order: index 0 becomes "&1
    // ..." with ID_FILE_MRU_FILE1, index 1 "&2 ..." with the ID after it.
    popup->insertAction(placeholder, action);
    m_added[popup].push_back(action);
  }
}

void FrameMenus::FillWindowList(QMenu* popup) {
  const std::vector<CMDIChildWnd*> children = m_pFrame->GetChildFrames();
  if (children.empty()) {
    return;
  }
  // The separator is recorded as well, or one more would stay behind at each opening.
  m_added[popup].push_back(popup->addSeparator());
  const CMDIChildWnd* active = m_pFrame->MDIGetActive();
  const auto shown = std::min<std::size_t>(children.size(), kMaxWindowMenuEntries);
  for (std::size_t index = 0; index < shown; ++index) {
    QAction* action = popup->addAction(QLatin1Char('&') + QString::number(index + 1) + QLatin1Char(' ') +
                                       EscapeAmpersands(children[index]->windowTitle()));
    const UINT command = AFX_IDM_FIRST_MDICHILD + static_cast<UINT>(index);
    action->setProperty(kCommandProperty, command);
    action->setStatusTip(LoadResourceString(kWindowListPrompt));
    action->setCheckable(true);
    action->setChecked(children[index] == active);
    connect(action, &QAction::triggered, this, [this, command] { m_pFrame->SendCommand(command); });
    m_added[popup].push_back(action);
  }
}

void FrameMenus::UpdateStates(QMenu* popup) {
  for (QAction* action : popup->actions()) {
    if (action->isSeparator() || action->menu() != nullptr || !action->isVisible()) {
      continue;
    }
    // The placeholder carries the same command ID as the first recent file, so asking for that
    // command's state could enable it.
    if (action->property(kRecentFilePlaceholder).toBool()) {
      action->setEnabled(false);
      continue;
    }
    CCmdUI ui(CommandOf(action));
    m_pFrame->UpdateCommand(&ui);
    action->setEnabled(ui.m_bEnabled);
    // An item once made checkable stays so; testing isCheckable() lets a later m_nCheck of 0 clear
    // its mark.
    if (ui.m_nCheck != 0 || action->isCheckable()) {
      action->setCheckable(true);
      action->setChecked(ui.m_nCheck != 0);
    }
  }
}
