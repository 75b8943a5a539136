// The single error path of every decoder: a decoder's body throws DecodeFailure with
// a text naming what is wrong with the file, and RunDecoder turns that (or a failed
// allocation) into a DecodeResult with an empty image. Nothing else escapes a decoder.
#pragma once

#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "image/raster.h"

namespace pelorin::imaging {

struct DecodeFailure {
  std::string message;
};

// Ends the current decode with `message` as the error text.
[[noreturn]] inline void Fail(std::string message) { throw DecodeFailure{std::move(message)}; }

// Runs `body` (a callable returning a Raster) and returns its image, or an empty image
// and the error text of the DecodeFailure it threw. `format` names the format in the
// text given when memory runs short.
template <typename Body>
DecodeResult RunDecoder(std::string_view format, Body&& body) {
  try {
    return {std::forward<Body>(body)(), {}};
  } catch (const DecodeFailure& failure) {
    return {{}, failure.message};
  } catch (const std::bad_alloc&) {
    return {{}, "There is not enough memory to decode this " + std::string(format) + " image."};
  }
}

}  // namespace pelorin::imaging
