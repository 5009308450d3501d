#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace core {

struct Notification {
    std::string name;
    std::any payload;
};

// Unregisters its observer when destroyed or reset; safe to outlive what it observes.
class [[nodiscard]] ObserverToken {
public:
    ObserverToken() = default;
    explicit ObserverToken(std::function<void()> unregister) : unregister_(std::move(unregister)) {}
    ObserverToken(ObserverToken&& o) noexcept : unregister_(std::move(o.unregister_)) { o.unregister_ = nullptr; }
    ObserverToken& operator=(ObserverToken&& o) noexcept {
        if (this != &o) {
            reset();
            unregister_ = std::move(o.unregister_);
            o.unregister_ = nullptr;
        }
        return *this;
    }
    ObserverToken(const ObserverToken&) = delete;
    ObserverToken& operator=(const ObserverToken&) = delete;
    ~ObserverToken() { reset(); }

    void reset() {
        if (unregister_) {
            auto f = std::move(unregister_);
            unregister_ = nullptr;
            f();
        }
    }
    bool isActive() const { return static_cast<bool>(unregister_); }

private:
    std::function<void()> unregister_;
};

// Delivers named notifications synchronously on the posting thread, in registration order.
// An observer removed during a post is not called afterwards.
class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;

    NotificationCenter();
    ObserverToken addObserver(const std::string& name, Handler handler);
    void post(const std::string& name, std::any payload = {});
    std::size_t observerCount(const std::string& name) const;

    // The process-wide centre.
    static NotificationCenter& defaultCenter();

private:
    struct Entry {
        std::uint64_t id;
        std::shared_ptr<Handler> handler;
    };
    struct State {
        mutable std::mutex mutex;
        std::map<std::string, std::vector<Entry>> observers;
        std::uint64_t nextId = 1;
    };
    std::shared_ptr<State> state_;
};

}  // namespace core
