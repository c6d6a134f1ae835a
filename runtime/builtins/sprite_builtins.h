// The sprite built-ins: making sprites from files, surfaces and other
// sprites, their sizes, frames, textures and origins, deleting them, moving
// their frames into texture pages, and the centre of a frame's opaque part.
// A missing or wrong-kind id never raises an error: each answers the value
// given beside it.
#pragma once

#include "runtime/core/string_type.h"

#include <cstdint>

namespace CppProject {

// A new sprite from the image file (a file that exists but cannot be decoded
// gives a 0 x 0 sprite); -1 when the file does not exist. The three integers
// after the name are not used (callers pass 1, 0, 0).
int64_t sprite_add(StringType fileName, int64_t unused1, int64_t unused2, int64_t unused3, int64_t xOrigin,
                   int64_t yOrigin);
// A new sprite holding the surface's pixels in the rectangle (the whole
// surface when it is exactly the surface), after all pending drawing is
// submitted; -1 when the id is no surface. The two integers after the
// rectangle are not used.
int64_t sprite_create_from_surface(int64_t surface, int64_t x, int64_t y, int64_t width, int64_t height,
                                   int64_t unused1, int64_t unused2, int64_t xOrigin, int64_t yOrigin);
void sprite_delete(int64_t sprite);
// A copy with frames of its own; -1 when the id is no sprite.
int64_t sprite_duplicate(int64_t sprite);
bool sprite_exists(int64_t sprite);
// Frame width, height and number of frames; -1 when the id is no sprite.
int64_t sprite_get_width(int64_t sprite);
int64_t sprite_get_height(int64_t sprite);
int64_t sprite_get_number(int64_t sprite);
// The texture id of the frame (a negative frame is frame 0, one past the
// last -1); -1 for id 0 or no sprite.
int64_t sprite_get_texture(int64_t sprite, int64_t frame);
void sprite_set_offset(int64_t sprite, int64_t xOrigin, int64_t yOrigin);

// Script rows.
// The sprite id itself: the texture value of that sprite.
int64_t texture_sprite(int64_t sprite);
// Whether move_all_to_texture_page takes the sprite's frames.
void sprite_set_texture_page(int64_t sprite, bool flag);
// Moves the frames of every sprite whose page flag is set into texture
// pages and logs how many moves were made and how long they took.
void move_all_to_texture_page();
// The horizontal centre of the opaque part (alpha 128 or more) of frame 0 as
// a fraction of the width; 0.5 without one.
double toon_sprite_middle(int64_t sprite);

}  // namespace CppProject
