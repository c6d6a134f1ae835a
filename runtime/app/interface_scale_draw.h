// Drawing a surface at the interface scale: point sampling at whole scales,
// otherwise the area filter of the "interface_scale" program (or plain linear
// filtering when the handler's filter mode asks for it or the program is not
// available).
#pragma once

#include <QSize>

namespace CppProject {

class Surface;

// How InterfaceScaleDraw drew the surface.
enum class InterfaceScaleFilter { None, Point, Linear, Area };

// Draws the surface at (0, 0) into the current target, scaled by scale on both
// axes, white and opaque, and flushes. limit is the used area of the surface
// (texels outside it are never read by the area filter). Texture filtering is
// off afterwards; the current shader is the one that was current before.
InterfaceScaleFilter InterfaceScaleDraw(Surface* surface, const QSize& limit, double scale);

}  // namespace CppProject
