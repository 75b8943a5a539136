#include "pdf/page_renderer.h"

namespace pelorin::pdf {
namespace {

PageRenderer registered = nullptr;

}  // namespace

void RegisterPageRenderer(PageRenderer renderer) { registered = renderer; }

PageRenderer RegisteredPageRenderer() { return registered; }

}  // namespace pelorin::pdf
