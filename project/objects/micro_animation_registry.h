// The hook through which the interface's micro-animation list and name map
// learn of each new micro_animation (its id and key) as it is constructed.
#pragma once

namespace CppProject {

class micro_animation;
struct VarType;

// Set by the interface step once its list and name map exist; while null,
// new micro animations are entered nowhere.
using MicroAnimationCreatedHook = void (*)(micro_animation& animation, const VarType& key);
extern MicroAnimationCreatedHook microAnimationCreated;

}  // namespace CppProject
