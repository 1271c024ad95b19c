#include "qe/PortableMath.h"

#include <cmath>

namespace qe {

namespace {

// π/2 in three parts: the first has 33 significant bits, so k · part is exact for the k of any
// angle a game uses, and the reduced angle keeps its precision.
constexpr double kHalfPi1 = 1.57079632673412561417e+00;
constexpr double kHalfPi2 = 6.07710050630396597660e-11;
constexpr double kHalfPi3 = 2.02226624879595063154e-21;
constexpr double kTwoOverPi = 6.36619772367581382433e-01;
constexpr double kTwoPi = 6.28318530717958647692;
// Past this the quadrant count no longer fits the exact products; such angles are first folded
// into one turn (fmod is exact, the turn's double is not: far angles keep the same bits in every
// build but lose accuracy, as no game angle is that far).
constexpr double kLargeAngle = 1.0e6;

// Taylor series on [-π/4, π/4]; the terms left out are below 1e-19 there.
double sinKernel(double r) {
    const double z = r * r;
    double p = 1.0 / 355687428096000.0;  // 1 / 17!
    p = p * z - 1.0 / 1307674368000.0;
    p = p * z + 1.0 / 6227020800.0;
    p = p * z - 1.0 / 39916800.0;
    p = p * z + 1.0 / 362880.0;
    p = p * z - 1.0 / 5040.0;
    p = p * z + 1.0 / 120.0;
    p = p * z - 1.0 / 6.0;
    return r + r * z * p;
}

double cosKernel(double r) {
    const double z = r * r;
    double p = -1.0 / 6402373705728000.0;  // -1 / 18!
    p = p * z + 1.0 / 20922789888000.0;
    p = p * z - 1.0 / 87178291200.0;
    p = p * z + 1.0 / 479001600.0;
    p = p * z - 1.0 / 3628800.0;
    p = p * z + 1.0 / 40320.0;
    p = p * z - 1.0 / 720.0;
    p = p * z + 1.0 / 24.0;
    return 1.0 - 0.5 * z + z * z * p;
}

// The angle as r + k · π/2 with |r| ≤ π/4; returns k mod 4.
int reduce(double x, double& r) {
    if (std::fabs(x) > kLargeAngle) {
        x = std::fmod(x, kTwoPi);
    }
    const double k = std::nearbyint(x * kTwoOverPi);
    r = ((x - k * kHalfPi1) - k * kHalfPi2) - k * kHalfPi3;
    return int(static_cast<long long>(k) & 3);
}

}  // namespace

double PortableMath::sin(double radians) {
    if (!std::isfinite(radians)) {
        return radians - radians;  // NaN
    }
    double r = 0.0;
    switch (reduce(radians, r)) {
        case 0:
            return sinKernel(r);
        case 1:
            return cosKernel(r);
        case 2:
            return -sinKernel(r);
        default:
            return -cosKernel(r);
    }
}

double PortableMath::cos(double radians) {
    if (!std::isfinite(radians)) {
        return radians - radians;
    }
    double r = 0.0;
    switch (reduce(radians, r)) {
        case 0:
            return cosKernel(r);
        case 1:
            return -sinKernel(r);
        case 2:
            return -cosKernel(r);
        default:
            return sinKernel(r);
    }
}

}  // namespace qe
