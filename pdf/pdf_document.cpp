/*
 * Opens a PDF with qpdf and turns its pages into pixels plus the layout they sit in. The
 * constructor checks the end of the file, parses it and collects the pages; what goes wrong there
 * is kept as an error text, which Page hands back as a failed page. Page first tries to decode the
 * page's single image from its own stream, and otherwise passes the file's path to the registered
 * renderer. CachedDocument keeps the last opened document, so that successive pages of one file
 * share a single parse.
 */
#include "pdf/pdf_document.h"

#include <sys/stat.h>

#include "pdf/qpdf_objects.h"
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <new>

#include "image/out_of_memory.h"
#include "pdf/image_stream.h"
#include "pdf/page_renderer.h"
#include "pdf/pdf_document_impl.h"
#include "pdf/single_image_page.h"

namespace pelorin::pdf {
namespace {

// Where readers look for the end-of-file marker: within the last kilobyte, followed by
// nothing but white space.
constexpr std::streamoff kTailBytes = 1024;

// Reads at most the last 1024 bytes; a shorter file is read whole. An empty or unreadable file
// gives false.
bool EndsWithEofMarker(const std::string& path) {
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) return false;
  const std::streamoff size = file.tellg();
  const std::streamoff start = std::max<std::streamoff>(0, size - kTailBytes);
  std::string tail(static_cast<std::size_t>(size - start), '\0');
  file.seekg(start);
  file.read(tail.data(), static_cast<std::streamsize>(tail.size()));
  // The marker must end the file: a linearized file has an earlier one that a file cut
  // short after it would still show.
  const std::size_t marker = tail.rfind("%%EOF");
  // The 5 is the length of the marker: "%%EOF\r\n" passes, while "%%EOF\n1 0 obj" does not.
  return marker != std::string::npos && tail.find_first_not_of(" \t\r\n\f", marker + 5) == std::string::npos;
}

// None for a value that is missing, is not four finite numbers, or encloses no area, so a box that
// is returned has a positive width and height to divide by or scale to.
std::optional<Box> BoxOf(QPDFObjectHandle value) {
  if (!value.isArray() || value.getArrayNItems() != 4) return std::nullopt;
  Box box{};
  for (int i = 0; i < 4; ++i) {
    QPDFObjectHandle number = value.getArrayItem(i);
    if (!number.isNumber() || !std::isfinite(number.getNumericValue())) return std::nullopt;
    box[static_cast<std::size_t>(i)] = number.getNumericValue();
  }
  // A PDF rectangle may name any two opposite corners: [612 792 0 0] becomes [0 0 612 792].
  if (box[0] > box[2]) std::swap(box[0], box[2]);
  if (box[1] > box[3]) std::swap(box[1], box[3]);
  if (box[2] - box[0] <= 0 || box[3] - box[1] <= 0) return std::nullopt;
  return box;
}

PageLayout LayoutOf(QPDFPageObjectHelper page) {
  PageLayout layout;
  QPDFObjectHandle dict = page.getObjectHandle();
  // getAttribute also finds values inherited from the page tree, as PDF allows for the media box,
  // crop box and rotation. The other entries are looked up on the page itself. Without a usable
  // media box the default of 612 x 792 stays.
  if (auto box = BoxOf(page.getAttribute("/MediaBox", false))) layout.mediaBox = *box;
  layout.cropBox = BoxOf(page.getAttribute("/CropBox", false));
  layout.bleedBox = BoxOf(dict.getKey("/BleedBox"));
  layout.trimBox = BoxOf(dict.getKey("/TrimBox"));
  layout.artBox = BoxOf(dict.getKey("/ArtBox"));
  QPDFObjectHandle rotate = page.getAttribute("/Rotate", false);
  // Brings the turn into 0 to 270 and down to a quarter: -90 becomes 270, 450 becomes 90, and 100
  // becomes 90.
  if (rotate.isInteger()) layout.rotate = ((rotate.getIntValueAsInt() % 360) + 360) % 360 / 90 * 90;
  QPDFObjectHandle unit = dict.getKey("/UserUnit");
  if (unit.isNumber() && unit.getNumericValue() > 0 && std::isfinite(unit.getNumericValue()))
    layout.userUnit = unit.getNumericValue();
  return layout;
}

std::string Described(const std::exception& failure) {
  std::string text = failure.what();
  // qpdf names the file first ("scan.pdf (offset 12): ..."); the tool names it already.
  if (const auto* qpdf = dynamic_cast<const QPDFExc*>(&failure)) text = qpdf->getMessageDetail();
  return text;
}

// The page as its one image, at the image's resolution on the page.
ReadPage PageOfImage(const PageImage& image, DecodedImage decoded, const PageLayout& layout) {
  ReadPage read;
  read.layout = layout;
  read.layout.imageMatrix = image.matrix;
  // Moves out the inner result alone; the lossy flag and the quality beside it are still valid to
  // read below.
  read.decoded = std::move(decoded.decoded);
  read.lossy = decoded.lossy;
  read.jpegQuality = decoded.jpegQuality;
  read.quarterTurns = QuarterTurnsToView(image.matrix, layout.rotate);
  imaging::Raster& pixels = read.decoded.image;
  // A failed decode has no pixels to measure; its error and the layout still go back to the
  // caller.
  if (pixels.empty()) return read;
  // The size on the page takes precedence over a resolution the decoder set: 2550 pixels across
  // 612 points (8.5 inches) are 300 dpi. If the matrix gives no usable value, the raster keeps
  // what it had.
  if (const auto resolution = ResolutionOnPage(image.matrix, layout.userUnit, pixels.width, pixels.height)) {
    pixels.xdpi = resolution->x;
    pixels.ydpi = resolution->y;
    pixels.xdpiFromFile = pixels.ydpiFromFile = true;
  }
  return read;
}

ReadPage Failed(std::string reason, imaging::ImageError kind = imaging::ImageError::kInvalidInput) {
  ReadPage page;
  page.decoded.error = std::move(reason);
  page.decoded.kind = kind;
  return page;
}

}  // namespace

PdfDocument::PdfDocument(const std::string& path) : path_(path), impl_(std::make_unique<Impl>()) {
  // Has to come before qpdf, whose recovery mode may open a file that was cut short with whatever
  // objects it still finds.
  if (!EndsWithEofMarker(path)) {
    error_ = "the PDF is truncated or corrupt: it does not end in %%EOF";
    return;
  }
  try {
    // These settings must precede processFile, which already reads the cross-reference data and
    // repairs it if needed.
    impl_->qpdf.setSuppressWarnings(true);
    impl_->qpdf.setAttemptRecovery(true);
    impl_->qpdf.processFile(path.c_str());
    // Catches encrypted files that open with the empty password; one that needs a password throws
    // qpdf_e_password instead and gets the same message below.
    if (impl_->qpdf.isEncrypted()) {
      error_ = "the PDF is encrypted, which is not supported";
      return;
    }
    impl_->pages = QPDFPageDocumentHelper(impl_->qpdf).getAllPages();
    if (impl_->pages.empty()) error_ = "the PDF has no pages";
  } catch (const QPDFExc& failure) {
    error_ = failure.getErrorCode() == qpdf_e_password ? "the PDF is encrypted, which is not supported"
                                                        : "the PDF cannot be read: " + Described(failure);
  } catch (const std::bad_alloc&) {
    error_ = imaging::OutOfMemoryMessage("reading the PDF");
    errorKind_ = imaging::ImageError::kOutOfMemory;
  } catch (const std::exception& failure) {
    error_ = "the PDF cannot be read: " + Described(failure);
  }
  if (!ok()) impl_->pages.clear();
}

PdfDocument::~PdfDocument() = default;

int PdfDocument::pageCount() const { return static_cast<int>(impl_->pages.size()); }

ReadPage PdfDocument::Page(int index, double renderXdpi, double renderYdpi) const {
  if (!ok()) return Failed(error_, errorKind());
  // The index counts from 0 but the message from 1: index 4 of a four-page file is reported as
  // page 5.
  if (index < 0 || index >= pageCount()) return Failed("the PDF has no page " + std::to_string(index + 1));
  try {
    QPDFPageObjectHelper page = impl_->pages[static_cast<std::size_t>(index)];
    ReadPage read;
    read.layout = LayoutOf(page);
    if (const std::optional<PageImage> image = SingleImageOf(page)) {
      DecodedImage decoded = DecodeImageStream(image->stream);
      // An image this build cannot decode is drawn instead, where it can draw.
      if (!decoded.needsRenderer || RegisteredPageRenderer() == nullptr)
        return PageOfImage(*image, std::move(decoded), read.layout);
    }
    // Reached by pages without a single image and by images whose decoder asked for a renderer.
    const PageRenderer renderer = RegisteredPageRenderer();
    if (renderer == nullptr)
      return Failed("the page is not one scanned image, and this build of the tool cannot draw PDF pages");
    read.decoded = renderer(path_, index, renderXdpi, renderYdpi);
    // The renderer's pixels are already turned as a viewer shows them, so the matrix undoes the
    // page's rotation and quarterTurns stays 0. A 612 x 792 box at the origin with a rotation of
    // 90 gives {0, 792, -612, 0, 612, 0}.
    read.layout.imageMatrix = UprightMatrix(read.layout.visibleBox(), read.layout.rotate);
    return read;
  } catch (const std::bad_alloc&) {
    return Failed(imaging::OutOfMemoryMessage("reading the PDF"), imaging::ImageError::kOutOfMemory);
  } catch (const std::exception& failure) {
    return Failed("the page cannot be read: " + Described(failure));
  }
}

// The reference holds until a call with another path, or with a changed file, replaces the
// document.
const PdfDocument& CachedDocument(const std::string& path) {
  struct Key {
    std::string path;
    off_t size = -1;
    timespec changed{};
    bool operator==(const Key& other) const {
      return path == other.path && size == other.size && changed.tv_sec == other.changed.tv_sec &&
             changed.tv_nsec == other.changed.tv_nsec;
    }
  };
  // Never destroyed: at exit qpdf's own static objects may be gone before a static
  // document of ours would be.
  static Key& cachedKey = *new Key;
  static std::unique_ptr<PdfDocument>& cached = *new std::unique_ptr<PdfDocument>;
  Key key{path};
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0) {
    key.size = status.st_size;
    key.changed = status.st_mtim;
  }
  if (!cached || !(key == cachedKey)) {
    // Frees the old document before the new one is parsed, so the two are not in memory together.
    // The key is stored last: if opening throws, the empty pointer makes the next call try again.
    cached.reset();
    cached = std::make_unique<PdfDocument>(path);
    cachedKey = key;
  }
  return *cached;
}

}  // namespace pelorin::pdf
