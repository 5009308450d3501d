#include <gtest/gtest.h>

#include "app/screens/LineShare.h"

namespace {

TEST(LineShareTest, EverythingButUnreservedCharactersIsEncoded) {
    struct Case {
        const char* text;
        const char* url;
    };
    for (const Case c : {
             // A space becomes %20, and empty text leaves only the prefix.
             Case{"Silent camera", "line://msg/text/Silent%20camera"},
             Case{"A-Z_a.z~0", "line://msg/text/A-Z_a.z~0"},
             Case{"無音カメラ", "line://msg/text/%E7%84%A1%E9%9F%B3%E3%82%AB%E3%83%A1%E3%83%A9"},
             Case{"?&=#%", "line://msg/text/%3F%26%3D%23%25"},
             Case{"https://a.example/app?x=1&y=2",
                  "line://msg/text/https%3A%2F%2Fa.example%2Fapp%3Fx%3D1%26y%3D2"},
             Case{"", "line://msg/text/"},
         }) {
        EXPECT_EQ(screens::lineShareUrl(c.text), c.url) << c.text;
    }
}

}  // namespace
