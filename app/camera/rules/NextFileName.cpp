/*
 * Reads the number in a library file name and formats the name of the next movie from it, wrapping
 * back to 1 after 9999.
 */
#include "app/camera/rules/NextFileName.h"

#include <cstdio>

namespace camera {

long fileNumberOf(std::string_view fileName) {
    // Names shorter than eight characters give what they have of the stretch.
    if (fileName.size() <= 4) return 0;
    // Four characters from index 4, fewer if the name ends sooner: "IMG_12" reads 12.
    const std::string_view digits = fileName.substr(4, 4);
    long n = 0;
    for (char c : digits) {
        // Reading stops at the first non-digit, so "IMG_.JPG" yields 0 and the next number is 1.
        if (c < '0' || c > '9') break;
        n = n * 10 + (c - '0');
    }
    return n;
}

long nextFileNumber(std::string_view newestFileName) {
    const long n = fileNumberOf(newestFileName);
    // Any number above 9998 restarts at 1; 0 gives 1.
    return n > 9998 ? 1 : n + 1;
}

std::string videoFileName(long number) {
    char name[32];
    // The number is zero-padded to four digits: 7 gives "IMG_0007.MOV".
    std::snprintf(name, sizeof name, "IMG_%04ld.MOV", number);
    return name;
}

std::string nextVideoFileName(std::string_view newestFileName) { return videoFileName(nextFileNumber(newestFileName)); }

}  // namespace camera
