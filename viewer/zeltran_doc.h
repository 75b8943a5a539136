// CZELTRANDoc: the viewer's document, holding exactly one raster image. A document
// comes from an image file (File Open, the recent-file list, the command line), from
// Decrease Color Depth (a 1-bit copy of another document's image, "Mono Image") or
// from Remove Rake (a 1-bit image passed through the rake engine, "Remove rake
// image"); the commands never change the document they run on. The document is the
// only place in the viewer that calls the engine.
//
// Views learn of the image through the update hint HINT_IMAGE_CHANGED, sent once,
// right after the image has been attached.
//
// Saving: the image is written in the format its file name's extension names (BMP,
// PNG, TIFF with Group 4 for 1 bit, the portable anymaps, JPEG). Save on a document
// that has no file yet asks for a name like Save As; Save on a document read from a
// file writes nothing, for the document never changes. A file is replaced only once
// the new one has been written completely.
#pragma once

#include "framework/document.h"
#include "image/cx_image.h"

#include <memory>

// The update hint of a newly attached image (no sender view, no hint object).
inline constexpr LPARAM HINT_IMAGE_CHANGED = 1025;

class CZELTRANDoc : public CDocument {
 public:
  CZELTRANDoc();
  ~CZELTRANDoc() override;

  // The framework's default: a new untitled document, without an image.
  bool OnNewDocument() override;
  // Loads the image file at `path`, the decoder chosen by the path's extension
  // (ExtensionOf, FormatCodeForExtension) with recognition from the content behind
  // it. True when the document now holds a valid image. A path without an extension
  // fails silently; a file the imaging library cannot load fails after a message
  // with the library's error text.
  bool OnOpenDocument(const QString& path) override;
  // The document has no stored form of its own: nothing is read or written here.
  void Serialize(CArchive& archive) override;
  // Writes the image to `path` in the format of its extension; false after a
  // message when there is no image, the extension names no format the image can be
  // written in, or the file cannot be written (the file at `path` is then unchanged).
  bool OnSaveDocument(const QString& path) override;
  // The Save As dialog, listing the formats an image can be saved in; PNG is added
  // to a name typed without an extension.
  bool DoPromptFileName(QString& fileName) override;
  // Save: asks for a name when the document has no file; does nothing for a document
  // whose file holds what it shows.
  bool DoFileSave() override;

  // Command handlers and their update handlers.
  void OnFileOpen();
  void OnUpdateFileOpen(CCmdUI* ui);
  void OnDecreaseColorDepth();
  void OnUpdateDecreaseColorDepth(CCmdUI* ui);
  void OnRemoveRake();
  void OnUpdateRemoveRake(CCmdUI* ui);

  // The document's image, owned by it; null until one is attached, and for a
  // document made with File New.
  std::unique_ptr<pelorin::imaging::CxImage> m_pImage;

 protected:
  bool DispatchMessageMap(UINT id, CCmdUI* ui) override;

 private:
  // The bits per pixel of the image, or 0 when there is none.
  int ImageBpp() const;
};

