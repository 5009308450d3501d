#pragma once

#include <cstddef>
#include <stop_token>
#include <string>

namespace services {

struct FetchResult {
    bool ok = false;
    bool cancelled = false;  // ended early because a stop was asked for
    std::string body;        // when ok
    std::string error;       // why not, when not ok
};

struct FetchLimits {
    double timeoutSeconds = 30.0;        // the whole transfer
    double connectTimeoutSeconds = 5.0;  // reaching the server
    std::size_t maxBytes = 1 << 20;      // the body
};

// Fetches a whole document with libcurl: http, https or file URLs only; redirects only to http(s).
// An HTTP status of 400 or more, a body larger than the limit or a transfer longer than allowed is
// a failure. A stop asked for through `stop` ends the transfer at once, whatever it is waiting on.
// Blocks; call it off the main loop.
FetchResult fetchUrl(const std::string& url, const FetchLimits& limits, std::stop_token stop = {});

}  // namespace services
