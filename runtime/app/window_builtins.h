// The window, display and program built-ins: sizes and positions in
// interface units, caption, cursor, minimum and pending sizes, secondary
// windows and their saved placement, the display pointer, the microsecond
// clock, the program's path and id, the frame-rate override for tests, and
// the interface scripts' window surface and stored mouse position.
#pragma once

#include "runtime/core/string_type.h"
#include "runtime/core/var_type.h"

#include <QRect>
#include <cstdint>

namespace CppProject {

int64_t display_get_dpi_x();
int64_t display_get_dpi_y();
int64_t display_mouse_get_x();
int64_t display_mouse_get_y();
void display_mouse_set(int64_t x, int64_t y);
void window_mouse_set(int64_t x, int64_t y);
void window_mouse_set_permission(bool allowed);
bool window_mouse_get_permission();
bool window_mouse_is_active(int64_t id);
int64_t window_get_width();
int64_t window_get_height();
int64_t window_get_x();
int64_t window_get_y();
void window_set_caption(StringType title);
void window_set_cursor(int64_t code);
void window_set_min_width(int64_t width);
void window_set_min_height(int64_t height);
void window_set_size(int64_t width, int64_t height);
int64_t window_get_current();
void window_create_native(int64_t id, int64_t x, int64_t y, int64_t width, int64_t height);
void window_close(int64_t id);
void window_main_restore(VarType rect, bool maximize);
// The geometry (device pixels) and maximized state of the window with that
// id or, when no window has it, the main window; false without a window.
bool WindowPlacement(int64_t id, QRect& geometry, bool& maximized);
// Queues a window at the placement a saved record holds ({"rect": list of
// x, y, width, height in device pixels, "maximized"}); a dead map or rect
// list is the lookup's fatal error.
void window_state_restore(int64_t id, VarType mapId);
int64_t window_get_stub();
void window_set_rectangle(int64_t x, int64_t y, int64_t width, int64_t height);
StringType window_handle_string();
double timer_us();
StringType program_file_get();
int64_t program_fps_test_set(int64_t rate);
void interface_scale_filter_set(int64_t mode);
// Draws the surface into the current target as the window image is scaled
// (InterfaceScaleDraw, the whole surface as its used area), keeping the
// texture-filtering setting; a missing surface draws nothing.
void interface_scale_present_test(int64_t surface, double scale);
// The id of the current window's surface; -1 without a current window or
// surface.
int64_t ui_window_surface();
// Moves every window's stored mouse position far outside any control.
void ui_mouse_away();
// Sets the current window's stored mouse position (device pixels, truncated
// to integers); nothing without a current window.
void ui_mouse_at(double x, double y);

// The global list of window ids (a List made by the start-up scripts).
extern int64_t window_id_list;

}  // namespace CppProject
