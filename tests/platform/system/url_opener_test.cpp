#include "platform/system/url_opener.h"

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace {

TEST(UrlOpener, SafeUrls) {
    for (const char* url : {"https://example.com/app?action=write-review", "tarvocamerahd://x", "mailto:a@b",
                            "line://msg/text/%E3%81%82"}) {
        EXPECT_TRUE(sys::isSafeUrl(url)) << url;
    }
    for (const char* url : {"", "-n", "--help", "https://a b", "https://a\nb", "1http://x", "noscheme", "http:", "app-settings:",
                            "/etc/passwd", "http\x7f://x"}) {
        EXPECT_FALSE(sys::isSafeUrl(url)) << url;
    }
}

TEST(UrlOpener, RecordingOpenerThroughTheProcessWideEntry) {
    auto rec = std::make_shared<sys::RecordingUrlOpener>();
    sys::UrlOpenerScope scope(rec);
    EXPECT_TRUE(sys::openURL("https://example.com/x"));
    EXPECT_FALSE(sys::openURL("--version"));
    rec->setResult(false);
    EXPECT_FALSE(sys::openURL("tarvocamerahd://y"));
    EXPECT_EQ(rec->opened(), (std::vector<std::string>{"https://example.com/x", "tarvocamerahd://y"}));
}

// The real opener starts the program with the URL as its one argument, with no shell between.
TEST(UrlOpener, XdgOpenerPassesTheUrlAsOneArgument) {
    TempDir dir;
    const auto script = dir.path() / "fake-open";
    const auto out = dir.path() / "args";
    {
        std::ofstream s(script);
        s << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << out.string() << "'; done\n";
    }
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    sys::XdgUrlOpener opener(script.string());
    const std::string url = "https://example.com/a;touch${IFS}pwned&b=$(id)";
    ASSERT_TRUE(opener.open(url));
    std::string text;
    for (int i = 0; i < 500 && text.empty(); ++i) {
        std::ifstream in(out);
        std::stringstream ss;
        ss << in.rdbuf();
        text = ss.str();
        if (text.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(text, url + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "pwned"));
    EXPECT_FALSE(sys::XdgUrlOpener(script.string()).open("-x"));
    EXPECT_FALSE(sys::XdgUrlOpener((dir.path() / "missing").string()).open("https://x"));
}

// A scheme is handled when the desktop's handler query names an application for it.
TEST(UrlOpener, XdgOpenerAsksForTheSchemesHandler) {
    TempDir dir;
    const auto query = dir.path() / "fake-mime";
    {
        std::ofstream s(query);
        s << "#!/bin/sh\n[ \"$1 $2\" = 'query default' ] || exit 2\n"
             "case \"$3\" in x-scheme-handler/https) echo browser.desktop;; *) echo;; esac\n";
    }
    std::filesystem::permissions(query, std::filesystem::perms::owner_all);
    sys::XdgUrlOpener opener("xdg-open", query.string());
    EXPECT_TRUE(opener.canOpen("https://example.com/?a=b&c"));
    EXPECT_FALSE(opener.canOpen("line://msg/text/hello"));
    EXPECT_FALSE(opener.canOpen("--help"));
    EXPECT_FALSE(sys::XdgUrlOpener("xdg-open", (dir.path() / "missing").string()).canOpen("https://x"));

    sys::RecordingUrlOpener rec;
    rec.setUnhandledSchemes({"line"});
    EXPECT_FALSE(rec.canOpen("line://msg/text/x"));
    EXPECT_TRUE(rec.canOpen("https://x"));
    EXPECT_EQ(sys::urlScheme("line://msg"), "line");
    EXPECT_EQ(sys::urlScheme("noscheme"), "");
}

}  // namespace
