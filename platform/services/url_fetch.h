#pragma once

#include <cstddef>
#include <string>

namespace services {

struct FetchResult {
    bool ok = false;
    std::string body;   // when ok
    std::string error;  // why not, when not ok
};

// Fetches a whole document with libcurl: http, https or file URLs only; redirects only to http(s).
// An HTTP status of 400 or more, a body larger than `maxBytes` or a transfer longer than
// `timeoutSeconds` is a failure. Blocks; call it off the main loop.
FetchResult fetchUrl(const std::string& url, double timeoutSeconds, std::size_t maxBytes);

}  // namespace services
