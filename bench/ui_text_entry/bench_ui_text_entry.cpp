// Typing into a focused 100,000-character text box, one key per frame with
// the wrap of that frame, and rebuilding the order of a 100,000-row sortable
// list. Measuring uses a fixed-advance font, so no GL context is needed.
#include "generated/project/objects/object_types.h"
#include "project/objects/object_catalogue.h"
#include "project/objects/object_events.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/script.h"
#include "runtime/core/string_literal.h"
#include "runtime/core/string_table.h"
#include "scripts/ui/sortlist/sortlist.h"
#include "scripts/ui/textbox/textbox.h"

#include <QThread>
#include <benchmark/benchmark.h>

namespace CppProject {

extern "C" const ScriptCallable zb_script_callable_scrollbar_event_create;
extern "C" const ScriptCallable zb_script_callable_sortlist_event_create;

namespace {

VarType NoEvent(int64_t, int64_t, const VarArgs&) { return VarType(); }

class FixedFont final : public TextboxServices {
  public:
    double CharWidth(QChar) override { return 7; }
    double LineHeight() override { return 15; }
    double Begin() override { return 1; }
    void End(double) override {}
    void Text(double, double, const QString&, int64_t, double) override {}
    void Rect(double, double, double, double, int64_t, double) override {}
    void Line(double, double, double, double, int64_t, double) override {}
    int64_t Now() override { return now += 16; }
    QString ClipboardGet() override { return {}; }
    void ClipboardSet(const QString&) override {}
    int64_t now = 100000;
};

// The program state the controls run against, made once.
app& State() {
    static app* a = [] {
        if (!StringType::Table::Main()) {
            StringType::Table::AddThread(QThread::currentThread());
            InternLiteralTable();
        }
        const TypeInfo* info = FindTypeInfo(app::TypeNumber);
        if (info->createEvent) ObjectEvents::Bind(QString::fromUtf8(info->createEvent), ScriptCallable{&NoEvent, nullptr});
        if (info->destroyEvent) ObjectEvents::Bind(QString::fromUtf8(info->destroyEvent), ScriptCallable{&NoEvent, nullptr});
        ObjectEvents::Bind(QStringLiteral("scrollbar_event_create"), zb_script_callable_scrollbar_event_create);
        ObjectEvents::Bind(QStringLiteral("sortlist_event_create"), zb_script_callable_sortlist_event_create);
        auto* made = new app();
        textbox_startup();
        made->content_mouse_on = VarType(int64_t(1));
        made->interface_busy = VarType("");
        made->mouse_x = made->mouse_y = VarType(-100.0);
        return made;
    }();
    return *a;
}

// 100,000 characters of words; with paragraphs, in paragraphs of about
// 2,000 characters, else one paragraph.
QString Words(bool paragraphs) {
    QString text;
    const char* words[] = {"stone ", "oak ", "window ", "lantern ", "birch ", "a "};
    for (int i = 0; text.size() < 100000; ++i) {
        text += QLatin1String(words[i % 6]);
        if (paragraphs && i % 300 == 299) text += QLatin1Char('\n');
    }
    text.truncate(100000);
    return text;
}

void TypeInto(benchmark::State& state, bool paragraphs) {
    app& a = State();
    FixedFont font;
    SetTextboxServices(&font);
    auto* box = new obj_textbox();
    box->text = VarType(StringType::FromQString(Words(paragraphs)));
    box->select_on_focus = 0;
    a.window_focus = string(VarType(box->id));
    textbox_draw(VarType(box->id), 0, 0, 600, 400, false, false);  // wraps and puts the caret at the end
    // The caret to the middle of the text: every key shifts the rest.
    a.textbox_caret_line = VarType(box->lines.ToInt() / 2);
    a.textbox_caret_char = VarType(int64_t(3));
    a.textbox_anchor_line = a.textbox_select_start_line = a.textbox_select_end_line = a.textbox_caret_line;
    a.textbox_anchor_char = a.textbox_select_start_char = a.textbox_select_end_char = a.textbox_caret_char;
    for (auto _ : state) {
        a.keyboard_text = StringType::FromCStr("x");
        benchmark::DoNotOptimize(textbox_draw(VarType(box->id), 0, 0, 600, 400, false, false));
    }
    state.counters["lines"] = double(box->lines.ToInt());
    a.window_focus = VarType("");
    Object::Destroy(box);
    Object::FreeDestroyed();
    SetTextboxServices(nullptr);
}

void BM_TextboxTypeInParagraphs(benchmark::State& state) { TypeInto(state, true); }
void BM_TextboxTypeInOneParagraph(benchmark::State& state) { TypeInto(state, false); }

// A list of 100,000 particle preset paths (a kind whose cells need no
// instances), sorted by its column, then unsorted again.
void BM_SortlistSort100k(benchmark::State& state) {
    State();
    Script newTextbox{QStringLiteral("new_textbox"), 3504,
                      ScriptCallable{[](int64_t, int64_t, const VarArgs&) { return VarType((new obj_textbox())->id); },
                                     "new_textbox"}};
    auto* list = new obj_sortlist();
    const VarType id(list->id);
    sortlist_column_add(id, VarType("particlepresetname"), 0);
    for (int i = 0; i < 100000; ++i)
        sortlist_add(id, VarType(StringType::FromQString(QStringLiteral("presets/p%1.json").arg((i * 7919) % 100000))),
                     -1);
    for (auto _ : state) {
        list->sort_column = 0;
        list->sort_descending = !list->sort_descending;
        sortlist_update(id);
    }
    state.counters["rows"] = double(ds_list_size(list->display_list));
}

// One frame of the same 100,000-row list drawn 400 units high: the search
// row, the header and the visible rows only. The neighbours the list calls
// by name do nothing here.
void BM_SortlistDrawVisible(benchmark::State& state) {
    app& a = State();
    auto quiet = [](const char* name, int64_t index) {
        return new Script(QString::fromLatin1(name), index,
                          ScriptCallable{[](int64_t, int64_t, const VarArgs&) { return VarType(); }, name});
    };
    static Script* neighbours[] = {quiet("microani_set", 3085),     quiet("microani_update", 3086),
                                   quiet("draw_box_hover", 2000),   quiet("draw_image", 2001),
                                   quiet("context_menu_area", 1915), quiet("app_mouse_clear", 1580),
                                   quiet("draw_line_ext", 2003),    quiet("draw_divide", 2004),
                                   quiet("window_get_current", 7372)};
    (void)neighbours;
    Script newTextbox{QStringLiteral("new_textbox"), 3504,
                      ScriptCallable{[](int64_t, int64_t, const VarArgs&) { return VarType((new obj_textbox())->id); },
                                     "new_textbox"}};
    Script limit{QStringLiteral("string_limit_scripted"), 6610,
                 ScriptCallable{[](int64_t, int64_t, const VarArgs& args) { return args[0]; }, "string_limit_scripted"}};
    a.content_x = a.content_y = VarType(int64_t(0));
    a.content_width = a.content_height = VarType(int64_t(4000));
    a.layout_row_height = 24;
    a.window_focus = VarType("");
    auto* list = new obj_sortlist();
    const VarType id(list->id);
    sortlist_column_add(id, VarType("particlepresetname"), 0);
    for (int i = 0; i < 100000; ++i)
        sortlist_add(id, VarType(StringType::FromQString(QStringLiteral("presets/p%1.json").arg(i))), -1);
    list->sort_column = 0;
    sortlist_update(id);
    VarType args[] = {id, VarType(0.0), VarType(0.0), VarType(400.0), VarType(400.0), VarType(int64_t(-4)),
                      VarType(false)};
    for (auto _ : state) sortlist_draw(VarArgs(args, args + 7));
}

BENCHMARK(BM_TextboxTypeInParagraphs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextboxTypeInOneParagraph)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SortlistSort100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortlistDrawVisible)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace CppProject
