// Work camera repair: the editor camera's members of the program state object
// are checked every step; the last sound state is remembered and put back
// (or a default view) when a member is not a finite number or the camera
// lies outside the world.
#pragma once

#include "runtime/core/var_type.h"

namespace CppProject {

// The nine members of the program state object that hold the work camera.
struct WorkCameraMembers {
    VarType* focus = nullptr;     // `cam_work_focus`: 3 numbers (array or vector)
    VarType* position = nullptr;  // `cam_work_from`: 3 numbers
    VarType* angleXy = nullptr;   // `cam_work_angle_xy`: orbit angle around the vertical axis, degrees
    VarType* angleZ = nullptr;    // `cam_work_angle_z`: orbit elevation, degrees
    VarType* lookXy = nullptr;    // `cam_work_look_xy`: look angle around the vertical axis, degrees
    VarType* lookZ = nullptr;     // `cam_work_look_z`: look elevation, degrees
    VarType* roll = nullptr;      // `cam_work_roll`
    VarType* zoom = nullptr;      // `cam_work_zoom`: distance from the focus
    VarType* zoomGoal = nullptr;  // `cam_work_zoom_goal`
};

// Fills the members of the live program state object and answers true, or
// answers false when there is none. The program state object installs its
// source when it is made and removes it (null) when it goes. Gives the
// previous source.
using WorkCameraSource = bool (*)(WorkCameraMembers& out);
WorkCameraSource SetWorkCameraSource(WorkCameraSource source);

// False when the camera is sound (its state is remembered); true when it was
// restored. False without a program state object.
bool work_camera_repair();

// Forgets the remembered state and the reported flag, as at start-up.
void WorkCameraRepairReset();

}  // namespace CppProject
