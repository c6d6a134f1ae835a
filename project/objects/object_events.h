// Create and destroy event slots of the object types: each event the
// catalogue names is a slot that the subsystem owning the script fills.
#pragma once

#include "runtime/core/script.h"

#include <QString>
#include <cstdint>

namespace CppProject {

class Object;

namespace ObjectEvents {

// Fills the slot of the event script with that name (a create or destroy
// event of the catalogue); an unknown name is a fatal error. A callable
// without a function empties the slot again.
void Bind(const QString& scriptName, ScriptCallable callable);
// Whether the event script's slot is filled.
bool IsBound(const QString& scriptName);

// Called before the Object part of a new instance is made: a type whose
// create or destroy event slot is still empty can't be constructed (fatal
// error "Object type <type>: its <create|destroy> event <script> is not
// set"). Returns the type's name for the Object part.
const char* Require(int64_t typeNumber);

// Runs the type's create event (destroy event) with self = the instance,
// other = none and no arguments; the result is dropped.
void RunCreate(Object& instance);
void RunDestroy(Object& instance);

}  // namespace ObjectEvents

}  // namespace CppProject
