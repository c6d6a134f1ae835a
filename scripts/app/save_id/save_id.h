// Save ids: the persistent identities by which files (and undo records) name
// templates, timelines, resources, particle types, markers and the app.
#pragma once

#include "runtime/core/string_type.h"
#include "runtime/core/var_type.h"

#include <cstdint>

namespace CppProject {

// The seed of the next new save id. Not saved; project start-up, undo and
// redo set it, so that a redone edit gives its new objects the same ids.
extern int64_t save_id_seed;

// A new save id that no live object carries: 16 characters, each a digit or
// an upper-case letter, drawn from the calling thread's generator seeded
// with save_id_seed; a taken id is drawn again. Advances save_id_seed by one
// and leaves the generator where the draws left it.
StringType save_id_create();

// The instance id (Integer) of the object whose save_id equals the value:
// the app first, then templates, timelines, resources, particle types and
// markers, newest first within a type. -5 and -6 come back unchanged; -4
// when nothing carries it (also for non-texts and the empty text).
VarType save_id_find(const VarType& id);

// The value to store for a reference: the empty text stays empty, "default"
// (the built-in Minecraft resource) stays, any other text gives ""; negative
// numbers (-4, -5, -6) stay; an instance gives a copy of its save_id; a value
// naming no instance that carries a save id gives "".
VarType save_id_get(const VarType& value);

}  // namespace CppProject
