// CxImage: one raster image as the viewer and the command-line tool handle it. It loads
// image files by format code (format_codes.h) with recognition from the content as the
// fallback, converts to and from packed DIBs in global memory handles for the engine,
// reduces colour images to 1 bit per pixel, and saves to a file by its extension.
// Drawing onto a window or printer lives apart from this core.
//
// An image is empty (not valid) until a load, a copy or a DIB fills it; every operation
// is safe on an empty image. Operations that can fail return false and leave a text
// for GetLastError(); nothing throws.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "image/raster.h"
#include "win32/global_memory.h"

namespace pelorin::imaging {

class CxImage {
 public:
  // An empty image. The format code is accepted for the familiar CxImage(0) and unused.
  explicit CxImage(std::uint32_t formatCode = 0);

  // Loads the file at `path`. The decoder of `formatCode` is tried first; when it fails,
  // or the code is 0 (or has no decoder), the format is recognised from the content and
  // that decoder tried. When nothing loads, the image stays empty and GetLastError() is
  // the text of the first attempt: that of the code's decoder, else that of the
  // recognised format's decoder, else a text saying the format is not recognised.
  // `pageIndex` picks a page of a multi-page TIFF (0 is the first); for other formats
  // only page 0 exists. A page whose data breaks off after part of it was decoded fails
  // like any other, unless `incomplete` is kKeep: then the part is loaded and the
  // decoder's message is GetWarning().
  enum class IncompleteData { kRefuse, kKeep };
  CxImage(const std::string& path, std::uint32_t formatCode, int pageIndex = 0,
          IncompleteData incomplete = IncompleteData::kRefuse);

  // Wraps a raster that satisfies the layout of raster.h.
  explicit CxImage(Raster image);

  // True when the image holds pixels.
  bool IsValid() const { return !raster_.empty(); }
  // The text of the last failure (load, DIB, save or conversion); empty when none.
  const std::string& GetLastError() const { return lastError_; }
  // The kind of that failure; kNone when there is none.
  ImageError GetLastErrorKind() const { return FailureKind(lastError_, lastErrorKind_); }
  // Why the loaded page is incomplete (see IncompleteData::kKeep); empty when it is whole.
  const std::string& GetWarning() const { return warning_; }

  // Bits per pixel: 1, 4, 8 or 24; 0 for an empty image.
  int GetBpp() const { return IsValid() ? raster_.bpp : 0; }
  // Size in pixels; 0 for an empty image.
  std::uint32_t GetWidth() const { return IsValid() ? static_cast<std::uint32_t>(raster_.width) : 0; }
  std::uint32_t GetHeight() const { return IsValid() ? static_cast<std::uint32_t>(raster_.height) : 0; }
  // Resolution in dots per inch, rounded to a whole number (halves up); never 0: 96 when
  // the image has none.
  long GetXDPI() const;
  long GetYDPI() const;

  // Number of pages of the file the image was loaded from (1 for single-image formats
  // and for images that did not come from a file; 0 when empty), and the page held.
  int GetPageCount() const { return IsValid() ? pageCount_ : 0; }
  int GetPageIndex() const { return pageIndex_; }

  // Makes this image a copy of `source`: size, depth, palette, resolution, transparency,
  // pixels (zeros when `copyPixels` is false) and alpha (left out when `copyAlpha` is
  // false). There is no selection to copy; `copySelection` is accepted and unused.
  // Returns IsValid(); on a memory shortage the image is empty and false is returned.
  bool Copy(const CxImage& source, bool copyPixels = true, bool copySelection = true, bool copyAlpha = true);

  // Converts the image in place to 1 bit per pixel with the palette {black, white}, or
  // the first two entries of `palette` when one is given: each pixel takes the entry at
  // the smaller squared distance in red, green and blue, entry 0 on a tie. Width,
  // height, resolution and alpha are kept. Only `bpp` 1 without error diffusion is
  // supported; `importantColours` does not apply to a two-entry result and is unused.
  // Returns false (image unchanged) for an empty image, another depth, error diffusion
  // or a memory shortage.
  bool DecreaseBpp(int bpp, bool errorDiffusion, const RgbQuad* palette = nullptr, int importantColours = 0);

  // A new global memory handle (GMEM_MOVEABLE) holding the image as a packed DIB, laid
  // out as WritePackedDib (dib_codec.h) describes: for 1 bit, biClrUsed 2 and the rows at
  // offset 48. The caller owns the handle. Returns null for an empty image or when the
  // memory cannot be allocated.
  HGLOBAL CopyToHandle() const;

  // Replaces the image by a copy of the packed DIB in `handle` (size, depth, palette,
  // pixels; resolution from the pixels-per-metre fields x 0.0254 rounded halves up, 96
  // where a field is 0). The handle stays the caller's, locked and unlocked once. With
  // no handle, an empty one or a DIB that cannot be read it returns false and leaves the
  // image empty.
  bool CreateFromHANDLE(HGLOBAL handle);

  // The palette index shown as transparent, or -1 when there is none.
  long GetTransIndex() const { return IsValid() ? raster_.transparentIndex : -1; }
  // Replaces palette entry `index`; no effect on 24-bit images or for an index past the
  // palette.
  void SetPaletteColor(std::uint8_t index, RgbQuad colour);
  // Sets the colour shown as transparent, which is also the colour AlphaStrip blends over.
  void SetTransColor(RgbQuad colour);
  // Removes the alpha channel, blending each pixel over the transparent colour (white
  // when none is set). An indexed image with partial transparency becomes 24-bit. On a
  // memory shortage it returns with the image unchanged and a text for GetLastError().
  void AlphaStrip();

  // Writes the image to `path` in the format its extension names, compared without case,
  // among the formats of image_formats.h that have an encoder (the portable anymap
  // extensions all write the portable format that fits the pixels). The file is replaced
  // only once it has been completely written (safe_file_writer.h). Returns false and a
  // text for GetLastError() when the extension names no such format, the image is empty,
  // the encoder refuses it or the file cannot be written.
  bool Save(const std::string& path);

  // The pixels, palette, alpha, transparency and resolution.
  const Raster& GetRaster() const { return raster_; }
  // Hands the raster over without copying it and leaves the image empty.
  Raster TakeRaster() { return std::exchange(raster_, Raster{}); }

 private:
  void Load(const std::string& path, std::uint32_t formatCode, int pageIndex, IncompleteData incomplete);
  // Records a failure; every failure goes through here or through ShortOfMemory().
  void SetLastError(ImageError kind, std::string text);
  void ShortOfMemory();

  Raster raster_;
  std::string lastError_;
  ImageError lastErrorKind_ = ImageError::kNone;
  std::string warning_;
  int pageCount_ = 1;
  int pageIndex_ = 0;
};

}  // namespace pelorin::imaging
