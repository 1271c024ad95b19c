#pragma once

// Parameterised tests are named after their cases, so CTest shows the same readable name on
// every run (not the bytes of the parameter).

#include <string>

#include <gtest/gtest.h>

namespace qetest {

/// The name generator of `INSTANTIATE_TEST_SUITE_P` for a case struct with a `name` field.
struct CaseName {
    template <class Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const
    {
        return std::string(info.param.name);
    }
};

}  // namespace qetest
