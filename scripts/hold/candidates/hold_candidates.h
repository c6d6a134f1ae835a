// Holders: which timelines may hold, hands and their sides, the character the
// user means, and where a part grips.
#pragma once

#include "runtime/core/arr_type.h"
#include "runtime/core/matrix_type.h"
#include "runtime/core/string_type.h"
#include "runtime/core/var_type.h"
#include "runtime/core/vec_type.h"

namespace CppProject {

bool hold_candidate_type_ok(const VarType& timeline);
// The lower-case model part name of a body part, else "".
StringType hold_part_name(const VarType& timeline);
// 0 not a hand, 1 right, 2 left, 3 a hand of no known side.
int64_t hold_hand_side(const VarType& timeline);
VarType hold_char_root(const VarType& timeline);
VarType hold_char_pick(const VarType& timeline);
StringType hold_menu_owner_name(const VarType& timeline);
VarType hold_nearest_hand(const VarType& timeline, double side, const VarType& character);
// [ids, groups], nearest first within each group: hands, the meant
// character's parts, the rest.
ArrType hold_candidates(const VarType& timeline, const VarType& search);

VarType hold_tl_holder(const VarType& timeline);
// The display name, with " (owner)" for a part of a character.
StringType hold_tl_name(const VarType& timeline);

ArrType hold_part_bounds(const VarType& part);
VecType hold_grip_point(const VarType& part);
ArrType hold_box_points(const VarType& part);

// The screen box of a holder [x1, y1, x2, y2, grip x, grip y]; empty when
// its grip point lies behind the camera.
ArrType hold_screen_rect(const VarType& part, const MatrixType& matrix, double width, double height);
// The holder under the pointer: the smallest box, hands at half their area.
VarType hold_drag_pick(const VarType& held, double x, double y, const MatrixType& matrix, double width, double height);
void hold_drag_end();
bool hold_drag_drop(const VarType& held, const VarType& target);
VarType hold_hover_in_list(const VarType& list, const VarType& fallback);
void hold_hover_update();

}  // namespace CppProject
