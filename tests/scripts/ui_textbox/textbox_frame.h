// A fake frame for the text box: a fresh program state, keys and mouse set by
// the test, a font whose characters are all 8 wide and 16 high, a clock and
// clipboard of the test's own, and every draw call recorded.
#pragma once

#include "generated/project/objects/object_types.h"
#include "project/objects/object_catalogue.h"
#include "project/objects/object_events.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/input_state.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/script.h"
#include "scripts/app/step/app_step.h"
#include "scripts/ui/textbox/textbox.h"

#include <gtest/gtest.h>

#include <QString>

#include <vector>

namespace CppProject::Testing {

inline VarType NoEvent(int64_t, int64_t, const VarArgs&) { return VarType(); }

struct DrawnText {
    double x, y;
    QString text;
    int64_t colour;
};
struct DrawnRect {
    double x1, y1, x2, y2;
    int64_t colour;
};

class FakeTextboxServices final : public TextboxServices {
  public:
    double CharWidth(QChar) override { return 8; }
    double LineHeight() override { return 16; }
    double Begin() override { return 1; }
    void End(double) override {}
    void Text(double x, double y, const QString& text, int64_t colour, double) override {
        texts.push_back({x, y, text, colour});
    }
    void Rect(double x1, double y1, double x2, double y2, int64_t colour, double) override {
        rects.push_back({x1, y1, x2, y2, colour});
    }
    void Line(double x1, double y1, double x2, double y2, int64_t colour, double) override {
        lines.push_back({x1, y1, x2, y2, colour});
    }
    int64_t Now() override { return now; }
    QString ClipboardGet() override { return clipboard; }
    void ClipboardSet(const QString& text) override { clipboard = text; }

    // Everything drawn, as one text in drawing order.
    QString AllText() const {
        QString out;
        for (const DrawnText& t : texts) out += t.text;
        return out;
    }

    int64_t now = 100000;
    QString clipboard;
    std::vector<DrawnText> texts;
    std::vector<DrawnRect> rects, lines;
};

class TextboxFrame : public ::testing::Test {
  public:
    void SetUp() override {
        const TypeInfo* info = FindTypeInfo(app::TypeNumber);
        if (info->createEvent) ObjectEvents::Bind(QString::fromUtf8(info->createEvent), ScriptCallable{&NoEvent, nullptr});
        if (info->destroyEvent) ObjectEvents::Bind(QString::fromUtf8(info->destroyEvent), ScriptCallable{&NoEvent, nullptr});
        a = new app();
        textbox_startup();
        SetTextboxServices(&fake);
        a->content_mouse_on = VarType(int64_t(1));
        a->interface_busy = VarType("");
        a->window_focus = VarType("");
        MouseAt(-100, -100);
    }
    void TearDown() override {
        InputState::ClearAll();
        InputState::EndFrame();
        SetTextboxServices(nullptr);
        for (Object* o : made)
            if (o->IsLive()) Object::Destroy(o);
        ds_list_destroy(a->tab_list);
        Object::Destroy(a);
        Object::FreeDestroyed();
    }

    obj_textbox* Box(double singleLine, int64_t maxLength = 0, const char* allowed = "") {
        auto* box = new obj_textbox();
        box->single_line = singleLine;
        box->max_length = maxLength;
        box->allowed_chars = StringType::FromCStr(allowed);
        made.push_back(box);
        return box;
    }
    // The integer box of the start-up's constructors: one line, 64
    // characters, digits and the operators.
    obj_textbox* IntegerBox() { return Box(1, 64, "0123456789+-/*^()"); }
    obj_textbox* HexBox() { return Box(1, 6, "0123456789ABCDEFabcdef"); }

    void Focus(obj_textbox* box) { a->window_focus = VarType(string(VarType(box->id))); }
    bool Focused(obj_textbox* box) const { return a->window_focus == string(VarType(box->id)); }

    // One frame: the box drawn in its rectangle, then the key and mouse
    // events of the frame cleared as the shell does.
    bool Draw(obj_textbox* box, double width = 200, double height = 16) {
        fake.texts.clear();
        fake.rects.clear();
        fake.lines.clear();
        const bool edited = textbox_draw(VarType(box->id), 0, 0, width, height, false, false);
        InputState::EndFrame();
        a->keyboard_text = StringType();
        a->mouse_left_pressed = 0;
        a->mouse_left_released = false;
        fake.now += 16;
        return edited;
    }
    void Key(int64_t code, bool down) { InputState::SetKeyState(InputState::KeyState(code), down); }
    void Type(const char* text) { a->keyboard_text = StringType::FromCStr(text); }
    void MouseAt(double x, double y) {
        a->mouse_x = VarType(x);
        a->mouse_y = VarType(y);
    }
    void Press() {
        a->mouse_left = true;
        a->mouse_left_pressed = 1;
    }
    void Release() {
        a->mouse_left = false;
        a->mouse_left_released = true;
    }
    // Ctrl with a letter key for one frame.
    bool Command(obj_textbox* box, int64_t code) {
        Key(17, true);
        Key(code, true);
        const bool edited = Draw(box);
        Key(code, false);
        Key(17, false);
        return edited;
    }
    QString Text(obj_textbox* box) const { return string(box->text).ToQString(); }
    QString Line(obj_textbox* box, int64_t l) const { return box->line_list.Get(l).ToStr().ToQString(); }
    int64_t LineCount(obj_textbox* box) const { return box->lines.ToInt(); }

    app* a = nullptr;
    FakeTextboxServices fake;
    std::vector<Object*> made;
};

}  // namespace CppProject::Testing
