// Helpers of the string tests: the main table, an entry's reference count and
// texts no other test has interned.
#pragma once

#include "runtime/core/string_table.h"
#include "runtime/core/string_type.h"

#include <QString>

namespace CppProject::StringTest {

inline StringType::Table* Main() { return StringType::Table::Main(); }

inline int32_t RefsOf(const StringType& s) {
    StringType::Entry* e = Main()->FindEntry(s.ResolvedId());
    return e ? e->refs : -1;
}

// A text no other test has interned.
inline QString Fresh(const char* tag) {
    static int serial = 0;
    return QStringLiteral("fresh %1 %2").arg(QString::fromUtf8(tag)).arg(++serial);
}

}  // namespace CppProject::StringTest
