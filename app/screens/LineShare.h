#pragma once

#include <string>
#include <string_view>

namespace screens {

// The application's page in the store, sent along with the share text.
#ifndef TARVO_STORE_PAGE_URL
#define TARVO_STORE_PAGE_URL "https://apps.tarvocamera.example/app/tarvocamerahd"
#endif
inline constexpr const char* kStorePageAddress = TARVO_STORE_PAGE_URL;

// Percent-encodes every byte but the unreserved characters (letters, digits, "-", ".", "_", "~"),
// so that "?", "&", "=", "#" and "%" in the text reach the messenger as text.
std::string percentEncodeStrict(std::string_view text);

// "line://msg/text/" followed by the encoded text.
std::string lineShareUrl(std::string_view text);

}  // namespace screens
