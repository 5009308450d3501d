#pragma once

#include <functional>
#include <memory>

#include "platform/core/notification_center.h"
#include "platform/core/serial_queue.h"
#include "platform/photos/fetch.h"
#include "platform/photos/library_change.h"

namespace photos {

class Library;

// A fetch that follows the library: every committed change that touches its answer is applied on
// the delivery queue (the main loop in the application) and reported there with its details, so
// the answer read on that queue is never a stale list. Following ends with cancel() or with the
// object; no report comes after that.
class LiveFetch {
public:
    using ChangeHandler = std::function<void(const FetchResultChangeDetails&)>;

    LiveFetch(Library& library, FetchOptions options, core::SerialQueue& delivery, ChangeHandler onChange);
    ~LiveFetch();
    LiveFetch(const LiveFetch&) = delete;
    LiveFetch& operator=(const LiveFetch&) = delete;

    // The answer as of the last change applied.
    const FetchResult& result() const;
    void cancel();

private:
    struct State;
    std::shared_ptr<State> state_;
    core::ObserverToken observer_;
};

}  // namespace photos
