#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The address of the application's store page with the write-a-review action.
#ifndef TARVO_REVIEW_URL
#define TARVO_REVIEW_URL "https://apps.tarvocamera.example/app/tarvocamerahd?action=write-review"
#endif

// Stateless helpers several screens share. Image helpers of the same namespace live in their own files.
namespace common {

// The language the user interface runs in, as the string table's "Gengo_Check" tells it.
enum class UiLanguage { English, Japanese };
UiLanguage uiLanguageFromGengoCheck(std::string_view gengoCheck);
// Process-wide; English until set (the start-up sets it from the string table).
UiLanguage currentUiLanguage();
void setCurrentUiLanguage(UiLanguage language);

using Date = std::chrono::system_clock::time_point;

// "yyyy/MM/dd  HH:mm" in the local time zone, whatever the language: the text of the date stamp.
std::string subGetEditDateTime2(Date date);
// The date alone, long style: "December 13, 2026" / "2026年12月13日".
std::string subGetEditDateTime3D(Date date, UiLanguage language = currentUiLanguage());
// The time alone, short style: "3:25 PM" / "15:25".
std::string subGetEditDateTime3T(Date date, UiLanguage language = currentUiLanguage());

// Documents/temp_Photo2.jpg: where a photo waits until the library took it.
std::string subPhotoTempFile();
// tmp/temp_Photo.jpg: where earlier versions kept it.
std::string subPhotoTempFile_Old();
// The Caches folder, where export copies for sharing are written.
std::string subGetLibraryDocPath();

bool subFileCheck(const std::string& path);
// Removes what is at the path, if anything; a failure is not reported (check with subFileCheck).
void filePathDelete(const std::string& path);
// Moves what is at `from` to `to` if `from` exists; never replaces an existing target.
void filePathMove(const std::string& from, const std::string& to);
// Writes the data atomically; whether it succeeded.
bool subFileReWrite(const std::string& path, std::string_view data);

// The device's model identifier, e.g. "iPhone12,3".
std::string getPlatformDevice();

// Free space in GiB of the volume holding the Library folder; 9.9 when it cannot be asked.
float getFreeDisk();
// The conversion getFreeDisk applies to a byte count (nothing: 9.9).
float freeDiskGiB(std::optional<std::uint64_t> freeBytes);

// Opens the store page with the write-a-review action; `done` hears on the main loop whether
// something took it.
void writeReview(std::function<void(bool opened)> done = {});
inline constexpr const char* kReviewAddress = TARVO_REVIEW_URL;

}  // namespace common
