// The checks that every decoder's tests make: how a file of a test suite must decode as
// its manifest marks it, and how a broken file must fail.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "image/raster.h"
#include "support/raster_checks.h"
#include "support/test_files.h"

namespace pelorin::imaging::test {

// A file the manifest does not mark valid must end in a message of the decoder's form
// ("FORMAT: ...") or give a well-formed image; a valid one must decode to a well-formed
// image. True when the caller goes on to compare the valid file's pixels.
inline bool DecodesAsTheManifestSays(const ManifestRow& row, const DecodeResult& result, std::string_view format) {
  if (!row.Valid()) {
    if (result.ok())
      EXPECT_TRUE(WellFormed(result.image));
    else
      EXPECT_EQ(result.error.rfind(std::string(format) + ": ", 0), 0u) << result.error;
    return false;
  }
  EXPECT_TRUE(result.ok()) << result.error;
  if (!result.ok()) return false;
  EXPECT_TRUE(WellFormed(result.image));
  return true;
}

// A decode that must fail: no image, and an error text that holds `errorPart`.
inline void ExpectDecodeFailure(const DecodeResult& result, std::string_view errorPart) {
  EXPECT_FALSE(result.ok());
  EXPECT_TRUE(result.image.empty());
  EXPECT_NE(result.error.find(errorPart), std::string::npos) << result.error;
}

}  // namespace pelorin::imaging::test
