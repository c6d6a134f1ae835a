// Textures, surfaces and sprites as the renderers, editors and loaders share
// them. A texture is the id of a one-frame sprite with the origin (0, 0); a
// surface is a render-target id. The caller owns every texture and surface
// these return. Scripts that draw leave the window as the render target and
// the normal blend preset set.
#pragma once

#include "runtime/core/arr_type.h"
#include "runtime/core/string_type.h"
#include "runtime/core/var_args.h"
#include "runtime/core/var_type.h"

#include <cstdint>

namespace CppProject {

// Milliseconds spent inside surface_require since the high-quality renderer
// last set it to 0.
extern double surface_require_time;

// The image file as a texture when the file exists (a file that cannot be
// decoded gives a texture of width 0); otherwise a 16 x 16 texture of the
// missing-texture pattern.
int64_t texture_create(const StringType& file);
// width x height pixels of the texture from its pixel (x, y); transparent
// outside it.
int64_t texture_create_crop(int64_t texture, double x, double y, double width, double height);
// size x size pixels of the colour, opaque.
int64_t texture_create_fill(int64_t color, int64_t size);
// size x size pixels of the missing-texture pattern.
int64_t texture_create_missing(int64_t size);
// As texture_create; an image that is not square is placed top-left in a
// transparent square of its larger side. The side is capped at 4096: a
// larger image keeps its top-left 4096 x 4096 pixels.
int64_t texture_create_square(const StringType& file);
// A copy of every frame; -1 when the id is no texture.
int64_t texture_duplicate(int64_t texture);
// Frame 0 as a PNG file.
void texture_export(int64_t texture, const StringType& file);
// Deletes a live texture; any other value is ignored.
void texture_free(const VarType& texture);
// The colour of pixel (x, y), read back from the device; coordinates are
// clamped to the texture; -1 for an id that is no texture or has no pixels.
int64_t texture_getpixel(int64_t texture, double x, double y);
// Frame width and height; -1 when the id is no texture.
int64_t texture_width(int64_t texture);
int64_t texture_height(int64_t texture);
// Every sampler's mip-map bias becomes -level.
void texture_set_mipmap_level(double level);
// columns x rows equal cells, row by row from the top-left.
ArrType texture_split(int64_t texture, double columns, double rows);
// A copy of the whole surface; -1 when the id is no surface.
int64_t texture_surface(int64_t surface);

// A copy of the surface scaled by scale; 32 x 32 with the missing pattern
// when the id is no surface.
int64_t surface_duplicate(int64_t surface, double scale);
// a[x][y]: the alpha of every pixel, 0 to 1; empty for an id that is no surface.
ArrType surface_get_alpha_array(int64_t surface);
// A surface of the size (each at least 1), the given one when it already has
// it, resized in place when it has another; new (with the depth and hdr
// flags) when the id names no surface.
VarType surface_require(const VarType& surface, double width, double height, bool depth, bool hdr);
// The surface as a PNG file. Written beside the file under a name of its own
// and renamed over it, so a failed save leaves the old file; false (logged)
// when nothing was written.
bool surface_save_lib(int64_t surface, const StringType& file);
// (file, x origin, y origin): the image file as a one-frame sprite; -1 when
// the file does not exist.
int64_t sprite_add_lib(VarArgs args);
// One frame of the sprite as a PNG file; false (logged) when not written.
bool sprite_save_lib(int64_t sprite, int64_t frame, const StringType& file);

namespace TextureDetail {

// Opaque magenta with black upper-right and lower-left quarters, side x side,
// into the current target at (0, 0).
void DrawMissing(int64_t side);
// A new surface of the size made the render target and cleared to the
// colour and alpha; -1 (nothing set) when it cannot be made.
int64_t BeginSurface(int64_t width, int64_t height, int64_t color, double alpha);
// Releases the target, copies the surface into a new texture and frees it.
int64_t EndSurfaceAsTexture(int64_t surface);

}  // namespace TextureDetail

}  // namespace CppProject
