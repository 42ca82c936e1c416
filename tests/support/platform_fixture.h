// SPDX-License-Identifier: MIT
// platform_fixture.h - a fresh platform for each unit test of the layer itself:
// everything reset, drawing instant, and every trace line collected.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test {

class PlatformTest : public ::testing::Test {
public:
    // The trace lines written since SetUp (or since a test cleared them).
    static std::vector<std::string>& trace();

protected:
    void SetUp() override;
    void TearDown() override;
};

}  // namespace test
