/*
 * Checks route::FormatFixed2 and FormatFixed3 against a table of values, each paired with the
 * exact padded text the function must return, one parameterised test per row.
 */
#include "route/format.h"

#include <gtest/gtest.h>

namespace {

struct FixedCase {
    int decimals;
    double value;
    const char* text;
};

// Names each case in gtest output, for example FormatFixed2(1.5), instead of printing the struct's
// bytes.
void PrintTo(const FixedCase& c, std::ostream* os)
{
    *os << "FormatFixed" << c.decimals << "(" << c.value << ")";
}

class FormatFixedTest : public ::testing::TestWithParam<FixedCase> {};

TEST_P(FormatFixedTest, AlignsThePoint)
{
    const FixedCase& c = GetParam();
    // Any decimals value other than 2 tests FormatFixed3.
    EXPECT_EQ(c.decimals == 2 ? route::FormatFixed2(c.value) : route::FormatFixed3(c.value), c.text)
        << "FormatFixed" << c.decimals << "(" << c.value << ")";
}

// Leading spaces line up the point: 1.5 gives "  1.50" and 123.4 gives "123.40", both six wide. At
// two decimals, -0.001 gives "  0.00" with no minus sign, and 1234 gives "1234" with no decimals.
INSTANTIATE_TEST_SUITE_P(
    Table, FormatFixedTest,
    ::testing::Values(FixedCase{2, 1.5, "  1.50"}, FixedCase{2, 12.345, " 12.35"}, FixedCase{2, 123.4, "123.40"},
                      FixedCase{2, 0.05, "  0.05"}, FixedCase{2, 5, "  5.00"}, FixedCase{2, 12, " 12.00"},
                      FixedCase{2, 1234, "1234"}, FixedCase{2, -1.5, " -1.50"}, FixedCase{2, -0.001, "  0.00"},
                      FixedCase{2, 0, "  0.00"}, FixedCase{2, 1234.5, "1234.50"},
                      FixedCase{3, 1.5, "   1.500"}, FixedCase{3, 12.345, "  12.345"}, FixedCase{3, 12.34, "  12.34"},
                      FixedCase{3, 12.5, "  12.50"}, FixedCase{3, 123.4, " 123.400"}, FixedCase{3, 5, "   5.00"},
                      FixedCase{3, 12, "  12.00"}, FixedCase{3, -1.5, "  -1.50"}, FixedCase{3, -0.001, "  -0.001"},
                      FixedCase{3, 12.3456, "  12.346"}, FixedCase{3, 1234, "1234.00"},
                      FixedCase{3, 12345, "12345"}));

}  // namespace
