#pragma once

#include <string>
#include <string_view>

namespace camera {

// The number a library file name carries in its characters five to eight ("IMG_1234.JPG" -> 1234).
// Only the leading digits of that stretch count, so "IMG_12ab" reads 12 and a name without digits
// there (or shorter than five characters) reads 0.
long fileNumberOf(std::string_view fileName);

// The number after the one `newestFileName` carries: 1 after 9999 (and after anything above it).
long nextFileNumber(std::string_view newestFileName);

// "IMG_%04ld.MOV" with `number`.
std::string videoFileName(long number);

// The resource name of the next movie when the newest asset is called `newestFileName`.
std::string nextVideoFileName(std::string_view newestFileName);

}  // namespace camera
