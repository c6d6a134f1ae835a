// The interface's scrollbar: an obj_scrollbar that its owner draws beside a
// scrolled area every frame and whose `value` it scrolls its content by.
#pragma once

#include "runtime/core/var_type.h"

namespace CppProject {

class obj_scrollbar;

// Draws and runs the bar: direction 1 horizontal, 0 vertical; (x, y) the
// top-left of its 12-unit strip; `size` the view and `content` the content
// length along it. Leaves `value` a whole number in [0, content - size].
double scrollbar_draw(const VarType& sb, int64_t direction, double x, double y, double size, double content);

// The thumb on a track of `track` units for `content` units of content
// (both without the bar's margins) at scroll `value`: its length, at least
// 16 and at most the track, and its offset, never past the track's end.
struct ScrollbarThumb {
    double offset, length;
};
ScrollbarThumb scrollbar_thumb(double track, double content, double value);

// One step of the smooth scroll: `value` eases toward `value_goal` (a quarter
// of the way per frame at full frame rate, more on slow frames), or jumps
// there when the bar is not smooth. The application's step runs it for
// every bar.
void scrollbar_ease(obj_scrollbar& sb);

}  // namespace CppProject
