/*
 * Feeds text to parseScript and checks the command each line becomes, the defaults it fills in,
 * and the errors it gives for bad input. A Script holds its parsed lines with their source line
 * numbers, along with an error string that the tests print when ok() is false. On a failure, that
 * error starts with "line N:".
 */
#include "app/Script.h"

#include <gtest/gtest.h>

namespace {

using namespace app;

// Twenty commands, at least one of each kind. The first line is a comment, so the first command is
// numbered 2, and the comment after tap-view is dropped, leaving the id uiButtonRec.
TEST(ScriptParseTest, EveryCommandParses) {
    const char* text = R"(# a whole run
wait 1.5
tap 10 20.5
tap-view uiButtonRec   # the shutter
hold uiButtonRec 2
pinch 1.8
volume up
volume down
orientation 3
attitude 0.1 1.57 -0.5
location 35.68 139.76 40
location off
app resign
app background
app foreground
app active
permission camera deny
permission photos grant
alert 1
screenshot out.png
quit
)";
    Script s = parseScript(text);
    ASSERT_TRUE(s.ok()) << s.error;
    ASSERT_EQ(s.lines.size(), 20u);
    EXPECT_EQ(s.lines[0].number, 2);
    EXPECT_DOUBLE_EQ(std::get<script::Wait>(s.lines[0].command).seconds, 1.5);
    EXPECT_DOUBLE_EQ(std::get<script::Tap>(s.lines[1].command).y, 20.5);
    EXPECT_EQ(std::get<script::TapView>(s.lines[2].command).id, "uiButtonRec");
    EXPECT_DOUBLE_EQ(std::get<script::Hold>(s.lines[3].command).seconds, 2);
    EXPECT_DOUBLE_EQ(std::get<script::Pinch>(s.lines[4].command).scale, 1.8);
    EXPECT_TRUE(std::get<script::Volume>(s.lines[5].command).up);
    EXPECT_FALSE(std::get<script::Volume>(s.lines[6].command).up);
    EXPECT_EQ(std::get<script::Orientation>(s.lines[7].command).value, 3);
    const auto attitude = std::get<script::Attitude>(s.lines[8].command);
    EXPECT_DOUBLE_EQ(attitude.roll, 0.1);
    EXPECT_DOUBLE_EQ(attitude.pitch, 1.57);
    EXPECT_DOUBLE_EQ(attitude.yaw, -0.5);
    EXPECT_DOUBLE_EQ(std::get<script::Location>(s.lines[9].command).longitude, 139.76);
    EXPECT_TRUE(std::holds_alternative<script::LocationOff>(s.lines[10].command));
    EXPECT_EQ(std::get<script::App>(s.lines[12].command).state, script::AppState::Background);
    auto p = std::get<script::Permission>(s.lines[15].command);
    EXPECT_EQ(p.service, script::Service::Camera);
    EXPECT_FALSE(p.grant);
    EXPECT_TRUE(std::get<script::Permission>(s.lines[16].command).grant);
    EXPECT_FALSE(p.reset);
    // reset is a separate permission form, so it is checked on its own script; the deny line's
    // reset flag is false.
    const Script reset = parseScript("permission location reset\n");
    ASSERT_TRUE(reset.ok()) << reset.error;
    EXPECT_TRUE(std::get<script::Permission>(reset.lines[0].command).reset);
    EXPECT_EQ(std::get<script::PressAlert>(s.lines[17].command).button, 1u);
    EXPECT_EQ(std::get<script::Screenshot>(s.lines[18].command).file, "out.png");
    EXPECT_TRUE(std::holds_alternative<script::Quit>(s.lines[19].command));
}

// Four numbers give a drag with the quick default of 0.3 seconds; a fifth number sets the time,
// and 0 is accepted.
TEST(ScriptParseTest, DragTakesItsTimeOrAQuickStroke) {
    Script s = parseScript("drag 10 20 110 20.5\ndrag 0 0 5 5 2\ndrag 1 1 1 1 0\n");
    ASSERT_TRUE(s.ok()) << s.error;
    ASSERT_EQ(s.lines.size(), 3u);
    const auto quick = std::get<script::Drag>(s.lines[0].command);
    EXPECT_DOUBLE_EQ(quick.x1, 10);
    EXPECT_DOUBLE_EQ(quick.y1, 20);
    EXPECT_DOUBLE_EQ(quick.x2, 110);
    EXPECT_DOUBLE_EQ(quick.y2, 20.5);
    EXPECT_DOUBLE_EQ(quick.seconds, 0.3);
    EXPECT_DOUBLE_EQ(std::get<script::Drag>(s.lines[1].command).seconds, 2);
    EXPECT_DOUBLE_EQ(std::get<script::Drag>(s.lines[2].command).seconds, 0);
}

TEST(ScriptParseTest, BlankLinesCommentsAndCarriageReturnsAreSkipped) {
    Script s = parseScript("\r\n   \n# only a comment\n\twait 0\r\n");
    ASSERT_TRUE(s.ok()) << s.error;
    ASSERT_EQ(s.lines.size(), 1u);
    EXPECT_EQ(s.lines[0].number, 4);
}

// Each bad script must fail with an error starting as expected, and most cases fix only the line
// prefix. The wait message shows the allowed range of 0 to 86400 seconds, so 86400.5 and 1e12
// fail. Command names are case-sensitive, as TAP shows.
TEST(ScriptParseTest, MistakesNameTheLine) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"wait 1\njump 3\n", "line 2: unknown command 'jump'"},
        {"wait\n", "line 1:"},
        {"wait -1\n", "line 1:"},
        {"wait 1s\n", "line 1:"},
        {"wait 1e12\n", "line 1: wait takes seconds from 0 to 86400"},
        {"wait 86400.5\n", "line 1:"},
        {"hold uiButtonRec 1e300\n", "line 1:"},
        {"drag 1 2 3 4 1e12\n", "line 1:"},
        {"tap 1\n", "line 1:"},
        {"tap a b\n", "line 1:"},
        {"tap-view\n", "line 1:"},
        {"hold x\n", "line 1:"},
        {"pinch 0\n", "line 1:"},
        {"volume sideways\n", "line 1:"},
        {"drag 1 2 3\n", "line 1:"},
        {"drag 1 2 3 4 5 6\n", "line 1:"},
        {"drag 1 2 3 four\n", "line 1:"},
        {"drag 1 2 3 4 -0.1\n", "line 1:"},
        {"orientation 9\n", "line 1:"},
        {"orientation 1.5\n", "line 1:"},
        {"attitude 0 1\n", "line 1:"},
        {"attitude 0 x 0\n", "line 1:"},
        {"attitude 0 nan 0\n", "line 1:"},
        {"location 91 0 0\n", "line 1:"},
        {"location 1 2\n", "line 1:"},
        {"app sleep\n", "line 1:"},
        {"permission camera maybe\n", "line 1:"},
        {"permission contacts grant\n", "line 1:"},
        {"alert -1\n", "line 1:"},
        {"screenshot\n", "line 1:"},
        {"quit now\n", "line 1:"},
        {"TAP 1 2\n", "line 1: unknown command 'TAP'"},
    };
    for (const Case& c : cases) {
        Script s = parseScript(c.text);
        EXPECT_FALSE(s.ok()) << c.text;
        EXPECT_EQ(s.error.rfind(c.expected, 0), 0u) << c.text << " gave " << s.error;
        EXPECT_TRUE(s.lines.empty() || s.error.rfind("line 2", 0) == 0) << c.text;
    }
}

}  // namespace
