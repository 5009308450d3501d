/*
 * Fetches one document through libcurl. The easy handle is set up from the limits and then driven
 * by a multi handle in Transfer::run, so that a stop request can wake its wait at once. The body
 * builds up in a Sink through collect, which refuses any chunk that would take it past the byte
 * limit. fetchUrl then checks, in this order, for a stop, an oversized body and a libcurl error.
 */
#include "platform/services/url_fetch.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <optional>

namespace services {

namespace {

struct Sink {
    std::string body;
    std::size_t maxBytes;
    bool tooLarge = false;
};

// A return value smaller than the chunk makes libcurl end the transfer with a write error.
// tooLarge lets fetchUrl name the real cause. With maxBytes 1048576 and 1048000 bytes already
// held, a 1000-byte chunk is refused whole.
std::size_t collect(char* data, std::size_t size, std::size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const std::size_t n = size * count;
    if (sink->body.size() + n > sink->maxBytes) {
        sink->tooLarge = true;
        return 0;  // aborts the transfer
    }
    sink->body.append(data, n);
    return n;
}

void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Truncates toward zero, so 0.0009 s gives 0, which CURLOPT_TIMEOUT_MS takes as no limit.
long millis(double seconds) { return static_cast<long>(seconds * 1000.0); }

// One transfer driven through a multi handle, so that a stop can wake its wait at once.
class Transfer {
public:
    Transfer() : easy_(curl_easy_init()), multi_(curl_multi_init()) {}
    ~Transfer() {
        if (added_) curl_multi_remove_handle(multi_, easy_);
        if (multi_) curl_multi_cleanup(multi_);
        if (easy_) curl_easy_cleanup(easy_);
    }
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    CURL* easy() const { return easy_; }
    bool valid() const { return easy_ && multi_; }

    // The transfer's own result, or nothing when it was stopped first.
    std::optional<CURLcode> run(const std::stop_token& stop) {
        if (curl_multi_add_handle(multi_, easy_) != CURLM_OK) return CURLE_FAILED_INIT;
        added_ = true;
        // While this callback is registered, a stop asked for from any thread calls
        // curl_multi_wakeup. That makes the pending curl_multi_poll return before its one-second
        // timeout, and the loop condition then sees the stop.
        std::stop_callback wake(stop, [multi = multi_] { curl_multi_wakeup(multi); });
        int running = 1;
        while (!stop.stop_requested()) {
            if (curl_multi_perform(multi_, &running) != CURLM_OK) return CURLE_FAILED_INIT;
            if (running == 0) return finished();
            if (curl_multi_poll(multi_, nullptr, 0, 1000, nullptr) != CURLM_OK) return CURLE_FAILED_INIT;
        }
        return std::nullopt;
    }

private:
    CURLcode finished() {
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
            if (msg->msg == CURLMSG_DONE) return msg->data.result;
        }
        return CURLE_FAILED_INIT;
    }

    CURL* easy_;
    CURLM* multi_;
    bool added_ = false;
};

}  // namespace

FetchResult fetchUrl(const std::string& url, const FetchLimits& limits, std::stop_token stop) {
    globalInit();
    Transfer transfer;
    if (!transfer.valid()) return {false, false, {}, "cannot start a transfer"};
    Sink sink{{}, limits.maxBytes};
    char errorText[CURL_ERROR_SIZE] = {};
    CURL* c = transfer.easy();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    // The first URL may use these three schemes, but a redirect may lead only to http or https,
    // never to a file URL.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https,file");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, millis(limits.timeoutSeconds));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, millis(limits.connectTimeoutSeconds));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
    const std::optional<CURLcode> code = transfer.run(stop);
    if (!code) return {false, true, {}, "cancelled"};
    // Checked before the code, because a refused chunk surfaces from libcurl as a write error, and
    // the size is the reason to give.
    if (sink.tooLarge) return {false, false, {}, "document larger than allowed"};
    if (*code != CURLE_OK) return {false, false, {}, errorText[0] ? errorText : curl_easy_strerror(*code)};
    return {true, false, std::move(sink.body), {}};
}

}  // namespace services
