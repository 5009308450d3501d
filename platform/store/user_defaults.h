#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace store {

namespace detail {
class FileLock;
}

// A stored or registered value: a boolean, a number, a text (or any JSON value).
using Value = nlohmann::json;

// One suite of user defaults: the JSON object in <prefsDir>/<suite>.json.
//
// Reads look at the file each time, so a value another process wrote is seen at once. Every write
// happens at once under an exclusive lock on <suite>.json.lock: the file is re-read under the lock,
// changed, written to a temporary file and renamed over the old one. Two processes sharing a suite
// therefore never lose each other's keys, and a process killed mid-write leaves the old file whole.
// A file that does not parse is moved aside as <suite>.json.corrupt-<unix time> (the set-aside
// handler is told the new name) and the suite reads as empty. Registered defaults live in this object only and never hide a stored value.
// A lock another process keeps longer than `lockWait` makes the suite read-only for the rest of this
// object's life: writes fail at once from then on, reads go on. While an unkept handler is set, a
// value set or removed that does not reach the file holds in this object (its reads see it) until
// the object ends; without one, reads go on showing the file.
// Safe to use from several threads.
class UserDefaults {
public:
    static constexpr std::chrono::milliseconds kLockWait{3000};

    UserDefaults(std::filesystem::path prefsDir, std::string suiteName, std::chrono::milliseconds lockWait = kLockWait);

    // A suite name is a plain file name: not empty, no '/', no NUL, not "." or "..".
    static bool isValidSuiteName(std::string_view name);

    const std::string& suiteName() const { return suite_; }
    const std::filesystem::path& filePath() const { return file_; }
    const std::filesystem::path& lockFilePath() const { return lockFile_; }

    // Told once, on the thread that found it, when the suite goes read-only.
    using LockHeldHandler = std::function<void(const UserDefaults&)>;
    void setLockHeldHandler(LockHeldHandler handler);
    // Told each time a damaged file is moved aside, with the name it is kept under, on the thread
    // that moved it.
    using SetAsideHandler = std::function<void(const UserDefaults&, const std::filesystem::path& keptAs)>;
    void setSetAsideHandler(SetAsideHandler handler);
    // Told once, on the thread that found it, when a write first fails while it is set: what is
    // changed from then holds only in this object (see above). Not told when the lock-held handler
    // has told why.
    using UnkeptHandler = std::function<void(const UserDefaults&)>;
    void setUnkeptHandler(UnkeptHandler handler);
    bool readOnly() const { return readOnly_.load(); }
    // How many times this suite has gone for its file lock; a read-only suite goes no more.
    std::size_t lockTries() const { return lockTries_.load(); }
    // Takes the lock and lets it go: false when the suite is read-only (now or already).
    bool checkWritable();

    // Merges into the registered defaults (a later registration of a key replaces the earlier one).
    void registerDefaults(const std::map<std::string, Value>& defaults);

    // The stored value, else the registered default, else nothing.
    std::optional<Value> objectForKey(const std::string& key) const;
    // Typed reads. Conversions: booleans read as 0/1 numbers and "1"/"0" texts; a text reads as a
    // boolean YES when it is "YES"/"true" (any case) or a non-zero decimal number; a text reads as
    // a number by its leading decimal part ("12px" is 12, "YES" is 0); a number reads as a boolean
    // by being non-zero and as a text in decimal. Anything else reads as NO, 0 or no text.
    bool boolForKey(const std::string& key) const;
    std::int64_t integerForKey(const std::string& key) const;
    double doubleForKey(const std::string& key) const;
    std::optional<std::string> stringForKey(const std::string& key) const;

    // Each returns whether the value reached the file.
    bool setBool(const std::string& key, bool value);
    bool setInteger(const std::string& key, std::int64_t value);
    bool setDouble(const std::string& key, double value);
    bool setString(const std::string& key, const std::string& value);
    bool setObject(const std::string& key, const Value& value);
    bool removeObject(const std::string& key);
    // Reads the stored value and removes it in one locked step; nothing when no value is stored
    // (registered defaults are not taken) or the removal could not be written.
    std::optional<Value> takeObject(const std::string& key);

    // The stored key/value pairs (without registered defaults), with the changes held unkept.
    std::map<std::string, Value> storedValues() const;
    // Moves the file aside now when it does not parse; the new name, empty when nothing was moved.
    std::filesystem::path setAsideIfDamaged() const;

private:
    std::optional<Value> storedValue(const std::string& key) const;
    std::map<std::string, Value> fileValues() const;
    // A change of the key (nothing: removed) that did not reach the file is held; one that did
    // drops what was held for it.
    void holdUnlessKept(bool kept, const std::string& key, std::optional<Value> value);
    // Tells the unkept handler, the first time only.
    void tellUnkept() const;
    // Runs `change` on the stored object under the file lock and writes the result when it returns
    // true. False when the lock, the read-back or the write fails.
    template <typename Change>
    bool write(Change&& change);
    // The same, and a failure is told to the unkept handler.
    template <typename Change>
    bool modify(Change&& change);
    // Moves the file aside (the caller holds the lock and found it damaged) and tells the handler;
    // the new name, empty when the move failed.
    std::filesystem::path setAside() const;
    // Takes the file lock, waiting at most lockWait_; goes read-only when another holds it past that.
    std::unique_ptr<detail::FileLock> takeLock() const;

    std::filesystem::path dir_;
    std::string suite_;
    std::filesystem::path file_;
    std::filesystem::path lockFile_;
    bool valid_;
    std::chrono::milliseconds lockWait_;
    mutable std::atomic<bool> readOnly_{false};
    mutable std::atomic<std::size_t> lockTries_{0};
    mutable std::mutex handlerMutex_;
    LockHeldHandler lockHeldHandler_;
    SetAsideHandler setAsideHandler_;
    UnkeptHandler unkeptHandler_;
    mutable std::atomic<bool> unkeptTold_{false};

    mutable std::mutex unkeptMutex_;
    std::map<std::string, std::optional<Value>> unkept_;

    mutable std::mutex registeredMutex_;
    std::map<std::string, Value> registered_;
};

// Conversions of one value, as the typed reads apply them.
bool valueAsBool(const Value& v);
std::int64_t valueAsInteger(const Value& v);
double valueAsDouble(const Value& v);
std::optional<std::string> valueAsString(const Value& v);

}  // namespace store
