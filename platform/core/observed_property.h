#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "platform/core/notification_center.h"
#include "platform/core/run_loop.h"

namespace core {

// A value that may be set from any thread; observers hear of each change on the run loop, never on
// the setter's thread. Setting the same value again notifies nobody.
template <typename T>
class ObservedProperty {
public:
    using Handler = std::function<void(const T& oldValue, const T& newValue)>;

    ObservedProperty(RunLoop& loop, T initial) : loop_(loop), state_(std::make_shared<State>()) {
        state_->value = std::move(initial);
    }

    T get() const {
        std::lock_guard lock(state_->mutex);
        return state_->value;
    }

    void set(T value) {
        T old;
        {
            std::lock_guard lock(state_->mutex);
            if (state_->value == value) return;
            old = state_->value;
            state_->value = value;
        }
        std::weak_ptr<State> weak = state_;
        loop_.post([weak, old, value] {
            auto s = weak.lock();
            if (!s) return;
            std::map<std::uint64_t, std::shared_ptr<Handler>> handlers;
            {
                std::lock_guard lock(s->mutex);
                handlers = s->handlers;
            }
            for (auto& [id, h] : handlers) {
                bool alive;
                {
                    std::lock_guard lock(s->mutex);
                    alive = s->handlers.count(id) > 0;
                }
                if (alive) (*h)(old, value);
            }
        });
    }

    // A starting value that arrives after the property was made: nobody is told.
    void setInitial(T value) {
        std::lock_guard lock(state_->mutex);
        state_->value = std::move(value);
    }

    // How many observers are registered now.
    std::size_t observerCount() const {
        std::lock_guard lock(state_->mutex);
        return state_->handlers.size();
    }

    ObserverToken observe(Handler handler) {
        std::uint64_t id;
        {
            std::lock_guard lock(state_->mutex);
            id = state_->nextId++;
            state_->handlers[id] = std::make_shared<Handler>(std::move(handler));
        }
        std::weak_ptr<State> weak = state_;
        return ObserverToken([weak, id] {
            if (auto s = weak.lock()) {
                std::lock_guard lock(s->mutex);
                s->handlers.erase(id);
            }
        });
    }

private:
    struct State {
        mutable std::mutex mutex;
        T value{};
        std::map<std::uint64_t, std::shared_ptr<Handler>> handlers;
        std::uint64_t nextId = 1;
    };
    RunLoop& loop_;
    std::shared_ptr<State> state_;
};

}  // namespace core
