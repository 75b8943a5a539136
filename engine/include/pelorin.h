/* Pelorin rake engine: the exported interface.
 *
 * A caller hands the engine one black-and-white page as an uncompressed 1-bit packed
 * DIB (40-byte BITMAPINFOHEADER, two palette entries, pixel rows from offset 48) in a
 * Win32 global memory handle, and receives a new packed DIB handle holding the same
 * page with its rakes (horizontal lines carrying evenly spaced teeth) erased.
 *
 * The header must say exactly that, or PL_Run refuses the DIB with PL_REFUSED:
 * biSize 40, biWidth > 0, biHeight not 0 (negative: top-down rows), biPlanes 1,
 * biBitCount 1, biCompression 0 (BI_RGB), biClrUsed 2, and a block of at least
 * 48 + |biHeight| * stride bytes (stride = 4 * ceil(biWidth / 32)).
 *
 * Calling order, one context per page:
 *   ctx = PL_Init();
 *   status = PL_Run(ctx, dib, NULL);
 *   result = PL_GetRemoveRakeImage(ctx);     (a handle only when status is 0)
 *   ... use the result DIB ...
 *   PL_DestroyRemoveRakeImage(result);
 *   PL_Done(ctx);
 *
 * Ownership: the input handle stays the caller's; the engine only locks and reads it.
 * The result handle is the caller's once PL_Run has returned 0; PL_Done does not free
 * it. The context belongs to the engine from PL_Init to PL_Done.
 *
 * Every run has its own state: runs on different contexts may go on at the same time
 * on different threads and give the same bytes as one after the other. A context
 * carries one run at a time.
 *
 * On 32-bit Windows every export uses the __stdcall convention and callers bind them
 * by ordinal: 1 PL_Init, 2 PL_Done, 3 PL_Run, 5 PL_GetRemoveRakeImage,
 * 6 PL_DestroyRemoveRakeImage (ordinal 4 is not assigned).
 */
#ifndef PELORIN_H
#define PELORIN_H

#include <stdint.h>

#ifdef __cplusplus
#include "win32/global_memory.h"
#else
#ifdef _WIN32
#include <windows.h>
#else
#error "the stand-in for Win32 global memory is available to C++ callers only"
#endif
#endif

#if defined(_WIN32) && !defined(_WIN64)
#define PL_CALL __stdcall
#else
#define PL_CALL
#endif

#if defined(_WIN32)
#define PL_API
#elif defined(PELORIN_ENGINE_BUILDING)
#define PL_API __attribute__((visibility("default")))
#else
#define PL_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The opaque record that carries one run. */
typedef struct EngineContext EngineContext;

/* PL_Run status codes. */
enum {
  PL_OK = 0,               /* the page was processed; the result handle is set */
  PL_NO_CONTEXT = -1,      /* no context was given */
  PL_OUT_OF_MEMORY = 1,    /* memory ran short while processing */
  PL_REFUSED = 2           /* the DIB was refused (not lockable, a header other than the one above, a short
                              block, no memory for it) */
};

/* Ordinal 1. A new, empty context; null when memory is short. */
PL_API EngineContext* PL_CALL PL_Init(void);

/* Ordinal 2. Releases the context and its copy of the page; null does nothing.
 * The result DIB is not released. */
PL_API void PL_CALL PL_Done(EngineContext* context);

/* Ordinal 3. Processes the page in `dib`; `reserved` is ignored. Returns one of the
 * status codes above. */
PL_API int32_t PL_CALL PL_Run(EngineContext* context, HGLOBAL dib, void* reserved);

/* Ordinal 5. The result DIB of the last successful run on `context`, or null. The
 * same handle comes back however often this is called. */
PL_API HGLOBAL PL_CALL PL_GetRemoveRakeImage(EngineContext* context);

/* Ordinal 6. Releases a result DIB with GlobalFree and returns what GlobalFree
 * returns (null when the block was released). */
PL_API HGLOBAL PL_CALL PL_DestroyRemoveRakeImage(HGLOBAL image);

#ifdef __cplusplus
}
#endif

#endif /* PELORIN_H */
