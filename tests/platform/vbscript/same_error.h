// Two runs that must fail alike: every field of the error the control reports.
#pragma once

#include "platform/vbscript/ScriptControl.h"

#include <gtest/gtest.h>

namespace kova::vbs::test {

inline void expectSameError(const ScriptError& a, const ScriptError& b)
{
    EXPECT_EQ(a.number, b.number);
    EXPECT_EQ(a.source, b.source);
    EXPECT_EQ(a.description, b.description);
    EXPECT_EQ(a.line, b.line);
    EXPECT_EQ(a.column, b.column);
    EXPECT_EQ(a.text, b.text);
}

}  // namespace kova::vbs::test
