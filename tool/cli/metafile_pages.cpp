#include "cli/metafile_pages.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QtGlobal>

#include "image/metafile_registration.h"
#include "image/qt/metafile_codec.h"
#include "options/option_table.h"

namespace pelorin::cli {

// The tool is a front end over the batch library, whose names it uses as its own.
using namespace pelorin::batch;
namespace {

// Longer side of a rendered page: a page of A4 at 850 dots per inch; a larger picture
// is rendered smaller, with its resolution lowered to match.
constexpr int kMaxRenderedSide = 10000;

Resolution renderDpi{options::kMetafileDpi, options::kMetafileDpi};

// Qt's notes about its environment (no XDG_RUNTIME_DIR, say) are no business of the
// tool's user; a metafile that cannot be drawn is reported through its decoder.
void IgnoreQtMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

void StartGuiApplicationOnce() {
  qInstallMessageHandler(IgnoreQtMessages);
  static int argc = 1;
  static char name[] = "pelorin";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
  static QGuiApplication application(argc, argv);
}

imaging::DecodeResult DecodeMetafileAtDpi(std::span<const std::uint8_t> bytes, const imaging::DecodeOptions&) {
  StartGuiApplicationOnce();
  return imaging::RenderMetafile(bytes, kMaxRenderedSide, renderDpi.x, renderDpi.y);
}

}  // namespace

void EnableMetafiles(Resolution dpi) {
  renderDpi = dpi;
  imaging::RegisterMetafileDecoder(DecodeMetafileAtDpi, imaging::IsMetafile);
}

}  // namespace pelorin::cli
