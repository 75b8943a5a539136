// The imaging tests' support, one header to include: the copied test files and scratch
// folders (test_files.h), the netpbm reader (netpbm_image.h), second opinions from other
// decoders (second_opinion.h), checks and comparisons of rasters (raster_checks.h), the
// checks every decoder test makes (decoder_checks.h) and the rasters and bytes that
// tests build (test_rasters.h).
#pragma once

#include "support/decoder_checks.h"
#include "support/netpbm_image.h"
#include "support/raster_checks.h"
#include "support/second_opinion.h"
#include "support/test_files.h"
#include "support/test_rasters.h"
