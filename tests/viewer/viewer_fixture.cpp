#include "viewer_fixture.h"

#include "framework/mdi_child_wnd.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTest>

ViewerTest::ViewerTest()
    : m_capture([this](const QString& text, UINT type) {
        m_messages.push_back({text, type});
        return IDOK;
      }) {
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.filePath(QStringLiteral("settings")));
}

ViewerTest::~ViewerTest() { Stop(); }

bool ViewerTest::Start(const QStringList& arguments) {
  Stop();
  m_app = std::make_unique<CZELTRANApp>();
  m_app->SetCommandLine(arguments);
  return m_app->InitInstance();
}

void ViewerTest::Stop() {
  if (m_app) {
    m_app->ExitInstance();
    m_app.reset();
  }
  Flush();
}

CMainFrame& ViewerTest::Frame() { return *static_cast<CMainFrame*>(m_app->GetMainFrame()); }

void ViewerTest::ActivateFrame() {
  Frame().show();
  QApplication::setActiveWindow(&Frame());
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
}

void ViewerTest::Flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

std::vector<CMDIChildWnd*> ViewerTest::Children() { return Frame().GetChildFrames(); }

QStringList ViewerTest::ChildTitles() {
  QStringList titles;
  for (CMDIChildWnd* child : Children()) {
    titles << child->windowTitle();
  }
  return titles;
}

QString ViewerTest::ActiveChildTitle() {
  CMDIChildWnd* active = Frame().MDIGetActive();
  return active != nullptr ? active->windowTitle() : QString();
}

QMenu* ViewerTest::Popup(const QString& title) {
  for (QAction* action : Frame().menuBar()->actions()) {
    if (action->menu() != nullptr && action->text() == title) {
      return action->menu();
    }
  }
  return nullptr;
}

QAction* ViewerTest::Item(QMenu* popup, const QString& text) {
  for (QAction* action : popup->actions()) {
    if (action->text() == text) {
      return action;
    }
  }
  return nullptr;
}

std::vector<UINT> ViewerTest::EnabledToolbarButtons() {
  m_app->OnIdle(0);
  std::vector<UINT> enabled;
  for (int index = 0; index < Frame().m_wndToolBar.GetCount(); ++index) {
    const UINT command = Frame().m_wndToolBar.GetItemID(index);
    if (command != ID_SEPARATOR && Frame().m_wndToolBar.GetButton(command)->isEnabled()) {
      enabled.push_back(command);
    }
  }
  return enabled;
}

QString ViewerTest::MakeImageFile(const QString& name) {
  QImage image(40, 30, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  const QString path = m_dir.filePath(name);
  image.save(path, "PNG");
  return path;
}
