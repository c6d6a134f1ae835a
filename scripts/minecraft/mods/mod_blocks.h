// Mod block packs: folders of "mod.json" with block states, models and
// textures of other namespaces. This first form finds and lists the packs
// and resolves namespaced block files; packs are not yet loaded into the
// asset set (their blocks stay pending, as the settings page shows).
#pragma once

#include "runtime/core/arr_type.h"
#include "runtime/core/string_type.h"
#include "runtime/core/var_type.h"

#include <cstdint>

namespace CppProject {

extern StringType mod_blocks_dir;
extern VarType mod_block_packs;  // pack records, in scan order
extern int64_t mod_block_namespaces, mod_blocks_loaded, mod_blocks_removed;
extern bool mod_blocks_changed;
extern VarType mod_blocks_pending;
extern double mod_blocks_load_time, mod_blocks_load_memory;

void mod_blocks_startup();
void mod_blocks_scan();
VarType mod_blocks_pack_find(const VarType& id);
StringType mod_blocks_file(const VarType& id, const StringType& kind, const StringType& extension);
double mod_blocks_is_mod_file(const StringType& path);
void mod_blocks_load_textures();
void mod_blocks_load_blocks();

}  // namespace CppProject
