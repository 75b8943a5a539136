/*
 * Builds a status bar from a list of pane ids and keeps its indicators in step with the lock keys.
 * Create must succeed before SetIndicators, which makes one label per id; m_ids and m_panes stay
 * parallel from then on. KeyLockWatcher, one object for the whole program, filters application
 * events to follow the locks, and OnUpdateCmdUI copies its states into the labels.
 */
#include "framework/status_bar.h"

#include "framework/mdi_frame_wnd.h"
#include "framework/string_table.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>

namespace {

// Qt cannot ask the system for the lock keys' states, so they are followed from
// the key presses this program sees, starting from off.
class KeyLockWatcher : public QObject {
 public:
  static KeyLockWatcher& Instance() {
    static KeyLockWatcher watcher;
    return watcher;
  }

  void Install() {
    // A second filter is never installed, however many bars are created. Without an application
    // object nothing happens, and a later call can still install it.
    if (!m_installed && QCoreApplication::instance() != nullptr) {
      QCoreApplication::instance()->installEventFilter(this);
      m_installed = true;
    }
  }

  bool IsOn(UINT indicator) const {
    switch (indicator) {
      case ID_INDICATOR_CAPS: return m_caps;
      case ID_INDICATOR_NUM: return m_num;
      case ID_INDICATOR_SCRL: return m_scroll;
      // Indicators other than the three lock keys count as on, so their text stays visible.
      default: return true;
    }
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // A key press that a widget ignores is passed up to its parents, so one press can reach this
    // filter several times. Counting it only at a window toggles the lock at most once, and
    // auto-repeat is skipped because holding the key is still one press.
    if (event->type() == QEvent::KeyPress && !static_cast<QKeyEvent*>(event)->isAutoRepeat() && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow()) {
      switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_CapsLock: m_caps = !m_caps; break;
        case Qt::Key_NumLock: m_num = !m_num; break;
        case Qt::Key_ScrollLock: m_scroll = !m_scroll; break;
        default: break;
      }
    }
    // The filter only observes; returning true would keep the key from its widget.
    return false;
  }

 private:
  bool m_installed = false;
  bool m_caps = false;
  bool m_num = false;
  bool m_scroll = false;
};

}  // namespace

// Deletes no widget: the bar belongs to the frame, its Qt parent, and the labels belong to the
// bar.
CStatusBar::~CStatusBar() = default;

bool CStatusBar::Create(CFrameWnd* parent, UINT style, UINT id) {
  auto* frame = dynamic_cast<CMDIFrameWnd*>(parent);
  if (m_pBar != nullptr || frame == nullptr) {
    return false;
  }
  m_nID = id;
  m_pBar = new QStatusBar(frame);
  m_pBar->setObjectName(QStringLiteral("statusbar%1").arg(id));
  frame->setStatusBar(m_pBar);
  m_pBar->setVisible((style & WS_VISIBLE) != 0);
  frame->AddControlBar(this);
  KeyLockWatcher::Instance().Install();
  return true;
}

bool CStatusBar::SetIndicators(const UINT* ids, int count) {
  if (m_pBar == nullptr) {
    return false;
  }
  // All texts are loaded before any pane is touched, so a missing indicator string leaves the
  // existing panes as they were. A separator without an idle message is accepted and gets an empty
  // text.
  std::vector<QString> texts;
  for (int index = 0; index < count; ++index) {
    QString text;
    const UINT id = ids[index] == ID_SEPARATOR ? AFX_IDS_IDLEMESSAGE : ids[index];
    if (!TryLoadResourceString(id, &text) && ids[index] != ID_SEPARATOR) {
      return false;
    }
    texts.push_back(text);
  }
  for (QLabel* pane : m_panes) {
    m_pBar->removeWidget(pane);
    delete pane;
  }
  m_panes.clear();
  m_ids.assign(ids, ids + count);
  for (int index = 0; index < count; ++index) {
    auto* pane = new QLabel(texts[static_cast<std::size_t>(index)], m_pBar);
    // The label's text is blanked while an indicator is off, so its full string is kept in this
    // property.
    pane->setProperty("paneString", texts[static_cast<std::size_t>(index)]);
    if (ids[index] == ID_SEPARATOR) {
      // The stretch of 1 gives this pane the spare width. Qt hides normal widgets while a
      // temporary message shows, whereas the permanent widgets below stay visible.
      m_pBar->addWidget(pane, 1);
    } else {
      pane->setFrameShape(QFrame::Panel);
      pane->setFrameShadow(QFrame::Sunken);
      pane->setAlignment(Qt::AlignCenter);
      // Fixed while the text is present, so the pane does not shrink when its indicator goes off.
      pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(pane->text()) + 12);
      m_pBar->addPermanentWidget(pane);
    }
    m_panes.push_back(pane);
  }
  // Blanks the indicators that are off at once, without waiting for the next update; the frame
  // argument is not used.
  OnUpdateCmdUI(nullptr);
  return true;
}

UINT CStatusBar::GetItemID(int index) const {
  return index >= 0 && index < GetCount() ? m_ids[static_cast<std::size_t>(index)] : ID_SEPARATOR;
}

int CStatusBar::CommandToIndex(UINT id) const {
  for (int index = 0; index < GetCount(); ++index) {
    if (m_ids[static_cast<std::size_t>(index)] == id) {
      return index;
    }
  }
  return -1;
}

QString CStatusBar::GetPaneText(int index) const {
  if (index < 0 || index >= GetCount()) {
    return QString();
  }
  // A temporary message covers this pane, so the message is what the user sees, not the label's
  // own text.
  if (m_ids[static_cast<std::size_t>(index)] == ID_SEPARATOR && !m_pBar->currentMessage().isEmpty()) {
    return m_pBar->currentMessage();
  }
  return m_panes[static_cast<std::size_t>(index)]->text();
}

QString CStatusBar::GetPaneString(int index) const {
  return index >= 0 && index < GetCount() ? m_panes[static_cast<std::size_t>(index)]->property("paneString").toString()
                                          : QString();
}

QWidget* CStatusBar::GetBarWidget() const { return m_pBar; }

void CStatusBar::OnUpdateCmdUI(CFrameWnd*) {
  for (std::size_t index = 0; index < m_ids.size(); ++index) {
    if (m_ids[index] != ID_SEPARATOR) {
      const bool on = KeyLockWatcher::Instance().IsOn(m_ids[index]);
      m_panes[index]->setText(on ? m_panes[index]->property("paneString").toString() : QString());
    }
  }
}
