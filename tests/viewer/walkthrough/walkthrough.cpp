// A user's walk through the viewer on a real display (run it under Xvfb with
// scripts/viewer-walkthrough.sh): open a page, Decrease Color Depth, Remove Rake and
// Save As PNG, each command chosen from its menu, with a screenshot of the screen
// after each step. Then the saved file is checked against what the engine itself
// makes of the "Mono Image", which is also written out for other tools to compare.
// Given a small picture as well, it opens that through File Open and enlarges its
// window to show the background around it. Any further files (metafiles, say) are
// opened through File Open too and their windows tiled beside each other.
//
//   viewer_walkthrough PAGE OUTDIR [SMALL-PICTURE [FILE...]]
//
// Writes OUTDIR/1-opened.png .. 4-saved.png (5-background.png, 6-tiled.png),
// OUTDIR/cleaned.png
// (saved by the viewer) and OUTDIR/engine.pbm (the engine's own result); exits 0 when
// the two agree.
#include "main_frame.h"
#include "zeltran_app.h"
#include "zeltran_doc.h"

#include "framework/command_ids.h"
#include "framework/doc_template.h"
#include "framework/file_dialog.h"
#include "framework/frame_menus.h"
#include "framework/mdi_child_wnd.h"
#include "framework/view.h"
#include "image/cx_image.h"
#include "image/raster_access.h"
#include "pelorin.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <cstdio>

using pelorin::imaging::CxImage;

namespace {

QString outputDir;

void Settle() {
  for (int i = 0; i < 10; ++i) {
    QApplication::processEvents();
    QTest::qWait(50);
  }
}

void Screenshot(CMainFrame& frame, const QString& name) {
  Settle();
  QPixmap shot = frame.screen()->grabWindow(0);
  if (shot.isNull()) {
    shot = frame.grab();
  }
  shot.save(QDir(outputDir).filePath(name));
  std::printf("screenshot %s: %s\n", qPrintable(name), qPrintable(frame.MDIGetActive() != nullptr
                                                                     ? frame.MDIGetActive()->windowTitle()
                                                                     : QString()));
}

// Chooses `item` from the menu bar's popup `popup`, as a click on it would.
bool ChooseMenuItem(CMainFrame& frame, const QString& popup, const QString& item) {
  for (QAction* top : frame.menuBar()->actions()) {
    if (top->menu() == nullptr || top->text() != popup) continue;
    frame.GetMenus()->PreparePopup(top->menu());
    for (QAction* action : top->menu()->actions()) {
      if (action->text() == item && action->isEnabled()) {
        action->trigger();
        return true;
      }
    }
  }
  std::printf("menu item %s > %s is not there or not enabled\n", qPrintable(popup), qPrintable(item));
  return false;
}

CZELTRANDoc* DocumentTitled(CZELTRANApp& app, const QString& title) {
  for (CDocument* document : app.m_pDocTemplate->GetDocuments()) {
    if (document->GetTitle() == title) return static_cast<CZELTRANDoc*>(document);
  }
  return nullptr;
}

// What the engine returns for `image`, or an empty image.
CxImage EngineResult(const CxImage& image) {
  CxImage result(0);
  HGLOBAL input = image.CopyToHandle();
  EngineContext* context = PL_Init();
  PL_Run(context, input, nullptr);
  HGLOBAL output = PL_GetRemoveRakeImage(context);
  result.CreateFromHANDLE(output);
  PL_DestroyRemoveRakeImage(output);
  PL_Done(context);
  GlobalFree(input);
  return result;
}

long DifferentPixels(const CxImage& a, const CxImage& b) {
  if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return -1;
  long different = 0;
  for (std::int32_t y = 0; y < static_cast<std::int32_t>(a.GetHeight()); ++y)
    for (std::int32_t x = 0; x < static_cast<std::int32_t>(a.GetWidth()); ++x)
      different += PixelColour(a.GetRaster(), x, y) == PixelColour(b.GetRaster(), x, y) ? 0 : 1;
  return different;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: viewer_walkthrough PAGE OUTDIR [SMALL-PICTURE [FILE...]]\n");
    return 2;
  }
  QApplication application(argc, argv);
  const QString page = QString::fromLocal8Bit(argv[1]);
  outputDir = QString::fromLocal8Bit(argv[2]);
  QDir().mkpath(outputDir);

  CZELTRANApp app;
  app.SetCommandLine({page});
  if (!app.InitInstance()) {
    std::fprintf(stderr, "the viewer did not open %s\n", argv[1]);
    return 1;
  }
  auto& frame = *static_cast<CMainFrame*>(app.GetMainFrame());
  frame.setGeometry(0, 0, 1400, 1000);
  frame.show();
  Screenshot(frame, QStringLiteral("1-opened.png"));

  bool ok = ChooseMenuItem(frame, QStringLiteral("Color"), QStringLiteral("Decrease Color Depth"));
  Screenshot(frame, QStringLiteral("2-mono.png"));
  ok = ok && ChooseMenuItem(frame, QStringLiteral("Remove Rake"), QStringLiteral("Remove Rake"));
  Screenshot(frame, QStringLiteral("3-remove-rake.png"));

  const QString saved = QDir(outputDir).filePath(QStringLiteral("cleaned.png"));
  QFile::remove(saved);
  {
    ScopedFileDialogPresenter dialog([&](const OPENFILENAME&, FileDialogKind) { return saved; });
    ok = ok && ChooseMenuItem(frame, QStringLiteral("&File"), QStringLiteral("Save &As..."));
  }
  Screenshot(frame, QStringLiteral("4-saved.png"));

  if (argc >= 4) {
    const QString picture = QString::fromLocal8Bit(argv[3]);
    ScopedFileDialogPresenter dialog([&](const OPENFILENAME&, FileDialogKind) { return picture; });
    ok = ok && ChooseMenuItem(frame, QStringLiteral("&File"), QStringLiteral("&Open...\tCtrl+O"));
    if (CMDIChildWnd* child = frame.MDIGetActive(); child != nullptr) {
      child->SetWindowPos(nullptr, 0, 0, 260, 200, SWP_NOZORDER | SWP_NOMOVE);
    }
    Screenshot(frame, QStringLiteral("5-background.png"));
  }

  if (argc >= 5) {
    for (const CDocument* document : app.m_pDocTemplate->GetDocuments()) {
      for (CView* view : document->GetViews()) view->GetParentFrame()->ShowWindow(SW_MINIMIZE);
    }
    for (int k = 4; k < argc; ++k) {
      const QString file = QString::fromLocal8Bit(argv[k]);
      ScopedFileDialogPresenter dialog([&](const OPENFILENAME&, FileDialogKind) { return file; });
      ok = ChooseMenuItem(frame, QStringLiteral("&File"), QStringLiteral("&Open...\tCtrl+O")) && ok;
    }
    ok = ChooseMenuItem(frame, QStringLiteral("&Window"), QStringLiteral("&Tile")) && ok;
    Screenshot(frame, QStringLiteral("6-tiled.png"));
  }

  CZELTRANDoc* mono = DocumentTitled(app, QStringLiteral("Mono Image"));
  if (!ok || mono == nullptr || mono->m_pImage == nullptr) {
    std::fprintf(stderr, "the walk-through did not get as far as a Mono Image\n");
    app.ExitInstance();
    return 1;
  }
  CxImage engine = EngineResult(*mono->m_pImage);
  engine.Save(QFile::encodeName(QDir(outputDir).filePath(QStringLiteral("engine.pbm"))).toStdString());
  const CxImage reread(QFile::encodeName(saved).toStdString(), 0);
  const long different = DifferentPixels(reread, engine);
  std::printf("saved %s: %ux%u, %d bit; engine result %ux%u; pixels that differ: %ld\n", qPrintable(saved),
              reread.GetWidth(), reread.GetHeight(), reread.GetBpp(), engine.GetWidth(), engine.GetHeight(),
              different);
  app.ExitInstance();
  return reread.IsValid() && different == 0 ? 0 : 1;
}
