// Save ids: the persistent identities by which files (and undo records) name
// templates, timelines, resources, particle types, markers and the app.
#pragma once

#include "runtime/core/var_type.h"

namespace CppProject {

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
