// One statement of the interface construction tables (tabs.txt,
// interface_state.txt) as the generator writes it.
#pragma once

namespace CppProject::TabTable {

enum class TabOpKind {
    Tab,        // member: app member; s1: panel or setting; s2: drawing script; n1:
                // window; f1: shown; f2: s1 is a setting
    NoInset,    // the tab's content_inset is false
    Section,    // member: tab member; s1: title id; s2: drawing script; n1, n2:
                // icons; f1: expanded; f2: two icons
    Textbox,    // s1: kind; s2: suffix; s3: characters (f2) or the setting of its
                // text; n1, n2: custom form; f1: suffix is a text id
    Textboxes,  // s1: kind; s2: suffix; n1: count; f1: a vector
    List,       // s1: pick script; s2: columns "id:x;..."; s3: fill sources; f1:
                // run_script
    Scrollbar,  // f1: the timeline list's
    Preview,    // f1: spawns particles
    ValueNow,
    ValueBool,    // f1
    ValueText,    // s1
    ValueNumber,  // n1 as an integer
    ValueReal,    // n1
    NewList,      // n1: entries of -4
    Script,       // s1: the start of the statements of that script
    Call,         // s1: a script run with the owner as self
};

struct TabOp {
    TabOpKind kind;
    const char* member;
    const char* s1;
    const char* s2;
    const char* s3;
    double n1;
    double n2;
    bool f1;
    bool f2;
};

}  // namespace CppProject::TabTable
