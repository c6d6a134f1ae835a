// The text box: an obj_textbox that its owner draws every frame with
// textbox_draw, which draws the text, places the caret with the mouse and,
// while the box has the keyboard focus, edits it. The caret, selection and
// key timing live once in the program state, since one box has the focus.
#pragma once

#include "runtime/core/var_args.h"
#include "runtime/core/var_type.h"

#include <QString>

#include <cstdint>

namespace CppProject {

class obj_textbox;

// What the text box measures, draws and asks of the system. The running
// program uses the draw and font built-ins, current_time and the system
// clipboard; tests put in a fixed-advance font and a recording stand-in.
class TextboxServices {
  public:
    virtual ~TextboxServices() = default;
    // Width of one character in the current draw font, interface units.
    virtual double CharWidth(QChar c) = 0;
    // Height of a line: the height of " " in the current draw font.
    virtual double LineHeight() = 0;
    // Called once at the start of a draw: sets left and top alignment and
    // returns the draw alpha found.
    virtual double Begin() = 0;
    // Called once at the end: the draw colour white, the draw alpha `alpha`.
    virtual void End(double alpha) = 0;
    virtual void Text(double x, double y, const QString& text, int64_t colour, double alpha) = 0;
    // A filled rectangle from (x1, y1) to (x2, y2).
    virtual void Rect(double x1, double y1, double x2, double y2, int64_t colour, double alpha) = 0;
    virtual void Line(double x1, double y1, double x2, double y2, int64_t colour, double alpha) = 0;
    virtual int64_t Now() = 0;
    virtual QString ClipboardGet() = 0;
    virtual void ClipboardSet(const QString& text) = 0;
};

// The services in use (the built-in ones unless a test replaced them).
TextboxServices& TextboxServicesInUse();
// Replaces the services; nullptr puts the built-in ones back.
void SetTextboxServices(TextboxServices* services);

// The most characters one paste inserts; control characters other than line
// breaks are dropped from pasted text.
constexpr int PasteLimit = 100000;

// Sets the editing state of the program state to its start values and makes
// the empty Tab list.
void textbox_startup();

// Draws and edits `tbx` in the rectangle; true in a frame in which its text
// was edited (only while it has the focus).
bool textbox_draw(const VarType& tbx, double x, double y, double width, double height, bool contextMenu,
                  bool alignRight);

// The framed one-line field round a text box (arguments as the script takes
// them: name, x, y, w, h, placeholder, tbx, script, [disabled], [error],
// [font], [align], [alpha]); 1 in the frame of an edit, else 0.
double draw_inputbox(const VarArgs& args);

// The labelled field: an input box with its caption above, left or none.
double draw_textfield(const VarArgs& args);

}  // namespace CppProject
