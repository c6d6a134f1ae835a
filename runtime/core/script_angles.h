// The degree and radian factors of the scripts' trigonometry: 0.0174533 and
// 57.2957958 exactly, not pi/180 and 180/pi, so angles land where the
// scripts' own drawing and maths put them.
#pragma once

namespace CppProject {

inline constexpr double ScriptDegToRad = 0.0174533;
inline constexpr double ScriptRadToDeg = 57.2957958;

}  // namespace CppProject
