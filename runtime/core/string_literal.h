// String literals of script code: ZB_LIT("text") names a text of the literal
// pool, which the build collects from every ZB_LIT of the sources.
#pragma once

#include "runtime/core/string_type.h"

#include <cstdint>

namespace CppProject {

// Interns every literal of the pool in id order ("" first, as id 0) into the
// fresh main table. Start-up calls it once on the GUI thread right after
// StringType::Table::AddThread made the main table, before any other string
// exists. Defined by the generated pool (library zb_literal_pool), which
// every executable links beside the core.
void InternLiteralTable();
// The number of literals in the generated pool; run-time ids start here.
int64_t LiteralPoolSize();

}  // namespace CppProject

// The handle of a pool literal, as a const StringType&. Each use site finds
// its id once, by text, on first use, and keeps the handle in a
// function-local static: afterwards a use costs one guard check, no lookup
// and no count. The ids are not compiled into the users, so a changed pool
// recompiles only the pool. The argument must be one or more adjacent
// narrow string literals; the pool generator rejects anything else, and a
// text missing from the pool is a fatal error naming it.
#define ZB_LIT(text)                                                                        \
    ([]() -> const ::CppProject::StringType& {                                             \
        static const ::CppProject::StringType zbLiteralHandle =                            \
            ::CppProject::StringType::FromId(::CppProject::StringType::LiteralId("" text)); \
        return zbLiteralHandle;                                                            \
    }())
