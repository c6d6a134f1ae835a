// Process-wide state of the string tables, shared by the sources of the
// string handle and its tables (not part of the handle's interface).
#pragma once

#include "runtime/core/string_table.h"

#include <QString>
#include <atomic>
#include <cstdint>

namespace CppProject::StringDetail {

// The main table (the GUI thread's; the first table made).
extern std::atomic<StringType::Table*> mainTable;
// The table inside a parallel region, or null.
extern std::atomic<StringType::Table*> parallelTable;
extern std::atomic<int32_t> parallelDepth;
// Qt-threads mode: every registered Qt thread uses its own table.
extern std::atomic<bool> qtThreads;
// Set on the thread that made the main table.
extern thread_local bool isMainThread;

// Recomputes atomic mode from the depth and the Qt-threads mode.
void UpdateAtomicMode();

// Shared counting of atomic count changes.
extern std::atomic<bool> sharedCounting;
void CountAtomicChange() noexcept;
void CountRegion(bool withoutAtomic) noexcept;

// The hash of a text used by every table's text index.
uint32_t HashText(QStringView text) noexcept;

// The shared empty text returned for ids without a text.
const QString& EmptyText() noexcept;

// Appends a literal's entry to the literal entry vector (start-up only).
void AddLiteralEntry(StringType::Entry* e);
// The id of a pool literal's text, or -1.
int64_t FindLiteral(const QString& text);

}  // namespace CppProject::StringDetail
