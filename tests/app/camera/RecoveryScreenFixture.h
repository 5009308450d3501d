/*
 * A gtest fixture whose ScreenHarness runs on a fresh temporary home that is removed afterwards.
 */
#pragma once

#include <gtest/gtest.h>

#include "ScreenHarness.h"

namespace camera::testing {

class RecoveryScreenFixture : public ::testing::Test, public ScreenHarness {
protected:
    RecoveryScreenFixture() : ScreenHarness(makeTempHome()) {}
};

}  // namespace camera::testing
