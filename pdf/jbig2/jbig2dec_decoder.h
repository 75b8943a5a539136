// JBIG2 image streams decoded with jbig2dec. jbig2dec is AGPL-3.0-or-later: a program
// that links this library is distributed under the AGPL, which is why it is a library
// apart from the MIT reader.
#pragma once

namespace pelorin::pdf {

// Registers the jbig2dec decoder (jbig2_decoder.h). Its allocations are bounded, so
// that a declared page of any size cannot exhaust memory.
void RegisterJbig2decDecoder();

}  // namespace pelorin::pdf
