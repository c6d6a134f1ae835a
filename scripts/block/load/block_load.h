// Block models of the loaded asset set: block definitions with their state
// variables and state ids, blockstates and block model files, render models
// and their geometry, texture slots, block vertex buffer grids, block
// timeline objects and the missing blocks report.
#pragma once

#include "generated/project/objects/object_types.h"
#include "runtime/core/script_scope.h"
#include "runtime/core/var_type.h"

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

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

// The names of a JSON object's map in the order the JSON reader gives them
// (by text), so that numbering and "first" choices are the same on every load.
std::vector<VarType> BlockObjectNames(const VarType& map);

// Restarts both registries as [-4].
void BlockRegistriesReset();

// The most state ids a block may have: the builder keeps one in 16 bits.
inline constexpr double BlockStateIdLimit = 65536;

// A new obj_block from an index entry, registered under its Minecraft ids
// in the asset set's block_id_map; -4 when the entry has no text "name" or
// its states give no state id or more than BlockStateIdLimit. Ids of another
// namespace than the block's own are refused with a log line.
int64_t block_load(const VarType& entry, const VarType& kinds);
// The state id of a block for state variables [name, value, ...].
double block_get_state_id(const VarType& block, const VarType& vars);
void block_texture_slot_maps_update();
// With the block being loaded as self: reads its "timeline" object (kinds:
// the JSON kinds of that object's members) into the block's tl_ members.
void block_load_timeline(ScriptScope scope, const VarType& timeline, const VarType& kinds);
// [old id, new id] pairs of Minecraft ids that were renamed.
ArrType block_old_ids();
// Registers the calling block under the old ids of its new ids.
void block_load_old_ids(ScriptScope scope);
// The value of a variable in a state id; Undefined for -4, a block without
// that variable or a negative id. Any other non-block is fatal.
VarType block_get_state_id_value(const VarType& block, double stateId, const VarType& name);
// [name, value, ...] of every variable of the block in that state id.
ArrType block_get_state_id_state_vars(const VarType& block, double stateId);
// Whether every [name, value] pair holds in the state id (an array value is
// a set of alternatives).
bool state_vars_match_state_id(const VarType& vars, int64_t block, int64_t stateId);
// With a builder worker as self: whether every named variable of the
// current block's state is "false" or "none".
bool block_state_unconnected(ScriptScope scope, const VarType& names);
// With a builder worker as self: the "facing" of the stairs at (dx, dy) from
// the current position when its "half" equals half, else "".
VarType block_stairs_facing_at(ScriptScope scope, double dx, double dy, const VarType& half);

// ---- Block model files ----------------------------------------------------

// A JSON list [x, y, z] as the point (x, z, y) of the Z-up frame; false
// (out unchanged) when it is no list of at least three entries.
bool BlockJsonPoint(const VarType& list, VecType& out);

// Model references ("parent", variant "model", blockstates "file") and
// texture names: an optional "namespace:", then [a-z0-9_./-] only, never a
// leading "/" and never "..", so no reference leaves the asset folders. A
// texture name may start with "#" (a reference to another texture key).
bool BlockReferenceValid(const QString& reference);
bool BlockTextureNameValid(const QString& name);

// An element's "rotation" object in program axes: the pivot, the angles
// about X, Y, Z in degrees and the scale of "rescale".
struct BlockElementRotation {
    VecType origin, rot, scale;
};
BlockElementRotation block_element_rotation(const VarType& rotation);

// Reads a model file with its parents (game files only, at most 32 deep; a
// parent already being read is a cycle and is logged and left out) into an
// obj_block_load_model_file; -4 when it cannot be read. Game files are kept
// in the model file cache under their whole path.
int64_t block_load_model_file(const StringType& file, int64_t res, double depth);
// The normalised texture name of a model file's texture entry.
StringType block_load_model_file_texture(ScriptScope scope, const VarType& name, int64_t res);
void block_load_model_file_event_destroy(ScriptScope scope);
StringType block_state_file_path(const VarType& name);
StringType block_model_file_path(const VarType& reference);
StringType block_texture_file_path(const VarType& name, const VarType& suffix, bool inMods);

// ---- Render models ---------------------------------------------------------

// Texture references already reported unknown ("#" + name -> true), and the
// "state file name texture" entries of textures no sheet holds.
extern int64_t block_load_reported;
extern int64_t block_texture_missing;

// The slot of a name in a sheet's name list, through its name -> slot map
// when `map` is one (-1: search the list); negative when absent. On the
// first call ZB_BLOCK_SLOT_LIST "1" turns the maps off, and
// ZB_BLOCK_SLOT_DUMP names a file (new or regular, never a link) that gets
// one line per look-up comparing the map's answer with the list search.
double block_texture_slot_find(const VarType& list, int64_t map, const VarType& name);
// Reads the two switches again (they are otherwise read once per run).
void BlockSlotChecksReread();

// The frame of the animated sheet that shows now (realtime > 0: the
// program clock, else the scene's animation time), below the frame count.
double block_texture_get_frame(const VarType& realtime);
// The colour a texture is tinted with: its fixed colour, or the biome colour
// of its kind from the resource (the Minecraft resource when not ready);
// white without an entry.
double block_texture_get_blend(const VarType& name, const VarType& res);

// Where each face of an unrotated element ends up under a variant rotation
// (direction[d] = final direction of face d) and the uvlock angle of each
// final direction. rotation is (x, unused, y) in degrees; size the element's.
struct BlockVariantTurn {
    std::array<int, 6> direction;
    std::array<double, 6> uvlock;
};
BlockVariantTurn block_variant_turn(const VecType& rotation, const VecType& size);

// A render model of a model file under a variant's rotation, its faces bound
// to block sheet slots; run by a variant or multipart case of a state file.
int64_t block_load_render_model(ScriptScope scope, const VarType& model, const VecType& rotation, const VarType& uvlock,
                                bool opaque, const VarType& weight, int64_t res);

// With a builder worker as self: whether the neighbour in a direction
// (0 east .. 5 down) hides that face of a model's element.
bool block_render_model_generate_face_cull(ScriptScope scope, int64_t model, int64_t element, int64_t direction);

// With the owner of a grid (resource, template or timeline) as self: make
// its `block_vbuffer` grid of 3 x 13 new buffers (freeing an old one) and
// make it the builder's current grid; finish every buffer of it; free it
// and set -4, so a second free does nothing.
void block_vbuffer_start(ScriptScope scope);
void block_vbuffer_done(ScriptScope scope);
void block_vbuffer_destroy(ScriptScope scope);

// The builder's quad writer (builder_add_quad of the world natives): the
// worker, corners p1..p4 as 12 numbers, texture corners t1..t4 as 8, and a
// matrix or -4. Null until the world builder sets it; the geometry writer
// then fails loudly.
using BlockQuadWriterFunction = void (*)(obj_builder_thread& worker, const double corners[12], const double uv[8],
                                         const VarType& matrix);
BlockQuadWriterFunction& BlockQuadWriter();

// With a builder worker as self: writes every face of the model that no
// neighbour hides as one quad (builder_add_quad) into the buffer of its depth
// class and colour kind of the builder's current grid, at the worker's block.
void block_render_model_generate(ScriptScope scope, int64_t model);

// ---- Blockstates files -----------------------------------------------------

// Reads a blockstates file for a block: a new obj_block_load_state_file whose
// state map gives each state id its variant or its multipart cases; vars are
// added to every variant key. -4 when the file is missing (remembered in the
// state file cache), unreadable or has no models. A variant or case whose
// models cannot be read is dropped alone.
int64_t block_load_state_file(const StringType& path, int64_t block, const VarType& vars);
// With a variant or multipart case as self: builds the render model(s) of
// one model entry; false when it has no readable model.
bool block_load_variant_model(ScriptScope scope, const VarType& entry, const VarType& type);

// ---- Missing blocks report ------------------------------------------------

// Opens a report; placeholders on for a String or a number above 0.
void block_missing_start(const VarType& placeholders);
// Air, piston heads, portals and the like are never reported.
bool block_missing_ignored(const VarType& name);
// Records one unknown name (with "minecraft:" added when it has no
// namespace); false when it is no text, empty or ignored.
bool block_missing_add(const VarType& name);
void block_missing_add_lines(const VarType& text);
// The asset set's "test_block" (-4 without one) and its mode=fail state id.
int64_t block_missing_block();
double block_missing_state_id();
// Records the name; the placeholder block when recorded and placeholders
// are on, else -4.
int64_t block_missing_palette(const VarType& name);
// Logs the unknown names (escaped and capped: they come from the file) and
// notifies the user; empties the report and gives the number reported.
int64_t block_missing_done(const VarType& where);

// Every pair of `add` replaces the same-named pair of `vars` or is appended.
void state_vars_add(VarType& vars, const VarType& add);
// The value of the named variable, -4 when absent.
VarType state_vars_get_value(const VarType& vars, const VarType& name);
// Sets the named variable's value, appending the pair when absent; 0.
double state_vars_set_value(VarType& vars, const VarType& name, const VarType& value);

}  // namespace CppProject
