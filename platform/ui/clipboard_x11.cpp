/*
 * Puts content on the X11 CLIPBOARD selection and serves it to other clients from a private
 * connection and a helper thread. X11Clipboard::put connects an Owner on first use and again after
 * the connection breaks, then calls take. take leaves the content in pending_, wakes the thread
 * through an eventfd and waits on done_ until answer_ is set. The thread drains X events, claims
 * the selection with a server timestamp, and answers readers with TARGETS, TIMESTAMP or the stored
 * bytes until a SelectionClear empties its offer. mutex_ guards pending_, answer_, stop_ and
 * broken_, while offered_ and since_ belong to the thread alone.
 */
#include "platform/ui/clipboard_x11.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <array>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace ui {
namespace {

// libxcb allocates events and replies with malloc, so std::free is what releases them.
struct EventDeleter {
    void operator()(void* p) const { std::free(p); }
};
using Event = std::unique_ptr<xcb_generic_event_t, EventDeleter>;

// A blocking round trip; with only_if_exists 0 the server creates the atom if it is missing.
// Without a reply the result is XCB_ATOM_NONE.
xcb_atom_t internAtom(xcb_connection_t* c, const std::string& name) {
    std::unique_ptr<xcb_intern_atom_reply_t, EventDeleter> reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The high bit of response_type marks an event sent with SendEvent; masking it off gives the same
// type for sent and server events.
int eventType(const xcb_generic_event_t& e) { return e.response_type & 0x7f; }

}  // namespace

// Everything that talks to the X server runs on the owner's thread; put() hands it the content
// and waits for the answer.
class X11Clipboard::Owner {
public:
    // Fails with a message in `error` on a connection error, a screen number beyond the server's
    // list, or a failed eventfd. The message names the display from the argument or from $DISPLAY.
    static std::unique_ptr<Owner> connect(const std::string& display, std::string& error) {
        int screenNumber = 0;
        xcb_connection_t* c = xcb_connect(display.empty() ? nullptr : display.c_str(), &screenNumber);
        if (xcb_connection_has_error(c) != 0) {
            xcb_disconnect(c);
            const char* env = std::getenv("DISPLAY");
            const std::string name = display.empty() ? (env ? env : "") : display;
            error = name.empty() ? "no X display to put the clipboard on (DISPLAY is not set)"
                                 : "cannot reach the X display " + name + " for the clipboard";
            return nullptr;
        }
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
        // If the screen number exceeds the list, the loop stops with it.rem at 0, which the check
        // below refuses.
        for (int i = 0; i < screenNumber && it.rem > 0; ++i) xcb_screen_next(&it);
        // Non-blocking, so the drain read in serve returns at once when poll woke only for X
        // traffic.
        const int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (it.rem == 0 || wake < 0) {
            if (wake >= 0) ::close(wake);
            xcb_disconnect(c);
            error = "the X display has no screen for the clipboard";
            return nullptr;
        }
        const xcb_window_t window = xcb_generate_id(c);
        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        // A 1x1 input-only child of the root, never mapped. The PropertyChange mask lets
        // serverTime see changes to its own properties.
        xcb_create_window(c, 0, window, it.data->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
        return std::unique_ptr<Owner>(new Owner(c, window, wake));
    }

    // stop_ is set under the lock before the wake, so the thread sees it on its next pass. The
    // join comes before the window is destroyed and the connection closed, because the thread
    // still uses conn_.
    ~Owner() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake();
        thread_.join();
        xcb_destroy_window(conn_, window_);
        xcb_disconnect(conn_);
        ::close(wake_);
    }

    // Takes the selection for `content`; false with `error` when the server did not give it.
    bool take(ClipboardContent content, std::string& error) {
        // put holds X11Clipboard's lock across this call, so only one take is waiting at a time.
        std::unique_lock lock(mutex_);
        if (broken_) {
            error = "lost the connection to the X display";
            return false;
        }
        pending_ = std::move(content);
        // Cleared so that the wait does not return on the previous put's answer.
        answer_.reset();
        wake();
        done_.wait(lock, [this] { return answer_.has_value(); });
        if (!*answer_) error = broken_ ? "lost the connection to the X display" : "the X display kept the clipboard";
        return *answer_;
    }

    bool broken() const {
        std::lock_guard lock(mutex_);
        return broken_;
    }

private:
    struct Offered {
        xcb_atom_t target;
        std::string bytes;
    };

    // The atoms and maxBytes_ are set before the thread starts, because serve reads them. The
    // maximum request length is counted in 4-byte units; 64 bytes are kept for the request's own
    // fields. For example, 65535 units give 262140 − 64 = 262076 bytes.
    Owner(xcb_connection_t* c, xcb_window_t window, int wake) : conn_(c), window_(window), wake_(wake) {
        clipboard_ = internAtom(c, "CLIPBOARD");
        targets_ = internAtom(c, "TARGETS");
        timestamp_ = internAtom(c, "TIMESTAMP");
        stamp_ = internAtom(c, "_CLIPBOARD_OWNER_STAMP");
        maxBytes_ = static_cast<std::size_t>(xcb_get_maximum_request_length(c)) * 4 - 64;
        thread_ = std::thread([this] { serve(); });
    }

    // Each write adds 1 to the eventfd counter. Any number of wakes before the thread reads
    // collapse into one readable state.
    void wake() const {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto n = ::write(wake_, &one, sizeof one);
    }

    // Each pass follows the same order. First it handles queued events, then it reads stop_ and
    // broken_ and takes the request under the lock. It claims outside the lock, because claim
    // makes round trips. Then it wakes take, flushes, and sleeps until the eventfd or the X socket
    // is readable. Finally it empties the eventfd counter.
    void serve() {
        const int xfd = xcb_get_file_descriptor(conn_);
        for (;;) {
            while (Event e{xcb_poll_for_event(conn_)}) handle(*e);
            std::optional<ClipboardContent> request;
            {
                std::lock_guard lock(mutex_);
                if (stop_) return;
                broken_ = broken_ || xcb_connection_has_error(conn_) != 0;
                request = std::exchange(pending_, std::nullopt);
                // A request that meets a broken connection is answered false at once, with no
                // claim tried.
                if (request && broken_) answer_ = false;
            }
            if (request && !broken()) {
                const bool ok = claim(std::move(*request));
                std::lock_guard lock(mutex_);
                answer_ = ok;
            }
            // Notifying on every pass is harmless: take's predicate keeps it waiting until answer_
            // is set.
            done_.notify_all();
            xcb_flush(conn_);
            std::array<pollfd, 2> fds{{{wake_, POLLIN, 0}, {xfd, POLLIN, 0}}};
            // A broken connection stays readable: then only a put or the end wakes the thread.
            ::poll(fds.data(), broken() ? 1 : 2, -1);
            std::uint64_t count = 0;
            [[maybe_unused]] const auto n = ::read(wake_, &count, sizeof count);
        }
    }

    // The server's time now, read from a property change of our window: ownership taken at that
    // time is not lost to a request older than it.
    std::optional<xcb_timestamp_t> serverTime() {
        // A zero-length append changes nothing but still makes the server send a PropertyNotify
        // that carries its current time.
        xcb_change_property(conn_, XCB_PROP_MODE_APPEND, window_, stamp_, XCB_ATOM_STRING, 8, 0, nullptr);
        xcb_flush(conn_);
        // Events that arrive before the notify are handled, not dropped, so readers are still
        // answered. A null event means the connection failed, and the result is nullopt.
        while (Event e{xcb_wait_for_event(conn_)}) {
            if (eventType(*e) == XCB_PROPERTY_NOTIFY) {
                const auto& p = reinterpret_cast<const xcb_property_notify_event_t&>(*e);
                if (p.window == window_ && p.atom == stamp_) return p.time;
            }
            handle(*e);
        }
        return std::nullopt;
    }

    // The format atoms are interned before ownership is set. A GetSelectionOwner round trip
    // confirms the server really gave the selection to this window. On any failure offered_ and
    // since_ keep the previous offer.
    bool claim(ClipboardContent content) {
        const auto time = serverTime();
        if (!time) return false;
        std::vector<Offered> offered;
        for (auto& f : content) offered.push_back({internAtom(conn_, f.target), std::move(f.bytes)});
        xcb_set_selection_owner(conn_, window_, clipboard_, *time);
        std::unique_ptr<xcb_get_selection_owner_reply_t, EventDeleter> reply(
            xcb_get_selection_owner_reply(conn_, xcb_get_selection_owner(conn_, clipboard_), nullptr));
        if (!reply || reply->owner != window_) return false;
        offered_ = std::move(offered);
        since_ = *time;
        return true;
    }

    void handle(const xcb_generic_event_t& e) {
        switch (eventType(e)) {
            case XCB_SELECTION_REQUEST:
                answer(reinterpret_cast<const xcb_selection_request_event_t&>(e));
                break;
            case XCB_SELECTION_CLEAR:
                // After a clear, offered_ is empty, so answer refuses every later request.
                if (reinterpret_cast<const xcb_selection_clear_event_t&>(e).selection == clipboard_) offered_.clear();
                break;
            default: break;
        }
    }

    // Writes the asked-for form on the reader's window and tells it; a form we do not have, or a
    // request from before we took the clipboard, is refused with no property.
    void answer(const xcb_selection_request_event_t& r) {
        // Readers from before ICCCM 2 name no property: the target stands for it.
        const xcb_atom_t property = r.property == XCB_ATOM_NONE ? r.target : r.property;
        // A request is served only for CLIPBOARD, while something is offered, and when it is
        // either CurrentTime or not older than the claim.
        bool given = false;
        if (r.selection == clipboard_ && !offered_.empty() && (r.time == XCB_CURRENT_TIME || r.time >= since_)) {
            if (r.target == targets_) {
                // The list always starts with TARGETS and TIMESTAMP, then the offered targets in
                // content order. For example, two formats give four atoms.
                std::vector<xcb_atom_t> list{targets_, timestamp_};
                for (const auto& f : offered_) list.push_back(f.target);
                xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, r.requestor, property, XCB_ATOM_ATOM, 32,
                                    static_cast<std::uint32_t>(list.size()), list.data());
                given = true;
            } else if (r.target == timestamp_) {
                xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, r.requestor, property, XCB_ATOM_INTEGER, 32, 1,
                                    &since_);
                given = true;
            } else {
                for (const auto& f : offered_) {
                    // The first offered form with the asked target wins. A form longer than
                    // maxBytes_ is passed over, so it ends up refused.
                    if (f.target != r.target || f.bytes.size() > maxBytes_) continue;
                    xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, r.requestor, property, f.target, 8,
                                        static_cast<std::uint32_t>(f.bytes.size()), f.bytes.data());
                    given = true;
                    break;
                }
            }
        }
        // A property of NONE tells the reader the request was refused. The time, requestor,
        // selection and target are echoed from the request.
        xcb_selection_notify_event_t notify{};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = r.time;
        notify.requestor = r.requestor;
        notify.selection = r.selection;
        notify.target = r.target;
        notify.property = given ? property : xcb_atom_t{XCB_ATOM_NONE};
        // The server copies 32 bytes of event whatever its type.
        std::array<char, 32> raw{};
        std::memcpy(raw.data(), &notify, sizeof notify);
        // With an empty event mask, the server delivers the event to the client that created the
        // requestor window.
        xcb_send_event(conn_, 0, r.requestor, XCB_EVENT_MASK_NO_EVENT, raw.data());
    }

    xcb_connection_t* const conn_;
    const xcb_window_t window_;
    // The eventfd that take and the destructor write to, and that serve polls and drains.
    const int wake_;
    xcb_atom_t clipboard_ = XCB_ATOM_NONE;
    xcb_atom_t targets_ = XCB_ATOM_NONE;
    xcb_atom_t timestamp_ = XCB_ATOM_NONE;
    xcb_atom_t stamp_ = XCB_ATOM_NONE;
    std::size_t maxBytes_ = 0;

    // Guards pending_, answer_, stop_ and broken_, which are shared between take, broken and
    // serve.
    mutable std::mutex mutex_;
    std::condition_variable done_;
    std::optional<ClipboardContent> pending_;
    std::optional<bool> answer_;
    bool stop_ = false;
    bool broken_ = false;

    // The thread's own.
    std::vector<Offered> offered_;
    // The server time of the last successful claim. It is answered as TIMESTAMP and compared
    // against request times.
    xcb_timestamp_t since_ = 0;
    std::thread thread_;
};

X11Clipboard::X11Clipboard(std::string display) : display_(std::move(display)) {}

X11Clipboard::~X11Clipboard() = default;

// The lock covers the whole take, so concurrent puts run one after another. A broken Owner is
// destroyed, which joins its thread, before a new connection is made.
bool X11Clipboard::put(ClipboardContent content) {
    std::lock_guard lock(mutex_);
    // A connection that broke (the X server restarted) is made again.
    if (owner_ && owner_->broken()) owner_.reset();
    if (!owner_) owner_ = Owner::connect(display_, error_);
    if (!owner_) return false;
    return owner_->take(std::move(content), error_);
}

// Copied under the lock, because put on another thread may be writing error_.
std::string X11Clipboard::error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

}  // namespace ui
