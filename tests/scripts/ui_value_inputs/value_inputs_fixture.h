// The value input tests' world: a fresh `app` with a content area that takes
// the mouse, the micro-animations, and in place of the scripts of other areas
// that the controls call by name, stand-ins that record their calls (the
// drawing primitives, the text boxes, the curves model and the actions).
// A frame helper sets the step's mouse state and clears the one-frame flags
// afterwards, as the application step does.
#pragma once

#include "tests/graphics/surface_draw_test.h"

#include "generated/project/objects/object_types.h"
#include "runtime/core/script.h"
#include "scripts/ui/value_inputs/value_inputs.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace CppProject::Testing {

struct RecordedCall {
    std::string name;
    std::vector<VarType> args;
};

class ValueInputsTest : public SurfaceDrawTest {
  public:
    // The index of the recording action script, passed as `script`.
    static constexpr int64_t Action = 9990;

  protected:
    ValueInputsTest() : SurfaceDrawTest(QSize(64, 64)) {}
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // A frame: the mouse at (x, y) with the left button held or not, pressed
    // this frame or not; the previous position and the press point are kept.
    void Mouse(double x, double y, bool held, bool pressed = false);
    // Clears the one-frame input flags after a control ran.
    void EndFrame();

    // Every call of a stand-in named so, in order.
    std::vector<RecordedCall> Calls(const std::string& name) const;
    // The (value, flag) pairs the action script received.
    std::vector<std::pair<double, bool>> Reports() const;
    double ReportSum() const;
    void ClearCalls() { calls.clear(); }

    // A text box for a field.
    VarType NewTextBox();
    QString TextOf(const VarType& tbx);
    static QString Q(const VarType& v) { return v.ToStr().ToQString(); }
    static VarType Str(const char* s) { return VarType(s); }

  public:
    app* a = nullptr;
    std::vector<Object*> made;
    std::vector<std::unique_ptr<Script>> standIns;

    // What the stand-ins answer (read by them, so public).
    static inline ValueInputsTest* current = nullptr;
    std::vector<RecordedCall> calls;
    int64_t inputEdited = 0;     // draw_inputbox's result
    bool textboxEdited = false;  // textbox_draw's result
    VarType parsedCurves;        // render_curves_parse's result
    VarType windResult;          // filled by the wind dial stand-in
};

}  // namespace CppProject::Testing
