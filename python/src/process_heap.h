// How the Python process's heap treats the page-sized blocks a cleaning allocates.
#pragma once

namespace pelorin::python {

// Keeps freed blocks of up to a page's size in the process for the next page, where
// glibc would by default hand each back to the kernel and fault it in afresh on the next
// allocation: blocks under 32 MiB come from the heap and up to 64 MiB of free heap stay
// mapped. These are the values glibc's own sliding threshold reaches once a process
// has freed a 32 MiB block, set from the start. Nothing elsewhere.
void KeepPageSizedBlocks();

}  // namespace pelorin::python
