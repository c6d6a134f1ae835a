// The renderer's start-up: profiling results, the object blur's state, the
// shadow cascades' and the camera's frusta.
#include "generated/project/objects/object_types.h"
#include "runtime/app/profiling.h"
#include "runtime/builtins/core/collection_builtins.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/ui/text/ui_text.h"

namespace CppProject {

struct ObjectBlurState {
    bool active = false;
    bool drawingLayer = false;
    bool partial = false;
    int64_t layer = 0;
    int64_t map = -4;
    ArrType radii;
    VarType alpha;
    int64_t surface = -4, layerSurface = -4, tempSurface = -4;
};
ObjectBlurState objectBlur;

// The frustum of each shadow cascade and of the render camera.
ArrType render_cascade_frustums;
int64_t cam_frustum = -4;

void render_object_blur_startup() {
    objectBlur = ObjectBlurState();
    objectBlur.map = ds_map_create();
    objectBlur.alpha = VarType(int64_t(1));
}

void render_startup() {
    CallScriptNamed("log", {VarType("Render init")}, "render_startup");
    prof_enabled = 0;
    prof_results = double(ds_map_create());
    render_cascade_frustums = ArrType();
    for (int i = 0; i < 3; ++i) render_cascade_frustums.Push(VarType((new frustum())->id));
    // The six CJK fallback fonts of 3D text, -4 until loaded.
    ArrType cjkFonts;
    for (int i = 0; i < 6; ++i) cjkFonts.Push(VarType(int64_t(-4)));
    text_cjk_fonts = VarType(std::move(cjkFonts));
}

void camera_startup() { cam_frustum = (new frustum())->id; }

ZB_SCRIPT(render_object_blur_startup);
ZB_SCRIPT(render_startup);
ZB_SCRIPT(camera_startup);

}  // namespace CppProject
