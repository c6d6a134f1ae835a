// The program state object's share of the runtime: while it is the program
// state object, file saving reads its self-test cut-off switch and the work
// camera repair reads its nine camera members.
#include "generated/project/objects/object_types.h"
#include "runtime/builtins/atomic_save.h"
#include "runtime/builtins/work_camera.h"

namespace CppProject {

namespace {

// The sources carry no instance of their own: they answer for whichever
// object is the program state object at the time.
bool SaveCutOff() { return AppInstance && AppInstance->test_save_cut_off; }

bool WorkCamera(WorkCameraMembers& out) {
    app* a = AppInstance;
    if (!a) return false;
    out.focus = &a->cam_work_focus;
    out.position = &a->cam_work_from;
    out.angleXy = &a->cam_work_angle_xy;
    out.angleZ = &a->cam_work_angle_z;
    out.lookXy = &a->cam_work_look_xy;
    out.lookZ = &a->cam_work_look_z;
    out.roll = &a->cam_work_roll;
    out.zoom = &a->cam_work_zoom;
    out.zoomGoal = &a->cam_work_zoom_goal;
    return true;
}

}  // namespace

void app::Attach() {
    SetSaveCutOffSource(&SaveCutOff);
    SetWorkCameraSource(&WorkCamera);
}

// Only the program state object gives the sources up: an older instance that
// goes while a newer one is current leaves them to the newer one.
void app::Detach() {
    if (AppInstance != this) return;
    SetSaveCutOffSource(nullptr);
    SetWorkCameraSource(nullptr);
}

}  // namespace CppProject
