/*
 * Keeps the process's one page renderer pointer, null until registration; a later registration
 * replaces it.
 */
#include "pdf/page_renderer.h"

namespace pelorin::pdf {
namespace {

PageRenderer registeredRenderer = nullptr;

}  // namespace

void RegisterPageRenderer(PageRenderer renderer) { registeredRenderer = renderer; }

PageRenderer RegisteredPageRenderer() { return registeredRenderer; }

}  // namespace pelorin::pdf
