/*
 * Helpers shared across the app. They cover a process-wide interface language, local-time
 * formatting of dates in the two interface languages, and the sandbox paths of the temporary
 * photos and caches. They also provide file deletes and moves that first check the file exists,
 * and free space in GiB. The sandbox and the device are looked up anew on each call.
 */
#include "app/shared/common.h"

#include <time.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/system/device_profile.h"
#include "platform/system/files.h"
#include "platform/system/sandbox.h"
#include "platform/system/url_opener.h"

namespace common {
namespace {

// Atomic, so the language can be set on one thread and read on another; English until
// setCurrentUiLanguage runs.
std::atomic<UiLanguage> gLanguage{UiLanguage::English};

// Goes through time_t, so parts of a second are dropped, and uses the local time zone.
tm localTime(Date date) {
    const time_t t = std::chrono::system_clock::to_time_t(date);
    tm out{};
    localtime_r(&t, &out);
    return out;
}

constexpr const char* kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};

// The nearest folder of the path that exists: it lies on the same volume.
std::filesystem::path existingAncestor(std::filesystem::path p) {
    std::error_code ec;
    // An error from exists() counts as not existing, so the climb goes on. E.g. for /a/b/c where
    // only /a exists, it tries /a/b/c and /a/b and returns /a.
    while (!p.empty() && !std::filesystem::exists(p, ec)) {
        auto parent = p.parent_path();
        // The root's parent is the root itself, so the loop stops there even when nothing on the
        // path exists.
        if (parent == p) break;
        p = parent;
    }
    return p;
}

}  // namespace

UiLanguage uiLanguageFromGengoCheck(std::string_view gengoCheck) {
    // Only the exact text "日本" picks Japanese; any other text gives English.
    return gengoCheck == "日本" ? UiLanguage::Japanese : UiLanguage::English;
}

UiLanguage currentUiLanguage() { return gLanguage.load(); }
void setCurrentUiLanguage(UiLanguage language) { gLanguage.store(language); }

std::string subGetEditDateTime2(Date date) {
    const tm t = localTime(date);
    char buf[64];
    // tm_year counts from 1900 and tm_mon from 0, hence the +1900 and +1. Two spaces separate the
    // date from the time.
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d  %02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                  t.tm_min);
    return buf;
}

std::string subGetEditDateTime3D(Date date, UiLanguage language) {
    const tm t = localTime(date);
    char buf[64];
    if (language == UiLanguage::Japanese) {
        std::snprintf(buf, sizeof buf, "%d年%d月%d日", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    } else {
        // kMonthNames is indexed by tm_mon, 0 to 11.
        std::snprintf(buf, sizeof buf, "%s %d, %d", kMonthNames[t.tm_mon], t.tm_mday, t.tm_year + 1900);
    }
    return buf;
}

std::string subGetEditDateTime3T(Date date, UiLanguage language) {
    const tm t = localTime(date);
    char buf[32];
    if (language == UiLanguage::Japanese) {
        std::snprintf(buf, sizeof buf, "%d:%02d", t.tm_hour, t.tm_min);
    } else {
        // Hour 0 gives 12 AM, 12 gives 12 PM, and 13 gives 1 PM.
        const int hour12 = t.tm_hour % 12 == 0 ? 12 : t.tm_hour % 12;
        std::snprintf(buf, sizeof buf, "%d:%02d %s", hour12, t.tm_min, t.tm_hour < 12 ? "AM" : "PM");
    }
    return buf;
}

// The current temporary photo lies in documents; the older one below lies in tmp under a different
// name.
std::string subPhotoTempFile() { return (sys::currentSandbox().documents / "temp_Photo2.jpg").string(); }

std::string subPhotoTempFile_Old() { return (sys::currentSandbox().tmp / "temp_Photo.jpg").string(); }

std::string subGetLibraryDocPath() { return sys::currentSandbox().caches.string(); }

bool subFileCheck(const std::string& path) { return sys::fileExists(path); }

void filePathDelete(const std::string& path) {
    // Checked first, so a missing file does nothing; the removal's outcome is not reported.
    if (sys::fileExists(path)) sys::removePath(path);
}

void filePathMove(const std::string& from, const std::string& to) {
    // Only the source's existence is checked; the result of the move is not reported.
    if (sys::fileExists(from)) sys::movePath(from, to);
}

bool subFileReWrite(const std::string& path, std::string_view data) { return sys::writeFileAtomically(path, data); }

std::string getPlatformDevice() { return sys::currentDevice().modelIdentifier; }

float freeDiskGiB(std::optional<std::uint64_t> freeBytes) {
    // With no byte count the result is 9.9, not 0.
    if (!freeBytes) return 9.9f;
    // 1073741824 is 2^30, so the result is in GiB: 3221225472 bytes gives 3.0.
    return static_cast<float>(*freeBytes) * (1.0f / 1073741824.0f);
}

// Measured at the nearest existing folder of the library path, so a library folder not yet created
// still yields a figure.
float getFreeDisk() { return freeDiskGiB(sys::freeDiskBytes(existingAncestor(sys::currentSandbox().library))); }

// The completion is handed straight to sys::openURL and receives whether the address was opened.
void writeReview(std::function<void(bool opened)> done) { sys::openURL(kReviewAddress, std::move(done)); }

}  // namespace common
