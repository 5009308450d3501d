/*
 * Keeps one named suite of settings as a JSON object in <dir>/<suite>.json and converts stored
 * values to the types asked for. Each read parses the file again, overlays changes that could not
 * be written (unkept_) and falls back to registered defaults. Each write takes the lock file,
 * reads the file again, applies one change and rewrites the file whole. A file that is not one
 * JSON object is moved aside. If the lock stays held elsewhere past the wait, the store becomes
 * read-only for good. Handlers hear of that, of a file set aside and of the first lost change.
 */
#include "platform/store/user_defaults.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>

#include "platform/core/move_aside.h"
#include "platform/store/suite_file.h"

namespace store {
namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// The leading decimal integer of a text (after blanks, with an optional sign), clamped to the
// 64-bit range; 0 when there is none.
std::int64_t leadingInteger(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    constexpr auto maxValue = std::numeric_limits<std::int64_t>::max();
    constexpr auto minValue = std::numeric_limits<std::int64_t>::min();
    std::int64_t value = 0;
    for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) {
        const int digit = s[i] - '0';
        if (!negative) {
            // Checked before multiplying. With value 922337203685477580 and digit 8, (max - 8) /
            // 10 is 922337203685477579, so the next step would overflow and the maximum is
            // returned instead.
            if (value > (maxValue - digit) / 10) return maxValue;
            value = value * 10 + digit;
        } else {
            // Negative numbers are built downward, so that the minimum, whose magnitude is one
            // more than the maximum, can be reached exactly.
            if (value < (minValue + digit) / 10) return minValue;
            value = value * 10 - digit;
        }
    }
    return value;
}

double leadingDouble(const std::string& s) {
    const double d = std::strtod(s.c_str(), nullptr);
    // strtod gives infinity for "1e400" and NaN for "nan"; both read as 0.
    return std::isfinite(d) ? d : 0.0;
}

std::int64_t clampToInteger(double d) {
    if (std::isnan(d)) return 0;
    // 9.2233720368547758e18 is 2^63, just past the int64 range. Converting it or anything larger
    // to an integer is undefined, so both ends are clamped first.
    if (d >= 9.2233720368547758e18) return std::numeric_limits<std::int64_t>::max();
    if (d <= -9.2233720368547758e18) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(d);
}

}  // namespace

// For strings, "YES" or "true" in any case is true; otherwise the leading integer decides, so
// "2abc" is true and "0.5" or "no" is false.
bool valueAsBool(const Value& v) {
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number_integer()) return valueAsInteger(v) != 0;
    if (v.is_number_float()) return v.get<double>() != 0.0;
    if (v.is_string()) {
        const auto& s = v.get_ref<const std::string&>();
        if (equalsIgnoringCase(s, "YES") || equalsIgnoringCase(s, "true")) return true;
        return leadingInteger(s) != 0;
    }
    return false;
}

std::int64_t valueAsInteger(const Value& v) {
    if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
    // An unsigned JSON number above the int64 maximum clamps to it instead of wrapping to a
    // negative value.
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        return u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                   ? std::numeric_limits<std::int64_t>::max()
                   : static_cast<std::int64_t>(u);
    }
    if (v.is_number_integer()) return v.get<std::int64_t>();
    if (v.is_number_float()) return clampToInteger(v.get<double>());
    if (v.is_string()) return leadingInteger(v.get_ref<const std::string&>());
    return 0;
}

double valueAsDouble(const Value& v) {
    if (v.is_boolean()) return v.get<bool>() ? 1.0 : 0.0;
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) return leadingDouble(v.get_ref<const std::string&>());
    return 0.0;
}

std::optional<std::string> valueAsString(const Value& v) {
    if (v.is_string()) return v.get<std::string>();
    // Booleans read as "1" and "0", and numbers as their JSON spelling; arrays, objects and null
    // give nothing.
    if (v.is_boolean()) return std::string(v.get<bool>() ? "1" : "0");
    if (v.is_number()) return v.dump();
    return std::nullopt;
}

bool UserDefaults::isValidSuiteName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

UserDefaults::UserDefaults(std::filesystem::path prefsDir, std::string suiteName, std::chrono::milliseconds lockWait)
    : dir_(std::move(prefsDir)), suite_(std::move(suiteName)), valid_(isValidSuiteName(suite_)), lockWait_(lockWait) {
    // An invalid name leaves file_ and lockFile_ empty. The valid_ checks then make every read
    // empty and every write fail.
    if (valid_) {
        file_ = dir_ / (suite_ + ".json");
        lockFile_ = dir_ / (suite_ + ".json.lock");
    }
}

void UserDefaults::setLockHeldHandler(LockHeldHandler handler) {
    std::lock_guard lock(handlerMutex_);
    lockHeldHandler_ = std::move(handler);
}

void UserDefaults::setSetAsideHandler(SetAsideHandler handler) {
    std::lock_guard lock(handlerMutex_);
    setAsideHandler_ = std::move(handler);
}

void UserDefaults::setUnkeptHandler(UnkeptHandler handler) {
    std::lock_guard lock(handlerMutex_);
    unkeptHandler_ = std::move(handler);
}

void UserDefaults::tellUnkept() const {
    UnkeptHandler handler;
    {
        std::lock_guard guard(handlerMutex_);
        handler = unkeptHandler_;
    }
    // Nobody listening yet: the first failure it hears of is still the one it is told.
    if (!handler || unkeptTold_.exchange(true)) return;
    handler(*this);
}

// A change that failed is held for reads only while an unkept handler is set. A written change, or
// one nobody listens for, drops any value held for the key. std::nullopt holds a removal.
void UserDefaults::holdUnlessKept(bool kept, const std::string& key, std::optional<Value> value) {
    bool holding = false;
    if (!kept) {
        std::lock_guard guard(handlerMutex_);
        holding = unkeptHandler_ != nullptr;
    }
    std::lock_guard lock(unkeptMutex_);
    if (holding) unkept_[key] = std::move(value);
    else unkept_.erase(key);
}

// An empty path from core::moveAside means nothing was moved, and the handler is not called.
std::filesystem::path UserDefaults::setAside() const {
    std::filesystem::path kept = core::moveAside(file_, "corrupt");
    if (kept.empty()) return kept;
    SetAsideHandler handler;
    {
        std::lock_guard guard(handlerMutex_);
        handler = setAsideHandler_;
    }
    if (handler) handler(*this, kept);
    return kept;
}

// The lock is returned even when it was not taken. Only the first time the lock is found held
// elsewhere does the store become read-only and the handler get called; later failures return
// quietly.
std::unique_ptr<detail::FileLock> UserDefaults::takeLock() const {
    ++lockTries_;
    auto lock = std::make_unique<detail::FileLock>(lockFile_, lockWait_);
    if (!lock->heldElsewhere() || readOnly_.exchange(true)) return lock;
    LockHeldHandler handler;
    {
        std::lock_guard guard(handlerMutex_);
        handler = lockHeldHandler_;
    }
    if (handler) {
        // That says why nothing is kept from now on.
        unkeptTold_ = true;
        handler(*this);
    }
    return lock;
}

void UserDefaults::registerDefaults(const std::map<std::string, Value>& defaults) {
    std::lock_guard lock(registeredMutex_);
    for (const auto& [key, value] : defaults) registered_[key] = value;
}

std::optional<Value> UserDefaults::storedValue(const std::string& key) const {
    const auto values = storedValues();
    auto it = values.find(key);
    if (it == values.end()) return std::nullopt;
    return it->second;
}

std::map<std::string, Value> UserDefaults::storedValues() const {
    // Held changes override the file: a held value replaces the file's value, and a held removal
    // hides it.
    std::map<std::string, Value> out = fileValues();
    std::lock_guard lock(unkeptMutex_);
    for (const auto& [key, value] : unkept_) {
        if (value) out[key] = *value;
        else out.erase(key);
    }
    return out;
}

std::map<std::string, Value> UserDefaults::fileValues() const {
    std::map<std::string, Value> out;
    if (!valid_) return out;
    auto read = detail::readSuiteFile(file_);
    if (read.status == detail::SuiteRead::Status::Bad) {
        // Moved aside, or replaced by a writer meanwhile: read what is there now.
        setAsideIfDamaged();
        read = detail::readSuiteFile(file_);
        if (read.status == detail::SuiteRead::Status::Bad) return out;
    }
    for (auto& [key, value] : read.object.items()) out.emplace(key, value);
    return out;
}

std::filesystem::path UserDefaults::setAsideIfDamaged() const {
    if (!valid_ || readOnly_) return {};
    // Look under the lock so that a file a writer is replacing right now is not moved aside.
    const auto lock = takeLock();
    if (!lock->locked() || detail::readSuiteFile(file_).status != detail::SuiteRead::Status::Bad) return {};
    return setAside();
}

std::optional<Value> UserDefaults::objectForKey(const std::string& key) const {
    // Order of lookup: held change, then file, then registered default. A null stored in the file
    // is a value and hides the default.
    if (auto stored = storedValue(key)) return stored;
    std::lock_guard lock(registeredMutex_);
    auto it = registered_.find(key);
    if (it == registered_.end()) return std::nullopt;
    return it->second;
}

bool UserDefaults::boolForKey(const std::string& key) const {
    auto v = objectForKey(key);
    return v ? valueAsBool(*v) : false;
}

std::int64_t UserDefaults::integerForKey(const std::string& key) const {
    auto v = objectForKey(key);
    return v ? valueAsInteger(*v) : 0;
}

double UserDefaults::doubleForKey(const std::string& key) const {
    auto v = objectForKey(key);
    return v ? valueAsDouble(*v) : 0.0;
}

std::optional<std::string> UserDefaults::stringForKey(const std::string& key) const {
    auto v = objectForKey(key);
    return v ? valueAsString(*v) : std::nullopt;
}

template <typename Change>
bool UserDefaults::write(Change&& change) {
    // An invalid name or a read-only store fails before any disk access; modify then reports the
    // failure as unkept.
    if (!valid_ || readOnly_) return false;
    std::error_code ec;
    // A folder that cannot be made shows up as a lock file that cannot be opened just below.
    std::filesystem::create_directories(dir_, ec);
    const auto lock = takeLock();
    if (!lock->locked()) return false;
    auto read = detail::readSuiteFile(file_);
    // A damaged file is moved aside, and the change is applied to an empty object, so the
    // rewritten file holds only this change. A missing file also starts from the empty object
    // SuiteRead holds.
    if (read.status == detail::SuiteRead::Status::Bad) {
        setAside();
        read.object = nlohmann::json::object();
    }
    // A change with nothing to do counts as kept without writing. checkWritable relies on this to
    // test the name, the read-only state and the lock.
    if (!change(read.object)) return true;
    return detail::writeSuiteFile(file_, read.object);
}

template <typename Change>
bool UserDefaults::modify(Change&& change) {
    // Every writing entry point passes through here, so any failed write is reported through
    // tellUnkept.
    const bool written = write(std::forward<Change>(change));
    if (!written) tellUnkept();
    return written;
}

bool UserDefaults::setObject(const std::string& key, const Value& value) {
    const bool kept = modify([&](nlohmann::json& object) {
        // A value the file already spells the same way is not written again: no flush to disk for
        // nothing (the start-up sets several such).
        if (const auto it = object.find(key); it != object.end() && it->dump() == value.dump()) return false;
        object[key] = value;
        return true;
    });
    holdUnlessKept(kept, key, value);
    return kept;
}

bool UserDefaults::setBool(const std::string& key, bool value) { return setObject(key, Value(value)); }
bool UserDefaults::setInteger(const std::string& key, std::int64_t value) { return setObject(key, Value(value)); }
// JSON has no spelling for infinities and NaN.
bool UserDefaults::setDouble(const std::string& key, double value) {
    // Infinities and NaN return false without reaching modify, so nothing is reported or held.
    return std::isfinite(value) && setObject(key, Value(value));
}
bool UserDefaults::setString(const std::string& key, const std::string& value) { return setObject(key, Value(value)); }

bool UserDefaults::checkWritable() {
    return modify([](nlohmann::json&) { return false; });
}

bool UserDefaults::removeObject(const std::string& key) {
    // Removing a key the file lacks writes nothing and still counts as kept.
    const bool kept = modify([&](nlohmann::json& object) { return object.erase(key) > 0; });
    holdUnlessKept(kept, key, std::nullopt);
    return kept;
}

// Unlike setObject and removeObject, this holds nothing on failure. A key missing from the file
// gives nothing even though the write counts as kept, and neither held changes nor registered
// defaults are consulted.
std::optional<Value> UserDefaults::takeObject(const std::string& key) {
    std::optional<Value> taken;
    const bool ok = modify([&](nlohmann::json& object) {
        auto it = object.find(key);
        if (it == object.end()) return false;
        taken = *it;
        object.erase(it);
        return true;
    });
    if (!ok) return std::nullopt;
    return taken;
}

}  // namespace store
