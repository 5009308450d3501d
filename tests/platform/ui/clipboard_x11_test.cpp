// The clipboard's X11 owner, read back by another client of an X server of the test's own, as a
// file manager or an editor would paste.
#include <gtest/gtest.h>

#include <poll.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/system/file_url.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/clipboard_x11.h"
#include "tests/support/private_x_server.h"

namespace {

// Deleter for xcb replies and events, which xcb returns as malloc'd blocks owned by the caller.
struct Free {
    void operator()(void* p) const { std::free(p); }
};

// A second client: asks the CLIPBOARD owner for a form and reads the answer.
class Reader {
public:
    // Opens its own connection and a 1×1 input-only window to receive answers on, and interns
    // CLIPBOARD once for every request.
    explicit Reader(const std::string& display) : c_(xcb_connect(display.c_str(), nullptr)) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        w_ = xcb_generate_id(c_);
        xcb_create_window(c_, 0, w_, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                          0, nullptr);
        clipboard_ = atom("CLIPBOARD");
    }
    // Disconnecting also lets the server drop this client's window.
    ~Reader() { xcb_disconnect(c_); }

    xcb_atom_t atom(const std::string& name) {
        // only_if_exists is 0, so an unknown name is created rather than returned as None.
        std::unique_ptr<xcb_intern_atom_reply_t, Free> r(xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr));
        return r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
    }
    std::string name(xcb_atom_t a) {
        std::unique_ptr<xcb_get_atom_name_reply_t, Free> r(xcb_get_atom_name_reply(c_, xcb_get_atom_name(c_, a), nullptr));
        // Gives an empty string when the server gave no reply.
        return r ? std::string(xcb_get_atom_name_name(r.get()), xcb_get_atom_name_name_length(r.get())) : "";
    }

    // The bytes of the form, or nothing when the owner refused it (or nobody answered).
    std::optional<std::string> read(const std::string& target) {
        // The property on the reader's window where the owner is asked to write its answer.
        const xcb_atom_t into = atom("PASTE_HERE");
        xcb_convert_selection(c_, w_, clipboard_, atom(target), into, XCB_CURRENT_TIME);
        xcb_flush(c_);
        for (;;) {
            // xcb_poll_for_event does not block. When nothing is queued, the loop waits on the
            // socket for up to 5000 ms.
            std::unique_ptr<xcb_generic_event_t, Free> e(xcb_poll_for_event(c_));
            if (!e) {
                pollfd fd{xcb_get_file_descriptor(c_), POLLIN, 0};
                // Only a hung owner takes this long; the test then fails instead of hanging.
                if (::poll(&fd, 1, 5000) <= 0) return std::nullopt;
                continue;
            }
            // Masking with 0x7f drops the bit marking events sent by another client, which is how
            // the owner's SelectionNotify arrives.
            if ((e->response_type & 0x7f) != XCB_SELECTION_NOTIFY) continue;
            const auto& n = reinterpret_cast<const xcb_selection_notify_event_t&>(*e);
            // A None property is the owner's refusal of that target.
            if (n.property == XCB_ATOM_NONE) return std::nullopt;
            std::unique_ptr<xcb_get_property_reply_t, Free> p(xcb_get_property_reply(
                c_, xcb_get_property(c_, 1, w_, into, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20), nullptr));
            if (!p) return std::nullopt;
            const auto* bytes = static_cast<const char*>(xcb_get_property_value(p.get()));
            // The value's length is in bytes, whatever the property's format.
            return std::string(bytes, xcb_get_property_value_length(p.get()));
        }
    }
    std::vector<std::string> targets() {
        std::vector<std::string> names;
        const auto raw = read("TARGETS");
        if (!raw) return names;
        // TARGETS holds 32-bit atoms, so each 4 bytes is one name. The i + 4 bound skips a
        // trailing partial atom.
        for (std::size_t i = 0; i + 4 <= raw->size(); i += 4) {
            xcb_atom_t a = 0;
            std::memcpy(&a, raw->data() + i, 4);
            names.push_back(name(a));
        }
        return names;
    }
    // Another program empties the clipboard (as a clipboard manager may).
    void clearClipboard() {
        // Taking the CLIPBOARD away from the clipboard under test by setting no owner. The reply
        // below confirms the server now has none.
        xcb_set_selection_owner(c_, XCB_NONE, clipboard_, XCB_CURRENT_TIME);
        std::unique_ptr<xcb_get_selection_owner_reply_t, Free> r(
            xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, clipboard_), nullptr));
        // An ASSERT in a void helper returns only from this helper; the calling test goes on.
        ASSERT_TRUE(r && r->owner == XCB_NONE);
    }

private:
    xcb_connection_t* c_;
    xcb_window_t w_ = 0;
    xcb_atom_t clipboard_ = XCB_ATOM_NONE;
};

class X11ClipboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An empty display means no private X server could be started.
        if (server_.display().empty()) GTEST_SKIP() << "Xvfb is not installed";
    }
    test_support::PrivateXServer server_;
};

TEST_F(X11ClipboardTest, AFileIsPastedAsItsUriListAndItsPathAsText) {
    ui::X11Clipboard clipboard(server_.display());
    // The space in the directory name checks percent-encoding: it becomes %20 in the URL below.
    const std::filesystem::path file = "/tmp/some photos/IMG_0001.JPG";
    ASSERT_TRUE(clipboard.put(ui::fileClipboardContent(file))) << clipboard.error();

    Reader reader(server_.display());
    const std::string url = "file:///tmp/some%20photos/IMG_0001.JPG";
    ASSERT_EQ(sys::fileUrl(file), url);
    const struct {
        const char* target;
        std::optional<std::string> bytes;
    } cases[] = {
        {"text/uri-list", url + "\r\n"},
        {"x-special/gnome-copied-files", "copy\n" + url},
        {"UTF8_STRING", file.string()},
        {"text/plain;charset=utf-8", file.string()},
        {"text/plain", file.string()},
        {"image/png", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(reader.read(c.target), c.bytes) << c.target;
    const auto targets = reader.targets();
    // Only presence is checked, so the owner may offer more targets than these.
    for (const char* t : {"TARGETS", "TIMESTAMP", "text/uri-list", "x-special/gnome-copied-files", "UTF8_STRING"})
        EXPECT_NE(std::find(targets.begin(), targets.end(), t), targets.end()) << t;
}

TEST_F(X11ClipboardTest, EachPutReplacesTheContentAndTakesTheClipboardBackWhenItWasLost) {
    ui::X11Clipboard clipboard(server_.display());
    Reader reader(server_.display());
    ASSERT_TRUE(clipboard.put({{"UTF8_STRING", "first"}}));
    EXPECT_EQ(reader.read("UTF8_STRING"), "first");
    ASSERT_TRUE(clipboard.put({{"UTF8_STRING", "second"}}));
    EXPECT_EQ(reader.read("UTF8_STRING"), "second");

    reader.clearClipboard();
    // Once another client has cleared the clipboard, nobody answers, and read gives nothing.
    EXPECT_EQ(reader.read("UTF8_STRING"), std::nullopt);
    ASSERT_TRUE(clipboard.put({{"UTF8_STRING", "third"}}));
    EXPECT_EQ(reader.read("UTF8_STRING"), "third");
}

TEST(X11ClipboardNoServer, APutWithoutADisplayFailsAndSaysWhy) {
    // A display number with no server behind it. The error must name the display that failed.
    ui::X11Clipboard clipboard(":65000");
    EXPECT_FALSE(clipboard.put({{"UTF8_STRING", "x"}}));
    EXPECT_NE(clipboard.error().find(":65000"), std::string::npos) << clipboard.error();
}

}  // namespace
