/*
 * Table test of UnsignedFieldNumber: leading spaces and tabs are skipped, digits are read up to
 * the first other character, and text with no digits there, with a sign, or with a value above
 * 4294967295 gives 0.
 */
#include "settings/field_number.h"

#include <gtest/gtest.h>

namespace {

TEST(UnsignedFieldNumber, WhatADialogFieldHolds) {
    struct Case { const char* text; std::uint32_t number; };
    const Case cases[] = {
        {"0", 0},           {"300", 300},         {"255", 255},
        {"4294967295", 4294967295u},              {"4294967296", 0},
        {"99999999999999999999", 0},              {"000000000000000000007", 7},
        {"", 0},            {"abc", 0},           {"-5", 0},
        {"+5", 0},          {"  42", 42},         {"\t7", 7},
        {"12ab", 12},       {"12 ", 12},          {"1 2", 1},
        {"\x82\x4f", 0},    // a full-width digit in code page 932 is no digit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(UnsignedFieldNumber(c.text), c.number);
    }
}

}  // namespace
