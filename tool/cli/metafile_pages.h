// Windows metafiles (WMF, EMF) as inputs of the tool: drawn with Qt's painter at the
// resolution of --dpi, then cleaned like any page.
#pragma once

#include "cli/options.h"

namespace pelorin::cli {

// Lets this process and the worker processes it starts afterwards open metafiles,
// rendered at `dpi`. Nothing of Qt starts here: the first metafile rendered starts
// the Qt GUI application, on the offscreen platform unless QT_QPA_PLATFORM names
// another, so that the tool runs without a display and shows nothing.
void EnableMetafiles(Resolution dpi);

}  // namespace pelorin::cli
