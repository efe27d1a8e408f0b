// Test helper: JPEG data that lies about itself.
#pragma once

#include <string>

namespace tq::testing {

// The same JPEG with the picture size in its frame header changed to w by h
// (the data that follows still holds the old picture).
std::string JpegClaimingSize(std::string jpeg, int w, int h);

}  // namespace tq::testing
