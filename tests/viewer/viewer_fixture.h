// A viewer started as the program starts it, with its settings in a temporary
// folder and every message box captured instead of shown.
#pragma once

#include "main_frame.h"
#include "zeltran_app.h"

#include "framework/message_box.h"
#include "image/raster.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <ostream>
#include <vector>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

class QAction;
class QMenu;
class CMDIChildWnd;
class CZELTRANDoc;
class CZELTRANView;

// tests/data/<relative>
QString TestDataPath(const QString& relative);

// A raster of `width` x `height` pixels at `bpp` bits (1, 4, 8 or 24) whose pixels
// all differ from their neighbours, so that a misplaced pixel shows; indexed
// rasters use every palette entry. Resolution `dpi` both ways.
pelorin::imaging::Raster PatternRaster(std::int32_t width, std::int32_t height, int bpp, double dpi = 96);

struct CapturedMessage {
  QString text;
  UINT type;
};

class ViewerTest : public ::testing::Test {
 protected:
  ViewerTest();
  ~ViewerTest() override;

  // Starts a viewer with `arguments` (after the program name); false when its
  // start-up failed. A viewer already running is ended first.
  bool Start(const QStringList& arguments = {});
  // Ends the viewer as at exit (documents closed, windows gone).
  void Stop();

  CZELTRANApp& App() { return *m_app; }
  CMainFrame& Frame();
  // Shows the main frame and makes it the active window, so that keys reach it.
  void ActivateFrame();
  // Lets deferred window deletions happen.
  static void Flush();

  std::vector<CMDIChildWnd*> Children();
  QStringList ChildTitles();
  QString ActiveChildTitle();

  // The popup with `title` in the menu bar shown, or null.
  QMenu* Popup(const QString& title);
  // The item of `popup` whose text is `text` (after the popup was prepared), or null.
  QAction* Item(QMenu* popup, const QString& text);
  // The enabled states of the toolbar's buttons after an idle update, by command.
  std::vector<UINT> EnabledToolbarButtons();

  // Writes a small picture into the temporary folder and returns its path.
  QString MakeImageFile(const QString& name);
  // Writes `raster` into the temporary folder in the format of `name`'s extension
  // and returns its path.
  QString WriteImageFile(const QString& name, const pelorin::imaging::Raster& raster);

  // The document and the view of the active document window, or null.
  CZELTRANDoc* ActiveDocument();
  CZELTRANView* ActiveView();

  QTemporaryDir m_dir;
  std::vector<CapturedMessage> m_messages;
  ScopedMessageBoxPresenter m_capture;

 private:
  std::unique_ptr<CZELTRANApp> m_app;
};
