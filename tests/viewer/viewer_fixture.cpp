/*
 * Starts, drives and ends a real viewer inside a test, and makes the image files it opens. Start
 * replaces the application held in m_app, and Stop ends it and then flushes the deferred window
 * deletions. The helpers that look at windows, menus, documents or the toolbar go through Frame,
 * which dereferences m_app, so they need a Start before them. Messages are answered by the capture
 * set up in the constructor and collected in m_messages.
 */
#include "viewer_fixture.h"

#include "zeltran_doc.h"
#include "zeltran_view.h"

#include "framework/mdi_child_wnd.h"
#include "image/cx_image.h"
#include "image/raster_access.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTest>

QString TestDataPath(const QString& relative) {
  return QStringLiteral(PELORIN_TEST_DATA_DIR "/") + relative;
}

pelorin::imaging::Raster PatternRaster(std::int32_t width, std::int32_t height, int bpp, double dpi) {
  using namespace pelorin::imaging;
  Raster raster;
  raster.width = width;
  raster.height = height;
  raster.bpp = bpp;
  raster.xdpi = dpi;
  raster.ydpi = dpi;
  // The stride follows from the width and depth, so those fields have to be set before the buffer
  // is sized.
  raster.pixels.assign(static_cast<std::size_t>(raster.stride() * height), 0);
  if (bpp <= 8) {
    const int entries = 1 << bpp;
    for (int i = 0; i < entries; ++i) {
      // Spreads the entries evenly over 0 to 255. At 4 bits, entry 5 gets level 5 * 255 / 15 = 85
      // and the colour 85, 170, 249. A depth of 0 would divide by zero here.
      const int level = i * 255 / (entries - 1);
      raster.palette.push_back({static_cast<std::uint8_t>(level), static_cast<std::uint8_t>(255 - level),
                                static_cast<std::uint8_t>(i * 101 % 256), 0});
    }
    // A step in x changes the index by 1 and a step in y by 3. Neither is a multiple of 2, 16 or
    // 256, so pixels side by side or one above the other differ at each indexed depth.
    for (std::int32_t y = 0; y < height; ++y)
      for (std::int32_t x = 0; x < width; ++x)
        SetPixelIndex(raster, x, y, static_cast<std::uint8_t>((x + 3 * y) % entries));
  } else {
    // The casts wrap at 256: x = 20, y = 0 gives 260, stored as 4. A step in x still moves the
    // first channel by 13, and a step in y the second by 29.
    for (std::int32_t y = 0; y < height; ++y)
      for (std::int32_t x = 0; x < width; ++x)
        SetPixelColour(raster, x, y, static_cast<std::uint8_t>(x * 13 + y), static_cast<std::uint8_t>(y * 29 + 5),
                       static_cast<std::uint8_t>((x ^ y) * 7));
  }
  return raster;
}

// Answering IDOK at once keeps a test from waiting on a modal box. The lambda writes to
// m_messages, which is declared before m_capture and therefore already exists.
ViewerTest::ViewerTest()
    : m_capture([this](const QString& text, UINT type) {
        m_messages.push_back({text, type});
        return IDOK;
      }) {
  // The path applies to QSettings objects created later, so it is set before a viewer can exist.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.filePath(QStringLiteral("settings")));
}

// Stopping in the destructor body means the capture and the temporary folder are still there while
// the viewer shuts down.
ViewerTest::~ViewerTest() { Stop(); }

bool ViewerTest::Start(const QStringList& arguments) {
  Stop();
  m_app = std::make_unique<CZELTRANApp>();
  m_app->SetCommandLine(arguments);
  // After a failed start the application object stays in m_app, and the next Stop still calls
  // ExitInstance on it.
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
  // ASSERT needs a function that returns void, and a failure returns from this helper, not from
  // the calling test.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
}

// Qt holds back deleteLater deletions until control returns to an event loop, which a test may not
// do, so they are delivered here by hand. Null means for objects of this thread in general.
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
    // The text is compared as stored, so a mnemonic's ampersand belongs in the title, as in
    // "&File".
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
  // Enabled states are refreshed at idle time; without this call they could be those from before
  // the last command.
  m_app->OnIdle(0);
  std::vector<UINT> enabled;
  // Walking by position gives the commands in toolbar order, which the tests compare exactly.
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
  // The format is fixed as PNG, whatever extension the name has.
  image.save(path, "PNG");
  return path;
}

QString ViewerTest::WriteImageFile(const QString& name, const pelorin::imaging::Raster& raster) {
  const QString path = m_dir.filePath(name);
  pelorin::imaging::CxImage image(raster);
  // EXPECT rather than ASSERT, since this function returns a value; the path is returned even when
  // saving failed.
  EXPECT_TRUE(image.Save(QFile::encodeName(path).toStdString())) << image.GetLastError();
  return path;
}

CZELTRANDoc* ViewerTest::ActiveDocument() {
  CMDIChildWnd* active = Frame().MDIGetActive();
  // The cast is unchecked and relies on the viewer's document windows holding this one document
  // type.
  return active != nullptr ? static_cast<CZELTRANDoc*>(active->GetActiveDocument()) : nullptr;
}

CZELTRANView* ViewerTest::ActiveView() {
  CMDIChildWnd* active = Frame().MDIGetActive();
  return active != nullptr ? static_cast<CZELTRANView*>(active->GetActiveView()) : nullptr;
}
