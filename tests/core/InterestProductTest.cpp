// SPDX-License-Identifier: MIT
#include "InterestProduct.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(InterestProduct, MultipliesInOrderWithAWideIntermediate) {
    struct Case {
        double p, r, t, expected;
    };
    const Case cases[] = {
        {10000, 0.035, 1, 10000 * 0.035},
        {0.1, 0.2, 0.3, (0.1 * 0.2) * 0.3},              // (p × r) × t, not p × (r × t)
        {1e200, 1e200, 1e-200, 1e200},                   // the intermediate 1e400 is held
        {1e-200, 1e-200, 1e200, 9.999999999999998e-201}, // and so is 1e-400
        {1e200, 1e200, 1, kInf},
        {-1e200, 1e200, 1, -kInf},
        {1e-200, 1e-200, 1, 0.0},
        {1e308, 10, 0, 0.0}, // a finite intermediate times zero is zero, not NaN
        {kInf, 1, 2, kInf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p << " " << c.r << " " << c.t);
        EXPECT_EQ(InterestProduct(c.p, c.r, c.t), c.expected);
    }
    EXPECT_NE(0.1 * (0.2 * 0.3), (0.1 * 0.2) * 0.3) << "the order case tells the orders apart";
}

TEST(InterestProduct, KeepsTheSignOfZero) {
    EXPECT_TRUE(std::signbit(InterestProduct(-1, 0, 1)));
    EXPECT_FALSE(std::signbit(InterestProduct(-1, 0, -1)));
    EXPECT_TRUE(std::isnan(InterestProduct(kInf, 0, 1)));
}

} // namespace
