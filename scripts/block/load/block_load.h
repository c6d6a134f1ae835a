// Blocks of the loaded asset set: their definitions, state variables and
// state ids, and the name -> slot maps of the block texture sheets.
//
// This is the block loader without its files: a block gets its members,
// states and Minecraft ids, but no blockstates file, model or render model
// is read, so every state id has the model -4.
#pragma once

#include "runtime/core/var_type.h"

#include <cstdint>

namespace CppProject {

// Every block made, by number (the block's place); [-4] after a reset, so
// number 0 means none. The render models are numbered the same way.
extern VarType block_list;
extern VarType block_render_models;
// Name -> slot maps of the two block sheets and the list lengths they were
// built for.
extern int64_t block_slot_map, block_animated_slot_map;
extern int64_t block_slot_map_size, block_animated_slot_map_size;
extern bool block_slot_maps_valid;

// Restarts both registries as [-4].
void BlockRegistriesReset();

// A new obj_block from an index entry, registered under its Minecraft ids
// in the asset set's block_id_map; -4 when the entry has no text "name".
int64_t block_load(const VarType& entry, const VarType& kinds);
// The state id of a block for state variables [name, value, ...].
double block_get_state_id(const VarType& block, const VarType& vars);
void block_texture_slot_maps_update();

// Every pair of `add` replaces the same-named pair of `vars` or is appended.
void state_vars_add(VarType& vars, const VarType& add);
// The value text a state id gives one variable (Undefined when the block is
// -4, has no states or no such variable), and the whole state as pairs
// [name, value, ...] in the block's variable order.
VarType block_get_state_id_value(const VarType& block, double stateId, const VarType& variable);
VarType block_get_state_id_state_vars(const VarType& block, double stateId);
// The value of the named variable, -4 when absent.
VarType state_vars_get_value(const VarType& vars, const VarType& name);

}  // namespace CppProject
