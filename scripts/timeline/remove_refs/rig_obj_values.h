// The value slots through which a rig refers to other timelines.
#pragma once

#include "runtime/core/arr_type.h"

namespace CppProject {

// The value slots that hold object references in rigs, as Integers in this
// order: RIG_DRV1_SOURCE, RIG_DRV2_SOURCE, RIG_DRV3_SOURCE, RIG_IK_TARGET,
// RIG_IK_POLE, BEND_IK_TARGET, TOON_FACE_PART.
ArrType rig_obj_values();

}  // namespace CppProject
