/*
 * Serves a photo library: the asset index, the authorization state, and change requests run on a
 * serial queue. All state lives in Impl, which Library and every queued task share, so it outlives
 * the Library while tasks are still pending. indexMutex guards the index and stateMutex guards the
 * rest; where both are held, indexMutex is taken first. A change runs on the queue through
 * perform: access check, injected failure, collecting the requests, checking deletions, an
 * optional confirmation, commit, observer notification, and then finish. finish holds, delays or
 * runs the completion. Destruction calls close, which posts every held or delayed completion to
 * the queue.
 */
#include "platform/photos/library.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>

#include "platform/photos/asset_index.h"
#include "platform/photos/file_names.h"
#include "platform/photos/library_repair.h"

namespace photos {
namespace {

using Request = ChangeRequests::Request;

struct ObserverEntry {
    // Recursive so an observer can drop its own token during its call; the removal relocks this
    // mutex on the same thread without deadlock.
    std::recursive_mutex callMutex;  // held while the observer runs, so removal waits for it
    // Cleared under callMutex, so once removal returns, notify never calls the observer again,
    // even from a list it copied earlier.
    bool alive = true;
    Library::ChangeObserver observer;
};

// A completion on its way, delivered once by whichever comes first: its delay or the library's end.
struct PendingDelivery {
    core::Task task;
    // Whichever of the timer and close flips this first posts the task; the other does nothing.
    std::atomic<bool> taken{false};
    // Kept so close can cancel the timer.
    core::DelayedTask timer;
};

struct DelaySpec {
    core::RunLoop* loop;
    double seconds;
};

// Hands a read's error to the caller that asked for it.
void report(Error e, Error* error) {
    // A null error pointer means the caller did not ask for the error.
    if (error) *error = std::move(e);
}

}  // namespace

// enable_shared_from_this lets askThenCommit hand the pending confirmation a strong reference.
struct Library::Impl : std::enable_shared_from_this<Library::Impl> {
    Impl(LibraryConfig c, core::SerialQueue& q, std::shared_ptr<core::Clock> clk, std::unique_ptr<AssetIndex> idx)
        : config(std::move(c)), queue(q), clock(std::move(clk)), index(std::move(idx)),
          status(config.initialStatus), answer(config.answer) {}

    LibraryConfig config;
    core::SerialQueue& queue;
    std::shared_ptr<core::Clock> clock;

    mutable std::mutex indexMutex;
    std::unique_ptr<AssetIndex> index;

    mutable std::mutex stateMutex;
    AuthorizationStatus status;
    AuthorizationStatus answer;
    sys::PermissionAsk ask;
    sys::PendingQuestion question;
    // The next failCount performed requests fail with failCode before running their block.
    int failCount = 0;
    ErrorCode failCode = ErrorCode::InjectedFailure;
    // How many of the next non-null completions are kept in `held` until released or until close.
    int holdCount = 0;
    bool closed = false;
    std::vector<core::Task> held;
    // One entry per completion to delay, used from the front.
    std::deque<DelaySpec> delays;
    std::vector<std::shared_ptr<PendingDelivery>> delayed;
    DeleteConfirmation confirmation;
    std::vector<std::shared_ptr<ObserverEntry>> observers;
    CommitHook commitHook;
    std::vector<std::string> repairNotes;

    bool accessAllowed() const {
        std::lock_guard lock(stateMutex);
        return allowsAccess(status);
    }

    // Every request ends here exactly once.
    void finish(const Completion& completion, bool success, Error error) {
        // A null completion returns before taking a hold or a delay, so it uses neither.
        if (!completion) return;
        core::Task task = [completion, success, error = std::move(error)] { completion(success, error); };
        std::unique_lock lock(stateMutex);
        if (!closed && holdCount > 0) {
            --holdCount;
            held.push_back(std::move(task));
            return;
        }
        // Only reached when no hold applies: holds are used up before delays.
        if (!closed && !delays.empty()) {
            const DelaySpec delay = delays.front();
            delays.pop_front();
            auto pending = std::make_shared<PendingDelivery>();
            pending->task = std::move(task);
            // Drops entries already delivered, so the list does not grow with every delayed
            // completion.
            std::erase_if(delayed, [](const auto& p) { return p->taken.load(); });
            delayed.push_back(pending);
            // Unlocked while the timer is posted. In that gap, close may deliver the task or the
            // timer may fire, so the timer is stored afterwards only when the task is still
            // waiting.
            lock.unlock();
            std::weak_ptr<PendingDelivery> weak = pending;
            core::SerialQueue* q = &queue;
            auto timer = delay.loop->postAfter(delay.seconds, [weak, q] {
                // Weak: once close has delivered the task and dropped its entry, a late timer
                // finds nothing. The task goes to the queue, not the run loop's thread.
                if (auto p = weak.lock(); p && !p->taken.exchange(true)) q->async(std::move(p->task));
            });
            std::lock_guard relock(stateMutex);
            if (!pending->taken.load()) pending->timer = std::move(timer);
            return;
        }
        lock.unlock();
        // Every caller in this file runs on the queue, so an immediate completion also runs there,
        // outside stateMutex.
        task();
    }

    void close() {
        std::vector<core::Task> release;
        std::vector<std::shared_ptr<PendingDelivery>> pending;
        {
            std::lock_guard lock(stateMutex);
            // Set first, so any later finish skips holds and delays and completes at once.
            closed = true;
            release.swap(held);
            pending.swap(delayed);
            // A timer that fired before this still loses to the exchange below, or wins it and
            // posts the task itself.
            for (auto& p : pending) p->timer.cancel();
            // Observers are dropped, so no change reaches them after close.
            observers.clear();
        }
        for (auto& t : release) queue.async(std::move(t));
        for (auto& p : pending) {
            if (!p->taken.exchange(true)) queue.async(std::move(p->task));
        }
    }

    void notify(const LibraryChange& change) {
        std::vector<std::shared_ptr<ObserverEntry>> list;
        {
            std::lock_guard lock(stateMutex);
            // Copied so observers run without stateMutex and may register or remove observers
            // during their call.
            list = observers;
        }
        for (const auto& entry : list) {
            std::lock_guard call(entry->callMutex);
            if (entry->alive && entry->observer) entry->observer(change);
        }
    }

    bool hasObservers() const {
        std::lock_guard lock(stateMutex);
        return !observers.empty();
    }

    void commitAndFinish(const std::vector<Request>& requests, const Completion& completion) {
        CommitResult result;
        std::shared_ptr<const std::vector<Asset>> after;
        {
            // The index stays locked through the commit and the after-image fetch, so the
            // after-image is exactly the state the commit left.
            std::lock_guard lock(indexMutex);
            CommitHook hook;
            {
                std::lock_guard state(stateMutex);
                hook = commitHook;
            }
            result = commitChanges(*index, config.folder, *clock, requests, hook);
            const bool changed =
                !result.insertedIds.empty() || !result.removedIds.empty() || !result.changedIds.empty();
            // A change whose after-image cannot be read reaches no observer rather than telling
            // them the library emptied; its completion still says it was made.
            std::vector<Asset> all;
            // fetch returns an Error, and a false one means success. The after-image is read only
            // when something changed and someone is observing.
            if (!result.error && changed && hasObservers() && !index->fetch(FetchOptions{}, all)) {
                after = std::make_shared<const std::vector<Asset>>(std::move(all));
            }
        }
        // A failed commit notifies no observer and completes with its error.
        if (result.error) {
            finish(completion, false, std::move(result.error));
            return;
        }
        if (after) {
            notify(LibraryChange(std::move(result.insertedIds), std::move(result.removedIds),
                                 std::move(result.changedIds), std::move(after)));
        }
        finish(completion, true, {});
    }

    void askThenCommit(std::vector<Request> requests, const Completion& completion, std::vector<Asset> assets,
                       DeleteConfirmation ask);

    void perform(const ChangeBlock& block, const Completion& completion) {
        // Denied access is checked first and does not use up an injected failure.
        if (!accessAllowed()) {
            finish(completion, false, Error{ErrorCode::AccessDenied, "photo library access not granted"});
            return;
        }
        {
            std::unique_lock lock(stateMutex);
            if (failCount > 0) {
                --failCount;
                lock.unlock();
                finish(completion, false, Error{failCode, "injected failure"});
                return;
            }
        }
        ChangeRequests requests;
        // A null block leaves the request list empty, and an empty commit follows.
        if (block) block(requests);

        std::vector<Asset> deleting;
        // Every deletion target is checked before anything is committed; the first one that fails
        // ends the whole request with nothing changed.
        for (const auto& r : requests.requests()) {
            if (r.kind != Request::Kind::Delete) continue;
            std::optional<Asset> a;
            Error readError;
            {
                std::lock_guard lock(indexMutex);
                readError = index->find(r.localIdentifier, a);
            }
            if (readError) {
                finish(completion, false, std::move(readError));
                return;
            }
            if (!a) {
                finish(completion, false, Error{ErrorCode::AssetNotFound, "no asset " + r.localIdentifier});
                return;
            }
            if (!a->canDelete()) {
                finish(completion, false, Error{ErrorCode::AccessDenied, "asset cannot be deleted: " + a->localIdentifier});
                return;
            }
            deleting.push_back(*a);
        }
        DeleteConfirmation ask;
        {
            std::lock_guard lock(stateMutex);
            ask = confirmation;
        }
        // A confirmation is asked only when the request deletes something; the commit then waits
        // for the answer.
        if (!deleting.empty() && ask) {
            askThenCommit(requests.requests(), completion, std::move(deleting), std::move(ask));
            return;
        }
        commitAndFinish(requests.requests(), completion);
    }
};

namespace {

// The pending answer to a deletion confirmation: given once; dropped unanswered it declines.
struct ConfirmationAnswer {
    // A strong reference, so the library state lasts until the answer is given.
    std::shared_ptr<Library::Impl> impl;
    std::vector<Request> requests;
    Library::Completion completion;
    std::atomic<bool> given{false};

    void give(bool confirmed) {
        // The first answer wins; later answers and the destructor's decline do nothing.
        if (given.exchange(true)) return;
        auto task = [impl = impl, requests = requests, completion = completion, confirmed] {
            if (confirmed) {
                impl->commitAndFinish(requests, completion);
            } else {
                impl->finish(completion, false, Error{ErrorCode::UserDeclined, "deletion declined"});
            }
        };
        // Posted to the queue, so the commit or decline runs there whichever thread answered.
        impl->queue.async(std::move(task));
    }
    // Dropping the answer unanswered declines it, so the request still completes once.
    ~ConfirmationAnswer() { give(false); }
};

}  // namespace

void Library::Impl::askThenCommit(std::vector<Request> requests, const Completion& completion, std::vector<Asset> assets,
                                  DeleteConfirmation ask) {
    auto state = std::make_shared<ConfirmationAnswer>();
    state->impl = shared_from_this();
    state->requests = std::move(requests);
    state->completion = completion;
    // The callback holds the only other reference, so when the asker drops it unanswered, the
    // state is destroyed and the request is declined.
    ask(assets, [state](bool confirmed) { state->give(confirmed); });
}

LibraryConfig LibraryConfig::underHome(const std::filesystem::path& home) {
    LibraryConfig c;
    c.folder = home / "Pictures";
    c.indexFile = home / "Library" / "Photos" / "index.sqlite";
    return c;
}

std::unique_ptr<Library> Library::open(LibraryConfig config, core::SerialQueue& queue,
                                       std::shared_ptr<core::Clock> clock, Error* error) {
    // Without a clock the library does not open, and the error is reported with the Database code.
    if (!clock) {
        if (error) *error = Error{ErrorCode::Database, "no clock"};
        return nullptr;
    }
    std::vector<std::string> notes;
    auto index = openAndRepair(config.indexFile, config.folder, notes, error, config.busyTimeout);
    // On failure, returns null with whatever openAndRepair reported through `error`.
    if (!index) return nullptr;
    auto impl = std::make_shared<Impl>(std::move(config), queue, std::move(clock), std::move(index));
    impl->repairNotes = std::move(notes);
    return std::unique_ptr<Library>(new Library(std::move(impl)));
}

Library::~Library() { impl_->close(); }

const std::filesystem::path& Library::folder() const { return impl_->config.folder; }
core::SerialQueue& Library::queue() const { return impl_->queue; }
const std::vector<std::string>& Library::repairNotes() const { return impl_->repairNotes; }

AuthorizationStatus Library::authorizationStatus() const {
    std::lock_guard lock(impl_->stateMutex);
    return impl_->status;
}

void Library::requestAuthorization(std::function<void(AuthorizationStatus)> handler) {
    // Runs on the queue. With an ask set, a NotDetermined status is settled by the question; with
    // none, it takes the configured answer. A status already determined is passed to the handler
    // as it is.
    impl_->queue.async([impl = impl_, handler = std::move(handler)]() mutable {
        AuthorizationStatus s;
        sys::PermissionAsk ask;
        {
            std::lock_guard lock(impl->stateMutex);
            if (impl->status == AuthorizationStatus::NotDetermined) {
                if (impl->ask) {
                    ask = impl->ask;
                } else {
                    impl->status = impl->answer;
                }
            }
            s = impl->status;
        }
        if (!ask) {
            if (handler) handler(s);
            return;
        }
        // Weak: the question is the library's own, and the answer comes back through the queue.
        std::weak_ptr<Impl> weak = impl;
        impl->question.ask(ask, [weak, handler = std::move(handler)](bool granted) {
            auto impl = weak.lock();
            if (!impl) return;
            impl->queue.async([impl, handler, granted] {
                AuthorizationStatus s;
                {
                    std::lock_guard lock(impl->stateMutex);
                    // Only a status that is still undetermined takes the answer; one set in the
                    // meantime is kept.
                    if (impl->status == AuthorizationStatus::NotDetermined) {
                        impl->status = granted ? AuthorizationStatus::Authorized : AuthorizationStatus::Denied;
                    }
                    s = impl->status;
                }
                if (handler) handler(s);
            });
        });
    });
}

void Library::setAuthorizationAsk(sys::PermissionAsk ask) {
    std::lock_guard lock(impl_->stateMutex);
    impl_->ask = std::move(ask);
}

void Library::setAuthorizationStatus(AuthorizationStatus status) {
    std::lock_guard lock(impl_->stateMutex);
    impl_->status = status;
}

void Library::setAuthorizationAnswer(AuthorizationStatus answer) {
    std::lock_guard lock(impl_->stateMutex);
    impl_->answer = answer;
}

void Library::setAuthorizationStatusIfDetermined(AuthorizationStatus status) {
    std::lock_guard lock(impl_->stateMutex);
    // Replaces only a status that is already determined.
    if (impl_->status != AuthorizationStatus::NotDetermined) impl_->status = status;
}

void Library::performChanges(ChangeBlock block, Completion completion) {
    impl_->queue.async([impl = impl_, block = std::move(block), completion = std::move(completion)] {
        impl->perform(block, completion);
    });
}

FetchResult Library::fetchAssets(const FetchOptions& options) const {
    // Without access the result is empty and carries no error.
    if (!impl_->accessAllowed()) return FetchResult(options, {});
    std::vector<Asset> assets;
    std::lock_guard lock(impl_->indexMutex);
    Error error = impl_->index->fetch(options, assets);
    return FetchResult(options, std::move(assets), std::move(error));
}

std::size_t Library::assetCount(std::optional<MediaType> mediaType, Error* error) const {
    // Clears the error first, so a stale one is not left behind when access is denied and 0 is
    // returned.
    report({}, error);
    if (!impl_->accessAllowed()) return 0;
    std::size_t n = 0;
    std::lock_guard lock(impl_->indexMutex);
    report(impl_->index->count(mediaType, n), error);
    return n;
}

std::optional<Asset> Library::newestAsset(Error* error) const {
    // Newest first with a limit of 1 gives the single most recent asset.
    FetchOptions newestFirst;
    newestFirst.ascending = false;
    newestFirst.limit = 1;
    const FetchResult r = fetchAssets(newestFirst);
    report(r.error(), error);
    if (r.empty()) return std::nullopt;
    return r.at(0);
}

std::optional<Asset> Library::asset(const std::string& localIdentifier, Error* error) const {
    report({}, error);
    if (!impl_->accessAllowed()) return std::nullopt;
    std::optional<Asset> found;
    std::lock_guard lock(impl_->indexMutex);
    report(impl_->index->find(localIdentifier, found), error);
    return found;
}

std::optional<std::filesystem::path> Library::fileOf(const Asset& asset) const {
    // Unlike the image manager's lookup, this does not check that the file exists.
    if (!isSafeFileName(asset.fileName)) return std::nullopt;
    return impl_->config.folder / asset.fileName;
}

core::ObserverToken Library::registerChangeObserver(ChangeObserver observer) {
    auto entry = std::make_shared<ObserverEntry>();
    entry->observer = std::move(observer);
    {
        std::lock_guard lock(impl_->stateMutex);
        impl_->observers.push_back(entry);
    }
    std::weak_ptr<Impl> weak = impl_;
    // Clearing alive under callMutex makes removal wait for a call running on another thread.
    // After the library is gone, the token only marks the entry dead.
    return core::ObserverToken([weak, entry] {
        {
            std::lock_guard call(entry->callMutex);
            entry->alive = false;
        }
        if (auto impl = weak.lock()) {
            std::lock_guard lock(impl->stateMutex);
            std::erase(impl->observers, entry);
        }
    });
}

void Library::setDeleteConfirmation(DeleteConfirmation confirmation) {
    std::lock_guard lock(impl_->stateMutex);
    impl_->confirmation = std::move(confirmation);
}

void Library::failNextRequests(int count, ErrorCode code) {
    std::lock_guard lock(impl_->stateMutex);
    // A negative count becomes 0, which turns injected failures off.
    impl_->failCount = std::max(0, count);
    impl_->failCode = code;
}

void Library::holdNextCompletions(int count) {
    std::lock_guard lock(impl_->stateMutex);
    // Replaces the count rather than adding to it.
    impl_->holdCount = std::max(0, count);
}

void Library::releaseHeldCompletions() {
    std::vector<core::Task> release;
    {
        std::lock_guard lock(impl_->stateMutex);
        release.swap(impl_->held);
        // Zeroing the count means completions after the release are no longer held.
        impl_->holdCount = 0;
    }
    for (auto& t : release) impl_->queue.async(std::move(t));
}

std::size_t Library::heldCompletionCount() const {
    std::lock_guard lock(impl_->stateMutex);
    return impl_->held.size();
}

void Library::delayNextCompletions(core::RunLoop& loop, double seconds, int count) {
    std::lock_guard lock(impl_->stateMutex);
    // Appends to the queued delays, so calls add up; a count of 0 or less adds nothing.
    for (int i = 0; i < count; ++i) impl_->delays.push_back(DelaySpec{&loop, seconds});
}

void Library::setCommitHook(CommitHook hook) {
    std::lock_guard lock(impl_->stateMutex);
    impl_->commitHook = std::move(hook);
}

}  // namespace photos
