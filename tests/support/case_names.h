#pragma once

// Names parameterised test instances after their case's `name`, with every
// character gtest does not allow in a test name made '_'.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace quorvane::testing {

struct CaseNameOf {
    template <typename Param>
    std::string operator()(const ::testing::TestParamInfo<Param> &info) const
    {
        std::string name = info.param.name;
        std::replace_if(
            name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
        return name;
    }
};

} // namespace quorvane::testing
