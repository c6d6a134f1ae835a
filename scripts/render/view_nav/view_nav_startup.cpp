// The start-up state of viewport navigation: perspective view, no snap
// running, nothing hovered.
#include "project/objects/app_instance.h"
#include "runtime/core/script_adapter.h"

namespace CppProject {

struct ViewNavState {
    double snapProgress = 1;
    int64_t hover = -1;
    int64_t hoverView = -4;
    ArrType axisX, axisY, axisDepth;
    double x = 0, y = 0, radius = 34;
    double projectionX = 0, projectionY = 0, projectionWidth = 0, projectionHeight = 0;
    bool orthoFogSaved = false;
};
ViewNavState viewNav;

void view_nav_startup() {
    app& a = AppFor("view_nav_startup");
    a.cam_work_ortho = VarType(false);
    a.view_nav_snap_active = false;
    a.cam_work_ortho_shift = VarType(int64_t(0));
    a.cam_work_ortho_ratio = VarType(int64_t(1));
    a.cam_work_ortho_from = VarType(VecType(0, 0, 0));
    viewNav = ViewNavState();
    for (ArrType* axis : {&viewNav.axisX, &viewNav.axisY, &viewNav.axisDepth})
        for (int i = 0; i < 6; ++i) axis->Push(VarType(int64_t(0)));
}

ZB_SCRIPT(view_nav_startup);

}  // namespace CppProject
