// The single error path of every decoder, and the one form of its messages:
// "PNG: the file is truncated or corrupt." A decoder's body either throws DecodeFailure through
// Fail() or, for a codec built on a C library that reports through return values,
// returns a DecodeResult whose error is such a clause; RunDecoder turns either into a
// DecodeResult with the message in that form and an empty image, or for data that broke
// off the part decoded before (DecodeResult::incomplete). A failed allocation gives the
// one message of a memory shortage (out_of_memory.h). Each way of failing sets the
// result's kind (image_error.h): Fail an invalid input, FailTooLarge a size over the
// limits, FailIncomplete data cut short. Nothing else escapes a decoder.
#pragma once

#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "image/out_of_memory.h"
#include "image/raster.h"

namespace pelorin::imaging {

// The clause of every decoder for data that ends early or breaks off.
inline constexpr std::string_view kTruncatedClause = "the file is truncated or corrupt";

struct DecodeFailure {
  std::string message;
  bool complete = false;    // already a whole message, from a decoder this one called
  bool incomplete = false;  // the data broke off; `decoded` holds what came before
  Raster decoded{};
  ImageError kind = ImageError::kInvalidInput;
};

// Ends the current decode with `clause`: what is wrong with the file, in lower case,
// without the format's name or a final full stop ("the palette is missing").
[[noreturn]] inline void Fail(std::string clause) { throw DecodeFailure{std::move(clause)}; }

// Ends the current decode because the image's declared size is outside the imaging
// limits; `clause` is the refusal of image_size.h.
[[noreturn]] inline void FailTooLarge(std::string clause) {
  throw DecodeFailure{std::move(clause), false, false, Raster{}, ImageError::kTooLarge};
}

// The same for a codec that reports through its return value.
inline DecodeResult TooLargeResult(std::string clause) { return {{}, std::move(clause), false, ImageError::kTooLarge}; }

// Ends the current decode because the data ends early or breaks off, keeping `decoded`
// (the image with what was read before; may be empty) for a caller that wants it.
[[noreturn]] inline void FailIncomplete(Raster decoded, std::string clause = std::string(kTruncatedClause)) {
  throw DecodeFailure{std::move(clause), false, true, std::move(decoded), ImageError::kTruncated};
}

// The same for a codec that reports through its return value.
inline DecodeResult IncompleteResult(Raster decoded, std::string clause = std::string(kTruncatedClause)) {
  return {std::move(decoded), std::move(clause), true, ImageError::kTruncated};
}

// Ends the current decode with the message of a decoder that this one called (an icon's
// PNG entry), unchanged.
[[noreturn]] inline void FailWithMessageOf(const DecodeResult& nested) {
  throw DecodeFailure{nested.error, true, false, Raster{}, nested.failure()};
}

// "FORMAT: clause." A clause whose first word is written with a capital and small
// letters (a library's "Premature end of data") gets a small first letter; a clause
// that already ends a sentence gets no second full stop.
std::string DecoderMessage(std::string_view format, std::string_view clause);

// Runs `body` (a callable returning a Raster, or a DecodeResult whose error is a clause)
// and returns its image, or an empty image and the message of its failure. `format`
// names the format in the message ("PNG", "JPEG 2000").
template <typename Body>
DecodeResult RunDecoder(std::string_view format, Body&& body) {
  DecodeResult result;
  try {
    if constexpr (std::is_same_v<std::invoke_result_t<Body>, Raster>) {
      result.image = std::forward<Body>(body)();
    } else {
      result = std::forward<Body>(body)();
    }
  } catch (DecodeFailure& failure) {
    return {failure.incomplete ? std::move(failure.decoded) : Raster{},
            failure.complete ? failure.message : DecoderMessage(format, failure.message), failure.incomplete,
            failure.kind};
  } catch (const std::bad_alloc&) {
    return {{}, OutOfMemoryMessage("the " + std::string(format) + " image cannot be decoded"), false,
            ImageError::kOutOfMemory};
  }
  if (!result.error.empty()) {
    return {result.incomplete ? std::move(result.image) : Raster{}, DecoderMessage(format, result.error),
            result.incomplete, result.failure()};
  }
  if (result.image.empty()) return {{}, DecoderMessage(format, "the image is empty"), false, ImageError::kInvalidInput};
  return result;
}

}  // namespace pelorin::imaging
