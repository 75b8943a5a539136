/*
 * Translates the frame's alignment bits into Qt toolbar areas; the bits combine, and a value with
 * none of them gives an empty set.
 */
#include "framework/control_bar.h"

#include "framework/command_ids.h"

Qt::ToolBarAreas ToolBarAreasFromAlign(UINT align) {
  Qt::ToolBarAreas areas;
  if ((align & CBRS_ALIGN_TOP) != 0) areas |= Qt::TopToolBarArea;
  if ((align & CBRS_ALIGN_BOTTOM) != 0) areas |= Qt::BottomToolBarArea;
  if ((align & CBRS_ALIGN_LEFT) != 0) areas |= Qt::LeftToolBarArea;
  if ((align & CBRS_ALIGN_RIGHT) != 0) areas |= Qt::RightToolBarArea;
  return areas;
}
