// Shared by the interface-text and language-file tests: text values, the
// language maps' entries and text_get with a list of arguments.
#pragma once

#include "runtime/builtins/interface_text.h"
#include "runtime/builtins/core/collection_builtins.h"
#include "runtime/core/asset.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/map.h"
#include "runtime/core/var_args.h"

#include <QString>
#include <gtest/gtest.h>
#include <vector>

namespace CppProject::TextTest {

inline VarType Str(const QString& s) { return VarType(StringType::FromQString(s)); }
inline QString Text(const VarType& v) { return v.ToStr().ToQString(); }
inline Map* M(int64_t id) { return static_cast<Map*>(Asset::Find(id, AssetKey(AssetKind::Map))); }
inline void Put(int64_t map, const QString& id, const VarType& value) { M(map)->Set(Str(id), DsEntry(value)); }

inline VarType Get(std::vector<VarType> args) {
    VarArgs list(args.data(), args.data() + args.size());
    return text_get(list);
}

// Fresh English and current language maps and an empty text cache for each
// test; the maps in use before come back afterwards.
class LanguageMapsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved = languageMaps;
        languageMaps.english = ds_map_create();
        languageMaps.current = ds_map_create();
        text_cache_clear();
    }
    void TearDown() override {
        for (int64_t id : {languageMaps.current, languageMaps.english}) delete M(id);
        languageMaps = saved;
        text_cache_clear();
    }
    LanguageMaps saved;
};

}  // namespace CppProject::TextTest
