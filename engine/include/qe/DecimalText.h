#pragma once

#include <string>

namespace qe {

/// Numbers as decimal text, the same bytes whichever C++ library the engine is built with: the
/// trace, the input scripts and the command line read and write their numbers through here.
class DecimalText {
public:
    /// The shortest text that reads back as exactly `value`; of several that short, the one
    /// nearest to it. Plain notation ("0.25", "120") unless the exponent form is shorter
    /// ("1e-05", "1.5e+20"); a tie goes to the plain one. Infinities and NaN give "inf", "-inf"
    /// and "nan".
    static std::string format(double value);
    /// The same for a float: the shortest text that reads back as the float (read as a float).
    static std::string format(float value);

    /// Reads a whole text as a double: an optional '-', digits with an optional point and an
    /// optional exponent, or "inf", "infinity", "nan" in any case. No '+', no spaces, nothing
    /// left over. False when it is malformed or out of range (a finite text that would give an
    /// infinity, or non-zero digits that would give 0); `out` is then unchanged.
    static bool parse(const std::string& text, double& out);
};

}  // namespace qe
