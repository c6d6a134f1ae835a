// Holding: a timeline held by another (an object in a character's hand) from
// a keyframe on. The keyframe value HOLD_TARGET names the holder and six
// values the place in the holder's frame; the held world matrix is rebuilt
// from them every frame.
#pragma once

#include "runtime/core/matrix_math.h"
#include "runtime/core/script_scope.h"
#include "runtime/core/var_type.h"

#include <cstdint>
#include <vector>

namespace CppProject {

class obj_keyframe;
class obj_timeline;

constexpr int64_t SlotHoldTarget = 350;
constexpr int64_t SlotHoldPosX = 351;  // to HOLD_ROT_Z at 356
constexpr int64_t SlotPhysEnabled = 318;
constexpr int64_t SlotBendAngleX = 10;

// The placement channels (POS_X to ROT_Z) and the hold channels (HOLD_TARGET
// to HOLD_ROT_Z) as arrays of slot numbers.
ArrType HoldPlacementSlots();
ArrType HoldChannelSlots();

// The matrix a value holds (a Matrix or 16 numbers); the identity otherwise.
Matrix MatrixOf(const VarType& value);
// The three axes made unit length. An axis of length 0 (a holder scaled to
// nothing) is rebuilt from the other two, or taken from the identity, so the
// frame never fills with infinities.
void RemoveScaleSafe(Matrix& m);

// Evaluation (the scripts of the same names).
MatrixType hold_holder_matrix(const VarType& holder);
VecType hold_matrix_scale(const MatrixType& m);
MatrixType hold_world_matrix(const VarType& holder, const VarType& offset, const MatrixType& world);
void hold_apply(ScriptScope scope);
ArrType hold_values_get(const VarType& values);
ArrType hold_measure(const VarType& holder, const MatrixType& world, const VecType& hint);
bool hold_target_ok(const VarType& timeline, const VarType& target);
MatrixType hold_world_before(const VarType& timeline, double index);
void hold_eval_frame(const VarType& frame);

// Keyframes.
VarType hold_kf_target(const VarType& keyframe);
bool hold_kf_is_switch(const VarType& keyframe, double index);
void hold_kf_key_channels(const VarType& keyframe, const VarType& slots);
void hold_kf_set_place(const VarType& timeline, const VarType& keyframe, const MatrixType& world);
void hold_fix(const VarType& timeline, double start);

// The keyframe ids of a timeline's keyframe list, in order.
std::vector<int64_t> HoldKeyframes(const obj_timeline& t);

}  // namespace CppProject
