#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "qe/PortableMath.h"

namespace {

// Within two units in the last place of the C library's (correctly rounded on glibc) result.
void expectClose(double mine, double library, double angle) {
    const double tolerance = 2.0 * (std::nextafter(std::fabs(library), INFINITY) - std::fabs(library));
    EXPECT_LE(std::fabs(mine - library), std::max(tolerance, 1e-300)) << "angle " << angle;
}

TEST(PortableMathTest, SineAndCosineMatchTheLibraryToTheLastBits) {
    const double table[] = {0.0, 1e-9, 0.5, 0.7853981633974483, 1.5707963267948966, 3.141592653589793,
                            4.71238898038469, 6.283185307179586, -2.0, 10.0, 123.456, 1e5, 9e5};
    for (double a : table) {
        expectClose(qe::PortableMath::sin(a), std::sin(a), a);
        expectClose(qe::PortableMath::cos(a), std::cos(a), a);
    }
    std::mt19937 random(99);
    std::uniform_real_distribution<double> angles(-50.0, 50.0);
    for (int i = 0; i < 20000; ++i) {
        const double a = angles(random);
        const double s = qe::PortableMath::sin(a);
        const double c = qe::PortableMath::cos(a);
        // Near a zero the absolute error is what matters.
        ASSERT_NEAR(s, std::sin(a), 2.3e-16) << a;
        ASSERT_NEAR(c, std::cos(a), 2.3e-16) << a;
    }
    EXPECT_TRUE(std::isnan(qe::PortableMath::sin(INFINITY)));
    EXPECT_TRUE(std::isnan(qe::PortableMath::cos(NAN)));
}

// Narrowed to float (as flight paths and sprays are), the result is the library's float.
TEST(PortableMathTest, FloatResultsEqualTheLibrarysOnGameAngles) {
    int differing = 0;
    for (int i = 0; i <= 10000; ++i) {
        const double a = double(i) * 0.001 * 6.283185307179586;
        differing += float(qe::PortableMath::sin(a)) != float(std::sin(a));
        differing += float(qe::PortableMath::cos(a)) != float(std::cos(a));
    }
    EXPECT_EQ(differing, 0);
}

}  // namespace
