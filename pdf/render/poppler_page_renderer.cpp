/*
 * Draws a page of a PDF into a 24-bit raster through poppler, as a plain function handed to the
 * page renderer registry. Registration also stores the size limit that each later drawing reads.
 * The last opened document is kept between calls, so drawing several pages of one file in a row
 * loads it once.
 */
#include "pdf/render/poppler_page_renderer.h"

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-image.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "pdf/page_renderer.h"

namespace pelorin::pdf {
namespace {

int maxRenderedSide = 10000;

// poppler's complaints about a damaged file are no business of the tool's user; a
// page that cannot be drawn is reported as such.
void IgnorePopplerMessages(const std::string&, void*) {}

// The returned pointer is borrowed and dies when a call with another path replaces the document. A
// failed load leaves null behind, so the next call tries again even for the same path. A locked
// document also gives null.
const poppler::document* OpenOnce(const std::string& path) {
  // Never destroyed, as poppler's static objects may be gone first at exit.
  static std::string& openPath = *new std::string;
  static std::unique_ptr<poppler::document>& document = *new std::unique_ptr<poppler::document>;
  if (!document || openPath != path) {
    document.reset(poppler::document::load_from_file(path));
    openPath = path;
  }
  return document && !document->is_locked() ? document.get() : nullptr;
}

imaging::DecodeResult RenderWithPoppler(const std::string& path, int pageIndex, double xdpi, double ydpi) {
  imaging::DecodeResult result;
  const poppler::document* document = OpenOnce(path);
  if (document == nullptr) {
    result.error = "the PDF cannot be drawn";
    return result;
  }
  std::unique_ptr<poppler::page> page(document->create_page(pageIndex));
  if (!page) {
    result.error = "the page cannot be drawn";
    return result;
  }
  const poppler::rectf box = page->page_rect(poppler::crop_box);
  const double longest = std::max(box.width() * xdpi, box.height() * ydpi) / 72.0;
  // Both resolutions shrink by one factor, which keeps the proportions: 612 x 792 points at 1200
  // dpi would be 13200 pixels high, so with a limit of 10000 the scale is about 0.758 and the page
  // is drawn at about 909 dpi.
  const double scale = longest > maxRenderedSide ? maxRenderedSide / longest : 1.0;
  poppler::page_renderer renderer;
  renderer.set_render_hints(poppler::page_renderer::antialiasing | poppler::page_renderer::text_antialiasing);
  renderer.set_image_format(poppler::image::format_bgr24);
  const poppler::image drawn = renderer.render_page(page.get(), xdpi * scale, ydpi * scale);
  if (!drawn.is_valid() || drawn.width() <= 0 || drawn.height() <= 0) {
    result.error = "the page cannot be drawn";
    return result;
  }
  imaging::Raster& image = result.image;
  image.width = drawn.width();
  image.height = drawn.height();
  image.bpp = 24;
  // The reduced resolution is recorded, so pixels divided by dpi still give the page's real size.
  image.xdpi = xdpi * scale;
  image.ydpi = ydpi * scale;
  image.xdpiFromFile = image.ydpiFromFile = true;
  image.pixels.assign(static_cast<std::size_t>(image.stride() * image.height), 0);
  // Rows are copied singly because the two images may pad their rows differently; the raster's
  // padding stays zero.
  for (std::int32_t y = 0; y < image.height; ++y)
    std::memcpy(image.row(y), drawn.const_data() + static_cast<std::ptrdiff_t>(y) * drawn.bytes_per_row(),
                static_cast<std::size_t>(image.width) * 3);
  return result;
}

}  // namespace

void RegisterPopplerPageRenderer(int maxSide) {
  maxRenderedSide = maxSide;
  poppler::set_debug_error_function(IgnorePopplerMessages, nullptr);
  RegisterPageRenderer(RenderWithPoppler);
}

}  // namespace pelorin::pdf
