// The sources of the fixture pool: first uses in file order, a repeated
// text, escapes, adjacent pieces, line breaks, and macro names that are no
// uses (in comments and inside strings).
#include "tests/tables/literal_fixture.h"

#include "runtime/core/string_literal.h"

namespace LiteralFixture {

const CppProject::StringType& Cube() { return ZB_LIT("cube"); }
const CppProject::StringType& CubeAgain() { return ZB_LIT("cube"); }
// ZB_LIT("only in a comment")
/* ZB_LIT("only in a block comment") */
const CppProject::StringType& Escaped() { return ZB_LIT("tab\there \"q\" \\ \x41\101 \u00b0"); }
const CppProject::StringType& Joined() { return ZB_LIT("m/s" "\xc2\xb2"); }
const CppProject::StringType& TwoLines() { return ZB_LIT("line one\nline two"); }
const char* MacroInsideAString() { return "ZB_LIT(\"inside a string\")"; }
const CppProject::StringType& Empty() { return ZB_LIT(""); }

}  // namespace LiteralFixture
