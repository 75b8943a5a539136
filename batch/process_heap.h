// How a process that cleans page after page treats the page-sized blocks it frees.
#pragma once

namespace pelorin::batch {

// Keeps freed blocks of up to 256 MiB (a working plane of the largest page cleaned in
// practice) in the process for the next page, and up to as much free heap mapped. By
// default glibc hands each such block back to the kernel when it is freed and faults
// it in afresh on the next allocation, which cost as much as cleaning a 1-bit page.
// Call it once, before the first page: the tool's workers and the Python module do.
// Elsewhere than glibc it does nothing.
void KeepPageSizedBlocks();

}  // namespace pelorin::batch
