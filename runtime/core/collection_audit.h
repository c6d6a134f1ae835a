// DsAudit: the diagnostic mode (ZB_DS_AUDIT) in which nested collections of
// destroyed parents stay alive, marked freed, and every later lookup of one
// is counted and logged as a "DS audit: use " line.
#pragma once

#include "runtime/core/ds_entry.h"

#include <QString>
#include <cstdint>
#include <functional>

namespace CppProject {

class Asset;

class DsAudit {
  public:
    // On when the environment variable ZB_DS_AUDIT was set (any value) at
    // start-up.
    static bool Enabled();
    // Turns the audit on or off for the rest of the run (tests; start-up
    // sets it from the environment).
    static void SetEnabled(bool on);

    // Counts one lookup of a marked (or retired) asset; the 1st, 2nd, 3rd,
    // 100th and 10000th write "DS audit: use " + n + " of " + id +
    // ", freed with its parent now: " + the text it was marked with.
    static void ReportUse(int64_t id);

    // Where a parent would destroy the child an entry names: marks that
    // child freed with the path, when ChildOf finds it.
    static void MarkChild(const VarType& value, int64_t marker, const QString& path);
    // The live collection an entry with marker 2 (a list) or 1 (a map) names
    // that is not marked freed yet; null otherwise.
    static Asset* ChildOf(const VarType& value, int64_t marker);
    // Marks the collection and everything nested in it (each child once,
    // with path + " > " + its key text).
    static void MarkFreed(Asset* collection, const QString& path);
    // "(list <id> of <size>: <first three values>)" or
    // "(map <id> of <size>: <first four keys>)"; empty for other assets.
    static QString Describe(const Asset* asset);
    // The entries of a list or map that mark a nested collection, with
    // their key text (a list index, or the key cut to 40 characters).
    static void ForEachChild(const Asset* collection,
                             const std::function<void(const QString& keyText, const DsEntry& entry)>& visit);

    // The text a collection was marked freed with, or an empty text.
    static QString FreedText(int64_t id);
    // Lookups counted for a marked id.
    static int64_t UseCount(int64_t id);
};

}  // namespace CppProject
