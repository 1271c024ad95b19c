#pragma once

namespace qe {

/// Sine and cosine computed by the engine itself, so that every build gives the same bits: the C
/// libraries differ in the last bits of theirs, and flight paths and particle sprays that use
/// them must play the same everywhere. Accurate to about one unit in the last place.
class PortableMath {
public:
    static double sin(double radians);
    static double cos(double radians);
    static float sin(float radians) { return float(sin(double(radians))); }
    static float cos(float radians) { return float(cos(double(radians))); }
};

}  // namespace qe
