// The colour picker: one picker for the whole program, shown in the settings
// menu's floating box for the control that opened it. It keeps the picked
// colour as a colour integer, as red/green/blue and as hue/saturation/
// brightness (each 0..255), and calls the owner's script with every new
// colour.
#pragma once

#include "runtime/core/var_type.h"

namespace CppProject {

// Makes the picker and its seven text fields; its id goes to app.colorpicker.
void colorpicker_startup();
// Opens the picker for an owner at its colour box (x, y, width, height), or
// hides it when it is already open for the same script.
void colorpicker_show(const VarType& owner, const VarType& colour, const VarType& colourDefault,
                      const VarType& script, double x, double y, double width, double height);
// "rgb", "hsv" or "hex": which fields the panel shows.
void colorpicker_set_mode(const VarType& mode);
// One component set to value (add 0) or moved by it (add 1), kept in 0..255,
// and the colour rebuilt from its family (RGB or HSV).
void colorpicker_red(double value, double add);
void colorpicker_green(double value, double add);
void colorpicker_blue(double value, double add);
void colorpicker_hue(double value, double add);
void colorpicker_saturation(double value, double add);
void colorpicker_brightness(double value, double add);
// Makes colour the picked colour, refreshes the other components and every
// field but skip (a text box id, -4 none), and calls the owner's script.
void colorpicker_update(const VarType& skip, const VarType& colour, bool fromRgb);
// The picker's panel: the saturation/brightness square, the hue bar, the
// mode switch and the fields of the mode; run by the settings menu.
void colorpicker_draw();

}  // namespace CppProject
