/*
 * Carries the text entries of a source PDF's information dictionary, and its outline, over to a
 * PDF written from some of its pages. The source is opened again from its path, and a map from the
 * object ids of its pages to the written page objects turns each outline destination towards the
 * copy. What is kept is rebuilt as new objects, since qpdf does not let a handle of one file be
 * placed in another directly. The pages of `out` must already be there, in the order of the
 * source's page indices. The outline is copied first, so a source without an information
 * dictionary still keeps it.
 */
#include "pdf/document_information.h"

#include <qpdf/QPDFOutlineDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <map>
#include <utility>
#include <vector>

#include "pdf/pdf_document.h"
#include "pdf/pdf_document_impl.h"

namespace pelorin::pdf {
namespace {

using Object = QPDFObjectHandle;

// Bounds on a source's outline: deeper or longer ones are cut there (a hostile
// outline may loop).
constexpr int kMaxOutlineDepth = 32;
constexpr int kMaxOutlineEntries = 10000;

// Integers are tested first because isNumber() holds for them too, and 700 would turn into a real.
// In [page /XYZ null 700 0] the null stays null, and a value of any other kind becomes null as
// well, so the later items keep their positions.
Object CopiedScalar(Object value) {
  if (value.isInteger()) return Object::newInteger(value.getIntValue());
  if (value.isNumber()) return Object::newReal(value.getNumericValue(), 4);
  if (value.isName()) return Object::newName(value.getName());
  return Object::newNull();
}

class OutlineCopy {
 public:
  OutlineCopy(QPDF& out, std::map<QPDFObjGen, Object> pages) : out_(out), pages_(std::move(pages)) {}

  // Copies `items` as the children of `parent`; returns how many entries it holds open.
  int CopyChildren(std::vector<QPDFOutlineObjectHelper> items, Object parent, int depth) {
    Object previous;
    int open = 0;
    for (QPDFOutlineObjectHelper& item : items) {
      // The count runs over the whole outline, not over one level, so once it is used up the loops
      // of all the levels above end too.
      if (entries_++ >= kMaxOutlineEntries) break;
      // Entries point at their parent and siblings in both directions; such cycles can only be
      // made between indirect objects.
      Object entry = out_.makeIndirectObject(Object::newDictionary());
      entry.replaceKey("/Title", Object::newUnicodeString(item.getTitle()));
      entry.replaceKey("/Parent", parent);
      Object dest = item.getDest();
      if (dest.isArray() && dest.getArrayNItems() >= 1) {
        // A destination on a page that was not written finds nothing here, and its entry gets no
        // /Dest.
        const auto page = pages_.find(dest.getArrayItem(0).getObjGen());
        if (page != pages_.end()) {
          Object copied = Object::newArray();
          copied.appendItem(page->second);
          for (int i = 1; i < dest.getArrayNItems(); ++i) copied.appendItem(CopiedScalar(dest.getArrayItem(i)));
          entry.replaceKey("/Dest", copied);
        }
      }
      if (depth < kMaxOutlineDepth) {
        const int children = CopyChildren(item.getKids(), entry, depth + 1);
        // A negative /Count marks a closed entry. With three visible children a closed entry gets
        // -3 and adds only itself to its parent's total; an open one gets 3 and adds four.
        if (children > 0) entry.replaceKey("/Count", Object::newInteger(item.getCount() < 0 ? -children : children));
        if (item.getCount() >= 0) open += children;
      }
      if (previous.isInitialized()) {
        previous.replaceKey("/Next", entry);
        entry.replaceKey("/Prev", previous);
      } else {
        parent.replaceKey("/First", entry);
      }
      parent.replaceKey("/Last", entry);
      previous = entry;
      ++open;
    }
    return open;
  }

 private:
  QPDF& out_;
  std::map<QPDFObjGen, Object> pages_;
  int entries_ = 0;
};

void CopyOutline(QPDF& out, const PdfDocument& document, const std::vector<int>& pageIndices) {
  QPDF& in = document.impl().qpdf;
  QPDFOutlineDocumentHelper outlines(in);
  if (!outlines.hasOutlines()) return;
  std::map<QPDFObjGen, Object> pages;
  const std::vector<QPDFPageObjectHelper> written = QPDFPageDocumentHelper(out).getAllPages();
  for (std::size_t i = 0; i < pageIndices.size() && i < written.size(); ++i) {
    const int index = pageIndices[i];
    // emplace keeps the first value of a key: for the indices 3, 5, 3 the entries of page 3 lead
    // to its first copy.
    if (index >= 0 && index < document.pageCount())
      pages.emplace(document.impl().pages[static_cast<std::size_t>(index)].getObjectHandle().getObjGen(),
                    written[i].getObjectHandle());
  }
  Object root = out.makeIndirectObject(Object::newDictionary());
  root.replaceKey("/Type", Object::newName("/Outlines"));
  OutlineCopy copy(out, std::move(pages));
  const int open = copy.CopyChildren(outlines.getTopLevelOutlines(), root, 0);
  // Each copied entry counts at least itself, so zero means that none was copied; the new root is
  // then left unreferenced.
  if (open == 0) return;
  root.replaceKey("/Count", Object::newInteger(open));
  out.getRoot().replaceKey("/Outlines", root);
}

}  // namespace

void CopyDocumentInformation(QPDF& out, const PageSource& source) {
  const PdfDocument document(source.path);
  if (!document.ok()) return;
  CopyOutline(out, document, source.pageIndices);
  QPDF& in = document.impl().qpdf;
  Object info = in.getTrailer().getKey("/Info");
  if (!info.isDictionary()) return;
  Object copy = Object::newDictionary();
  for (const std::string& key : info.getKeys()) {
    Object value = info.getKey(key);
    // Strings are copied as raw bytes, which keeps their text encoding as it was.
    if (value.isString() || value.isName()) copy.replaceKey(key, value.isString() ? Object::newString(value.getStringValue()) : Object::newName(value.getName()));
  }
  out.getTrailer().replaceKey("/Info", out.makeIndirectObject(copy));
}

}  // namespace pelorin::pdf
