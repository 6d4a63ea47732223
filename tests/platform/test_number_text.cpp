// Numbers as the panels and the measure results show them.

#include "vantor/util/StrUtil.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

// From 1 up the places asked for, as always; below 1 enough digits to read the value, never a
// decimal comma whatever the process's locale.
TEST(NumberText, SmallValuesKeepTheirSignificantDigits)
{
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = old ? old : "C";
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8"); // a decimal comma, where installed
    const struct
    {
        double value;
        int decimals;
        const char* text;
    } rows[] = {
        {12.5, 2, "12.50"},
        {1.0, 2, "1.00"},
        {-3.14159, 2, "-3.14"},
        {1234567.891, 2, "1234567.89"},
        {0.0, 2, "0.00"},
        {-0.0, 2, "0.00"},
        {0.5, 2, "0.50"},
        {0.25, 2, "0.25"},
        {0.123, 2, "0.123"},
        {0.013, 2, "0.013"},     // a 13 mm part in metres
        {0.0123456, 2, "0.0123"},
        {-0.0123456, 2, "-0.0123"},
        {0.004, 2, "0.004"},
        {0.000169, 2, "0.000169"}, // its face of 13 by 13 mm in square metres
        {0.0000012345, 2, "0.00000123"},
        {0.00000012345, 2, "1.23e-07"},
        {1e-12, 2, "1.00e-12"},
        {0.999996, 2, "1.00"},   // rounds up to the form of 1
        {0.0999996, 2, "0.10"},
        {0.5, 0, "0.5"},
        {12.6, 0, "13"},
        {0.0123456, 4, "0.012346"},
        {0.5, 4, "0.5000"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(Vantor::StrUtil::NumberToText(r.value, r.decimals), r.text) << r.value << " with " << r.decimals;
    std::setlocale(LC_NUMERIC, saved.c_str());
}
