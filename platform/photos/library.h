#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/notification_center.h"
#include "platform/core/run_loop.h"
#include "platform/core/serial_queue.h"
#include "platform/photos/asset_index.h"
#include "platform/photos/change_commit.h"
#include "platform/photos/change_requests.h"
#include "platform/photos/fetch.h"
#include "platform/photos/library_change.h"
#include "platform/photos/types.h"
#include "platform/system/permission.h"

namespace photos {

struct LibraryConfig {
    std::filesystem::path folder;     // the asset files, e.g. <home>/Pictures
    std::filesystem::path indexFile;  // e.g. <home>/Library/Photos/index.sqlite
    AuthorizationStatus initialStatus = AuthorizationStatus::NotDetermined;
    // What the user answers when the application asks for access.
    AuthorizationStatus answer = AuthorizationStatus::Authorized;
    // How long the index waits for a lock another process holds before it reports Busy.
    std::chrono::milliseconds busyTimeout = AssetIndex::kBusyTimeout;

    // The standard places below a home folder.
    static LibraryConfig underHome(const std::filesystem::path& home);
};

// The photo library: asset files in a folder and their index. Changes run on the library's own
// serial queue, and every completion, authorisation answer and change notification is delivered
// there. Fetches may be made from any thread.
class Library {
public:
    using ChangeBlock = std::function<void(ChangeRequests&)>;
    // Called exactly once per request, on the library's queue.
    using Completion = std::function<void(bool success, const Error& error)>;
    using ChangeObserver = std::function<void(const LibraryChange&)>;
    // Asks the user to confirm a deletion; `answer` is called once (from any thread). An answer that
    // is dropped uncalled counts as declined.
    using DeleteConfirmation =
        std::function<void(const std::vector<Asset>& assets, std::function<void(bool confirmed)> answer)>;

    // Null with `error` set when no usable index can be had (see AssetIndex::open for its codes).
    // A damaged index is moved aside and built again from the folder, and half-done changes of a
    // stopped process are settled; see repairNotes().
    static std::unique_ptr<Library> open(LibraryConfig config, core::SerialQueue& queue,
                                         std::shared_ptr<core::Clock> clock, Error* error = nullptr);
    ~Library();
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    const std::filesystem::path& folder() const;
    core::SerialQueue& queue() const;
    // What opening had to mend, one line each; empty when the index was in order.
    const std::vector<std::string>& repairNotes() const;

    // Authorisation.
    AuthorizationStatus authorizationStatus() const;
    // Asks the user when the status is not determined yet; the handler gets the resulting status.
    void requestAuthorization(std::function<void(AuthorizationStatus)> handler);
    void setAuthorizationAnswer(AuthorizationStatus answer);
    // Who puts the question to the user; without one the answer set above is given at once. The
    // handler still runs on the library's queue.
    void setAuthorizationAsk(sys::PermissionAsk ask);
    // The status as the user set it, whether asked before or not (NotDetermined: asked again).
    void setAuthorizationStatus(AuthorizationStatus status);
    // A change the user makes later in the system settings; no effect before the first question.
    void setAuthorizationStatusIfDetermined(AuthorizationStatus status);

    // Runs `block` on the library's queue and commits what it asked for, all or nothing.
    void performChanges(ChangeBlock block, Completion completion);

    // Fetches. An index that cannot be read answers with no assets and says so: in the result's
    // error(), or in `error` when one is given.
    FetchResult fetchAssets(const FetchOptions& options = {}) const;
    std::size_t assetCount(std::optional<MediaType> mediaType = std::nullopt, Error* error = nullptr) const;
    std::optional<Asset> newestAsset(Error* error = nullptr) const;
    std::optional<Asset> asset(const std::string& localIdentifier, Error* error = nullptr) const;
    // The asset's file; null when its recorded name is not a plain file name.
    std::optional<std::filesystem::path> fileOf(const Asset& asset) const;

    // Called on the library's queue after every committed change, until the token goes.
    core::ObserverToken registerChangeObserver(ChangeObserver observer);

    // Without a confirmation, deletions go ahead.
    void setDeleteConfirmation(DeleteConfirmation confirmation);

    // Fault injection: the next `count` requests fail with `code`.
    void failNextRequests(int count, ErrorCode code = ErrorCode::InjectedFailure);
    // Holds the completions of the next `count` requests (their changes are committed) until
    // releaseHeldCompletions().
    void holdNextCompletions(int count = 1);
    void releaseHeldCompletions();
    std::size_t heldCompletionCount() const;
    // Delivers the completions of the next `count` requests `seconds` later on `loop`'s clock.
    void delayNextCompletions(core::RunLoop& loop, double seconds, int count = 1);
    // Called on the library's queue at each step of every change (a test stops the process there).
    void setCommitHook(CommitHook hook);

    struct Impl;

private:
    explicit Library(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}
    std::shared_ptr<Impl> impl_;
};

}  // namespace photos
