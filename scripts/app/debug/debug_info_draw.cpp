// The debug overlay: frame rates, the window's state, the project's folders
// and the draw counters of the frame, in a box in one corner of the window.
// F12 cycles it (off, one line, the full text) and Shift+F12 moves it.
#include "scripts/app/debug/debug_info.h"

#include "generated/project/objects/object_types.h"
#include "project/objects/frame_delta.h"
#include "runtime/app/shell_globals.h"
#include "runtime/app/window_builtins.h"
#include "runtime/builtins/core/graphics_builtins.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/ui/draw/ui_draw.h"
#include "scripts/ui/text/ui_text.h"

#include <QStringList>

namespace CppProject {

int64_t render_world_calls = 0;
int64_t instance_count = 0;

namespace {

QString Text(const VarType& v) { return string(v).ToQString(); }
QString Num(double v) { return Text(VarType(v)); }
QString Num(int64_t v) { return Text(VarType(v)); }
QString Backslashed(const VarType& path) { return Text(path).replace(QLatin1Char('/'), QLatin1Char('\\')); }

}  // namespace

StringType DebugInfoText(const app& a) {
    if (a.debug_overlay_mode == 1)
        return StringType::FromQString(QStringLiteral("[F12] | FPS: ") + Num(capped_fps) + QStringLiteral(" (") +
                                       Num(measured_fps) + QLatin1Char(')'));
    const QString rule = QString(39, QLatin1Char('=')) + QLatin1Char(' ');
    QStringList lines{
        QStringLiteral("Performance: "),
        rule,
        QStringLiteral("FPS: ") + Num(capped_fps) + QLatin1Char(' '),
        QStringLiteral("FPS real: ") + Num(measured_fps) + QLatin1Char(' '),
        QStringLiteral("delta: ") + Num(FrameDelta()) + QLatin1Char(' '),
        QString(),
        QStringLiteral("Window: "),
        rule,
        QStringLiteral("DPI: ") + Num(display_get_dpi_x()) + QLatin1Char(',') + Num(display_get_dpi_y()) + QLatin1Char(' '),
        QStringLiteral("Size: ") + Num(a.window_width) + QLatin1Char(',') + Num(a.window_height) + QLatin1Char(' '),
        QStringLiteral("window_busy: ") + Text(a.interface_busy) + QLatin1Char(' '),
        QStringLiteral("window_focus: ") + Text(a.window_focus) + QLatin1Char(' '),
        QStringLiteral("current_step: ") + Num(current_step) + QLatin1Char(' '),
        QString(),
        QStringLiteral("Project: "),
        rule,
        QStringLiteral("project_file: ") + Backslashed(a.project_file) + QLatin1Char(' '),
        QStringLiteral("project_folder: ") + Backslashed(VarType(a.project_folder)) + QLatin1Char(' '),
        QStringLiteral("working_directory: ") + Backslashed(VarType(working_directory)) + QLatin1Char(' '),
        QStringLiteral("file_directory: ") + Backslashed(VarType(temporary_directory)) + QLatin1Char(' '),
        QString(),
        QStringLiteral("instance_count: ") + Num(instance_count) + QLatin1Char(' '),
        QStringLiteral("render_world() calls: ") + Num(render_world_calls) + QLatin1Char(' '),
        QStringLiteral("Vertex buffer triangles: ") + Num(get_vertex_buffer_triangles()) + QLatin1Char(' '),
        QStringLiteral("Vertex buffer render calls: ") + Num(get_vertex_buffer_render_calls()) + QLatin1Char(' '),
        QStringLiteral("Primitive lines: ") + Num(get_primitive_lines()) + QLatin1Char(' '),
        QStringLiteral("Primitive triangles: ") + Num(get_primitive_triangles()) + QLatin1Char(' '),
        QStringLiteral("Primitive render calls: ") + Num(get_primitive_render_calls()) + QLatin1Char(' '),
        QString(),
        QStringLiteral("[F12 to disable]")};
    return StringType::FromQString(lines.join(QLatin1Char('\n')));
}

void debug_info_draw() {
    if (!AppInstance || !(AppInstance->debug_overlay_mode > 0)) return;
    app& a = *AppInstance;
    a.content_x = VarType(int64_t(0));
    a.content_y = VarType(int64_t(0));
    a.content_width = VarType(a.window_width);
    a.content_height = VarType(a.window_height);
    const VarType text(DebugInfoText(a));
    const double w = string_width_font(text, a.interface_font) + 16;
    const double h = string_height_font(text, a.interface_font) + 16;
    const int64_t corner = int64_t(a.debug_overlay_corner);
    const double x = corner % 2 == 0 ? 8 : a.window_width - w - 8;
    const double y = corner < 2 ? 8 : a.window_height - h - 8;
    const bool over = CallScriptNamed("app_mouse_box", {VarType(x), VarType(y), VarType(w), VarType(h), VarType("")},
                                      "CppProject::debug_info_draw")
                          .ToBool();
    draw_box(x, y, w, h, false, VarType(int64_t(0)), over ? 0.375 : 0.75);
    Label(text.ToStr(), x + 8, y + h - 8, 0, 2, 0xFFFFFF, over ? 0.5 : 1, a.interface_font);
}

ZB_SCRIPT(debug_info_draw);

}  // namespace CppProject
