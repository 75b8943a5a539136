// Icons and bitmaps addressed by number.
#pragma once

#include "framework/win_types.h"

#include <QIcon>
#include <QImage>

// Icon `id` with every image size its file holds; a null icon when missing.
QIcon LoadIconResource(UINT id);

// Bitmap `id`; a null image when missing.
QImage LoadBitmapResource(UINT id);
