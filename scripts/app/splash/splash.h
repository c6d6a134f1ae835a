// The loading screen's picture, chosen at random among the pictures shipped
// in "Data/Splashes/" and those downloaded into the remote folder.
#pragma once

#include "runtime/core/var_type.h"

namespace CppProject {

// Sets splash_sprite (-4 when there is no picture), splash_description and
// splash_credits afresh.
void splash_load();
// A downloaded picture's name: 1 to 60 characters of a-z, 0-9, "_" and "-",
// then ".png".
bool splash_remote_name_ok(const VarType& name);

}  // namespace CppProject
