/*
 * Checks optionRowCount for every section: the fixed counts and the extra row in section 3 that
 * depends on the review switch and the status.
 */
#include <gtest/gtest.h>

#include "app/screens/OptionRows.h"

namespace {

// Sections 0, 1 and 2 always have 2, 5 and 2 rows and section 4 has none; section 3 has 2 rows
// when the switch is on and the status is 0 or 1, otherwise 1.
TEST(OptionRowsTest, ReviewRowOnlyWhileAllowedAndNotDeclined) {
    struct Case {
        bool reviewSwitch;
        long status;
        int shareRows;
    };
    for (const Case c : {Case{false, 0, 1}, Case{false, 1, 1}, Case{false, 2, 1}, Case{true, 0, 2}, Case{true, 1, 2},
                         Case{true, 2, 1}}) {
        SCOPED_TRACE(::testing::Message() << "switch " << c.reviewSwitch << " status " << c.status);
        EXPECT_EQ(screens::optionRowCount(0, c.reviewSwitch, c.status), 2);
        EXPECT_EQ(screens::optionRowCount(1, c.reviewSwitch, c.status), 5);
        EXPECT_EQ(screens::optionRowCount(2, c.reviewSwitch, c.status), 2);
        EXPECT_EQ(screens::optionRowCount(3, c.reviewSwitch, c.status), c.shareRows);
        EXPECT_EQ(screens::optionRowCount(4, c.reviewSwitch, c.status), 0);
    }
}

}  // namespace
