/*
 * Turns a Windows metafile into a 24-bit raster by playing its drawing records onto a Qt image.
 * RenderMetafile tells the format from the leading bytes and hands over to RenderEmf or RenderWmf,
 * which read the header, settle the picture frame and derive the image geometry from it. Both end
 * in Render, which differs between the formats only by the two callbacks it gets: one prepares the
 * device context, the other plays the records. A plain metafile that states no size is played
 * twice, first onto a canvas that only measures.
 */
#include "image/qt/metafile_codec.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <functional>
#include <optional>
#include <string>

#include "image/qt/internal/device_context.h"
#include "image/qt/internal/emf_player.h"
#include "image/qt/internal/gdi_commands.h"
#include "image/qt/internal/metafile_canvas.h"
#include "image/qt/internal/render_geometry.h"
#include "image/qt/internal/wmf_player.h"
#include "image/qt/internal/work_budget.h"
#include "image/codecs/internal/decode_failure.h"
#include "image/metafile_registration.h"

namespace pelorin::imaging {
namespace {

using metafile::DeviceContext;
using metafile::GdiCommands;
using metafile::MetafileCanvas;
using metafile::RenderGeometry;
using metafile::WorkBudget;

// A picture may be painted over this many times in full before the player gives up.
constexpr std::int64_t kBudgetPerPixel = 256;
// Keeps tiny pictures playable: a 1 x 1 image gets 256 + 16777216 units, where the per-pixel share
// alone would be used up by a few records.
constexpr std::int64_t kBudgetBase = std::int64_t{1} << 24;

// The nominal picture of the measuring pass of a plain metafile: large enough that no
// font or pen is clamped, while the measuring canvas allocates nothing.
constexpr int kMeasureSide = 65535;
// Fixed rather than derived from the area, since the nominal square of 65535 pixels a side would
// allow about 1.1e12 units.
constexpr std::int64_t kMeasureBudget = std::int64_t{1} << 26;

// Plays a metafile's records onto a prepared context.
using Player = std::function<std::string(DeviceContext&, GdiCommands&)>;

DecodeResult Failure(std::string error) { return {{}, std::move(error)}; }

// Expects 32-bit pixels, because each scan line is read as QRgb; Render creates the image as
// Format_RGB32. The raster takes its bytes in the order blue, green, red.
Raster RasterFromImage(const QImage& image, const RenderGeometry& geometry) {
  Raster raster;
  raster.width = image.width();
  raster.height = image.height();
  raster.bpp = 24;
  // The picture is drawn at this resolution, so it is known as surely as a file's tag.
  raster.xdpi = geometry.dpi;
  raster.ydpi = geometry.verticalDpi;
  raster.xdpiFromFile = raster.ydpiFromFile = true;
  // Zeroing first leaves any bytes of a row beyond 3 * width at 0, as the loop writes only the
  // pixels.
  raster.pixels.assign(static_cast<std::size_t>(raster.stride() * raster.height), 0);
  for (int y = 0; y < image.height(); ++y) {
    const auto* src = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    std::uint8_t* dst = raster.row(y);
    for (int x = 0; x < image.width(); ++x) {
      dst[3 * x] = static_cast<std::uint8_t>(qBlue(src[x]));
      dst[3 * x + 1] = static_cast<std::uint8_t>(qGreen(src[x]));
      dst[3 * x + 2] = static_cast<std::uint8_t>(qRed(src[x]));
    }
  }
  return raster;
}

// Plays the records once onto a white picture of `geometry`.
DecodeResult Render(const RenderGeometry& geometry, QSizeF deviceUnitsPerMm, std::size_t objectCapacity,
                    const std::function<void(DeviceContext&)>& prepare, const Player& play) {
  QImage image(geometry.imageSize, QImage::Format_RGB32);
  // QImage reports a failed allocation by being null, not by throwing.
  if (image.isNull()) return Failure("Not enough memory to render the metafile");
  image.fill(Qt::white);
  // The product is formed in 64 bits. A 1000 x 500 picture has 500000 pixels and so a budget of
  // 128000000 + 16777216 units.
  const std::int64_t area = std::int64_t{geometry.imageSize.width()} * geometry.imageSize.height();
  WorkBudget budget(kBudgetPerPixel * area + kBudgetBase);
  DeviceContext dc(geometry.deviceToImage, deviceUnitsPerMm, geometry.imageSize, objectCapacity, budget);
  prepare(dc);
  std::string error;
  {
    // The inner scope destroys the canvas, and with it the painter it owns, before the image is
    // read. The default font height is 16 pixels at 96 dpi and grows with the vertical resolution,
    // so 192 dpi gives 32.
    MetafileCanvas canvas(dc, &image, 16.0 * geometry.verticalDpi / 96.0);
    GdiCommands commands(dc, canvas);
    error = play(dc, commands);
  }
  // An error discards the whole picture, including what was drawn before it.
  if (!error.empty()) return Failure(std::move(error));
  return {RasterFromImage(image, geometry), {}};
}

DecodeResult RenderEmf(std::span<const std::uint8_t> bytes, int maxSide, QSizeF dpi) {
  std::string error;
  const std::optional<metafile::EmfHeader> header = metafile::ReadEmfHeader(bytes, error);
  if (!header) return Failure(std::move(error));
  const QSizeF perMm = header->deviceUnitsPerMm;
  // The header counts units per millimetre, the geometry wants them per inch: 4 per mm become
  // 101.6.
  const std::optional<RenderGeometry> geometry = metafile::GeometryForFrame(
      metafile::EmfPictureInDeviceUnits(*header), QSizeF(perMm.width() * 25.4, perMm.height() * 25.4), maxSide, dpi);
  if (!geometry) return Failure("Enhanced metafile gives an empty picture frame");
  return Render(*geometry, perMm, header->handleCount, [](DeviceContext&) {},
                [&](DeviceContext& dc, GdiCommands& commands) { return metafile::PlayEmf(bytes, dc, commands); });
}

// The bounds, in pixels of logical units, of what a plain metafile without a window
// draws; none when it draws nothing or its records are broken.
std::optional<QRectF> MeasureWmf(std::span<const std::uint8_t> bytes, const metafile::WmfHeader& header,
                                 std::string& error) {
  // The identity transform makes one logical unit one pixel, so the bounds the canvas collects can
  // serve directly as a logical frame.
  WorkBudget budget(kMeasureBudget);
  DeviceContext dc(QTransform(), QSizeF(96 / 25.4, 96 / 25.4), QSize(kMeasureSide, kMeasureSide), header.objectCount,
                   budget);
  MetafileCanvas canvas(dc, nullptr, 16.0);
  GdiCommands commands(dc, canvas);
  error = metafile::PlayWmf(bytes, header, dc, commands);
  if (!error.empty()) return std::nullopt;
  const QRectF bounds = canvas.bounds();
  if (bounds.width() <= 0 || bounds.height() <= 0) {
    error = "Metafile gives no size and draws nothing";
    return std::nullopt;
  }
  return bounds;
}

DecodeResult RenderWmf(std::span<const std::uint8_t> bytes, int maxSide, QSizeF dpi) {
  std::string error;
  const std::optional<metafile::WmfHeader> header = metafile::ReadWmfHeader(bytes, error);
  if (!header) return Failure(std::move(error));
  std::optional<QRectF> frame = header->placeableBounds;
  double unitsPerInch = header->unitsPerInch;
  // Sources of the frame in falling order of preference: placeable header, window set by the
  // records, measured bounds. The last two carry no physical scale, so 96 units count as an inch:
  // a window 960 units wide becomes 10 inches.
  if (!frame) {
    unitsPerInch = 96;
    frame = metafile::FindWmfWindow(bytes, *header);
    // Only this step fills in the error, so the failure below reports why measuring gave nothing.
    if (!frame) frame = MeasureWmf(bytes, *header, error);
    if (!frame) return Failure(std::move(error));
  }
  const std::optional<RenderGeometry> geometry =
      metafile::GeometryForFrame(*frame, QSizeF(unitsPerInch, unitsPerInch), maxSide, dpi);
  if (!geometry) return Failure("Metafile gives an empty picture frame");
  const double perMm = unitsPerInch / 25.4;
  // The context is given the frame as its window before the first record plays. The lambdas may
  // capture locals by reference because Render calls them before it returns.
  return Render(
      *geometry, QSizeF(perMm, perMm), header->objectCount,
      [&](DeviceContext& dc) { metafile::PrepareWmfContext(dc, *frame); },
      [&](DeviceContext& dc, GdiCommands& commands) { return metafile::PlayWmf(bytes, *header, dc, commands); });
}

}  // namespace

bool IsPlaceableWmf(std::span<const std::uint8_t> bytes) { return metafile::StartsLikePlaceableWmf(bytes); }

bool IsPlainWmf(std::span<const std::uint8_t> bytes) { return metafile::StartsLikePlainWmf(bytes); }

bool IsEmf(std::span<const std::uint8_t> bytes) { return metafile::StartsLikeEmf(bytes); }

bool IsMetafile(std::span<const std::uint8_t> bytes) {
  return IsPlaceableWmf(bytes) || IsPlainWmf(bytes) || IsEmf(bytes);
}

void RegisterMetafileCodec() { RegisterMetafileDecoder(DecodeMetafile, IsMetafile); }

// The options have no influence; size is bounded by kMetafileMaxSide alone.
DecodeResult DecodeMetafile(std::span<const std::uint8_t> bytes, const DecodeOptions& /*options*/) {
  return RunDecoder("Windows metafile", [&] { return RenderMetafile(bytes, kMetafileMaxSide); });
}

DecodeResult RenderMetafile(std::span<const std::uint8_t> bytes, int maxSide, double dpiAcross, double dpiDown) {
  // The cast yields null both without an application object and with a plain QCoreApplication,
  // which lacks the font support that drawing text needs.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
    return Failure("Rendering a metafile needs the Qt GUI application");
  const QSizeF dpi(dpiAcross, dpiDown);
  if (IsEmf(bytes)) return RenderEmf(bytes, maxSide, dpi);
  if (IsPlaceableWmf(bytes) || IsPlainWmf(bytes)) return RenderWmf(bytes, maxSide, dpi);
  return Failure("File is not a Windows metafile or enhanced metafile");
}

}  // namespace pelorin::imaging
