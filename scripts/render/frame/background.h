// The background's program-wide render state: the ground's grid mesh and the
// textures of its three maps, and the sky's textures and lazily built meshes.
#pragma once

#include "runtime/core/arr_type.h"
#include "runtime/core/var_type.h"

#include <cstdint>

namespace CppProject {

// One map of the ground (base colour, material or normal): a static texture
// or, when animated, a list of frame textures; and the slot and resource
// save id it was last built from.
struct GroundMap {
    VarType texture = VarType(int64_t(-4));
    bool animated = false;
    ArrType frames;
    VarType lastSlot = VarType(int64_t(-4));
    VarType lastRes = VarType(int64_t(-4));
};
enum GroundMapKind { GroundBase, GroundMaterial, GroundNormal, GroundMapCount };
extern GroundMap background_ground_maps[GroundMapCount];

// The ground's flat grid under the camera; -4 before start-up.
extern int64_t background_ground_vbuffer;

// The fog dome's 1 x 2048 gradient and the star field; -4 before start-up.
extern int64_t background_sky_fog_texture;
extern int64_t background_sky_stars_texture;
// Meshes built on first use; -4 until then.
extern int64_t background_sky_fog_vbuffer, background_sky_stars_vbuffer, background_sky_sun_vbuffer,
    background_sky_clouds_vbuffer, background_image_sphere_vbuffer, background_image_box_vbuffer,
    background_image_box_mapped_vbuffer;
// Where cloud tiles are drawn this frame.
extern ArrType background_sky_clouds_positions;

// Logs "Ground vbuffer init", empties the ground map state so that the first
// update frees nothing, and builds the grid: 32 x 32 quads of side R / 16
// over -R..R, R the render distance rounded down to a multiple of 256 (no
// quads when R is 0), at z -0.01 facing up, one texture repeat per 16 units.
void background_ground_startup();
// Draws the fog gradient and takes the star texture; every lazily built mesh
// becomes none and the cloud tile list empty.
void background_sky_startup();

}  // namespace CppProject
