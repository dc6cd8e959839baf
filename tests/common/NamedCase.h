#pragma once

#include <concepts>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace kiosktest {

// The first field of a row in a table of test cases: the row's name. A table
// derives its row from it,
//   struct KeyCase : kiosktest::NamedCase { const char *text; int caret; };
//   const KeyCase kCases[] = {{"back_at_start", "anna", 0}, ...};
// so that a failure message names the row instead of dumping its bytes.
struct NamedCase
{
    std::string name;
};

// Found by argument-dependent lookup through the base class; the constraint
// makes it win over GoogleTest's byte dump, which takes any type.
template <typename Case>
    requires std::derived_from<Case, NamedCase>
void PrintTo(const Case &c, std::ostream *out)
{
    *out << c.name;
}

// Names each instance of a parameterised test after its row:
//   INSTANTIATE_TEST_SUITE_P(Cases, KeyTest, testing::ValuesIn(kCases), kiosktest::CaseName{});
// The row names must then be valid test names (letters, digits, underscores).
struct CaseName
{
    template <typename Case>
    std::string operator()(const testing::TestParamInfo<Case> &info) const
    {
        return info.param.name;
    }
};

}
