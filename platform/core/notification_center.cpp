/*
 * Keeps observers per notification name in a mutex-guarded state reached through a shared_ptr, and
 * tokens hold only a weak pointer to it, so unregistering after the centre is gone does nothing.
 * post copies the list and calls the handlers outside the lock, checking each one again just
 * before calling it.
 */
#include "platform/core/notification_center.h"

#include <algorithm>

namespace core {

NotificationCenter::NotificationCenter() : state_(std::make_shared<State>()) {}

ObserverToken NotificationCenter::addObserver(const std::string& name, Handler handler) {
    std::uint64_t id;
    {
        std::lock_guard lock(state_->mutex);
        id = state_->nextId++;
        // The handler is boxed in a shared_ptr so that a snapshot taken by post keeps it alive if
        // the observer is removed while the handler runs.
        state_->observers[name].push_back(Entry{id, std::make_shared<Handler>(std::move(handler))});
    }
    std::weak_ptr<State> weak = state_;
    return ObserverToken([weak, name, id] {
        if (auto s = weak.lock()) {
            std::lock_guard lock(s->mutex);
            auto it = s->observers.find(name);
            if (it == s->observers.end()) return;
            auto& v = it->second;
            v.erase(std::remove_if(v.begin(), v.end(), [id](const Entry& e) { return e.id == id; }), v.end());
        }
    });
}

void NotificationCenter::post(const std::string& name, std::any payload) {
    std::vector<Entry> snapshot;
    {
        std::lock_guard lock(state_->mutex);
        auto it = state_->observers.find(name);
        if (it == state_->observers.end()) return;
        // Copied so that handlers may add or remove observers, or post again, without the lock
        // held and without disturbing this loop.
        snapshot = it->second;
    }
    const Notification note{name, std::move(payload)};
    for (const auto& e : snapshot) {
        bool stillThere;
        {
            std::lock_guard lock(state_->mutex);
            const auto& v = state_->observers[name];
            // Matched by id, so two registrations of the same function are separate entries, each
            // called once.
            stillThere = std::any_of(v.begin(), v.end(), [&](const Entry& x) { return x.id == e.id; });
        }
        if (stillThere) (*e.handler)(note);
    }
}

std::size_t NotificationCenter::observerCount(const std::string& name) const {
    std::lock_guard lock(state_->mutex);
    auto it = state_->observers.find(name);
    return it == state_->observers.end() ? 0 : it->second.size();
}

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    return center;
}

}  // namespace core
