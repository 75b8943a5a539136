// The device context: coordinate mapping, the clip box, and a hatch drawn in
// pieces through off-screen bitmaps that lines up with one drawn whole (the way
// a view repaints part of a scrolled window).
#include <gtest/gtest.h>

#include "framework/dc.h"

#include <QImage>
#include <QPainter>

namespace {

// The hatch of logical rectangle (0, 0, size, size) drawn through a memory
// context whose bitmap covers `area` (logical), anchored to logical (0, 0).
QImage HatchThroughBitmap(CDC& target, const CRect& area, int size) {
  CDC memory;
  EXPECT_TRUE(memory.CreateCompatibleDC(&target));
  CBitmap bitmap;
  EXPECT_TRUE(bitmap.CreateCompatibleBitmap(&target, area.Width(), area.Height()));
  CBitmap* previous = memory.SelectObject(&bitmap);
  memory.SetWindowOrg(area.left, area.top);
  memory.FillSolidRect(area, RGB(255, 255, 255));
  CBrush hatch;
  EXPECT_TRUE(hatch.CreateHatchBrush(HS_DIAGCROSS, RGB(191, 191, 191)));
  CPoint origin(0, 0);
  memory.LPtoDP(&origin);
  memory.SetBrushOrg(origin.x % 8, origin.y % 8);
  memory.FillRect(CRect(0, 0, size, size), &hatch);
  EXPECT_TRUE(target.BitBlt(area.left, area.top, area.Width(), area.Height(), &memory, area.left, area.top, SRCCOPY));
  memory.SelectObject(previous);
  return bitmap.GetQImage().copy();
}

}  // namespace

TEST(DeviceContext, MapsLogicalToDeviceThroughBothOrigins) {
  QImage surface(100, 80, QImage::Format_RGB32);
  QPainter painter(&surface);
  CDC dc;
  dc.AttachPainter(&painter, &surface, false);
  dc.SetViewportOrg(-30, -20);  // scrolled by (30, 20)
  CPoint point(35, 25);
  dc.LPtoDP(&point);
  EXPECT_EQ(point, CPoint(5, 5));
  dc.DPtoLP(&point);
  EXPECT_EQ(point, CPoint(35, 25));

  dc.SetDeviceClip(QRect(10, 0, 20, 80));
  CRect clip;
  EXPECT_EQ(dc.GetClipBox(&clip), 1);
  EXPECT_EQ(clip, CRect(40, 20, 60, 100));
  EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 100);
  EXPECT_FALSE(dc.IsPrinting());
}

TEST(DeviceContext, HatchDrawnInPiecesLinesUpWithTheWholeHatch) {
  constexpr int kSize = 48;
  QImage whole(kSize, kSize, QImage::Format_RGB32);
  QImage pieces(kSize, kSize, QImage::Format_RGB32);
  pieces.fill(Qt::black);
  {
    QPainter painter(&whole);
    CDC target;
    target.AttachPainter(&painter, &whole, false);
    HatchThroughBitmap(target, CRect(0, 0, kSize, kSize), kSize);
  }
  {
    QPainter painter(&pieces);
    CDC target;
    target.AttachPainter(&painter, &pieces, false);
    for (const CRect& area : {CRect(0, 0, 13, kSize), CRect(13, 0, kSize, 21), CRect(13, 21, kSize, kSize)}) {
      HatchThroughBitmap(target, area, kSize);
    }
  }
  EXPECT_EQ(pieces, whole);
  EXPECT_NE(whole.pixel(0, 0), whole.pixel(1, 0));  // a pattern, not a plain fill
}

TEST(DeviceContext, MemoryContextWithoutBitmapHasNothingToCopy) {
  QImage surface(10, 10, QImage::Format_RGB32);
  QPainter painter(&surface);
  CDC target;
  target.AttachPainter(&painter, &surface, false);
  CDC memory;
  ASSERT_TRUE(memory.CreateCompatibleDC(&target));
  EXPECT_FALSE(memory.CreateCompatibleDC(&target));
  EXPECT_FALSE(target.BitBlt(0, 0, 5, 5, &memory, 0, 0, SRCCOPY));
  CBitmap empty;
  EXPECT_FALSE(empty.CreateCompatibleBitmap(&target, 0, 5));
  EXPECT_TRUE(memory.DeleteDC());
}
