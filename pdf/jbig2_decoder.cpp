/*
 * Keeps the process's one JBIG2 decoder pointer, null until registration; a later registration
 * replaces it.
 */
#include "pdf/jbig2_decoder.h"

namespace pelorin::pdf {
namespace {

Jbig2Decoder registeredDecoder = nullptr;

}  // namespace

void RegisterJbig2Decoder(Jbig2Decoder decoder) { registeredDecoder = decoder; }

Jbig2Decoder RegisteredJbig2Decoder() { return registeredDecoder; }

}  // namespace pelorin::pdf
