// Literal uses of the pool test fixture, one function per use.
#pragma once

#include "runtime/core/string_type.h"

namespace LiteralFixture {
const CppProject::StringType& Cube();
const CppProject::StringType& CubeAgain();
const CppProject::StringType& Escaped();
const CppProject::StringType& Joined();
const CppProject::StringType& TwoLines();
const CppProject::StringType& Empty();
const char* MacroInsideAString();
}  // namespace LiteralFixture
