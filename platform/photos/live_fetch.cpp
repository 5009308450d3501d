#include "platform/photos/live_fetch.h"

#include "platform/photos/library.h"

namespace photos {

// Read and written on the delivery queue only.
struct LiveFetch::State {
    FetchResult result;
    ChangeHandler onChange;
    bool cancelled = false;
};

LiveFetch::LiveFetch(Library& library, FetchOptions options, core::SerialQueue& delivery, ChangeHandler onChange)
    : state_(std::make_shared<State>()) {
    state_->onChange = std::move(onChange);
    // Observe before fetching: a change committed in between is then reported, and applying it
    // to an answer that already holds it finds nothing to do.
    const std::weak_ptr<State> weak = state_;
    observer_ = library.registerChangeObserver([weak, &delivery](const LibraryChange& change) {
        delivery.async([weak, change] {
            const auto state = weak.lock();
            if (!state || state->cancelled) return;
            auto details = change.changeDetailsFor(state->result);
            if (!details) return;
            state->result = details->fetchResultAfterChanges;
            if (state->onChange) state->onChange(*details);
        });
    });
    state_->result = library.fetchAssets(options);
}

LiveFetch::~LiveFetch() { cancel(); }

const FetchResult& LiveFetch::result() const { return state_->result; }

void LiveFetch::cancel() {
    state_->cancelled = true;
    observer_ = core::ObserverToken();
}

}  // namespace photos
