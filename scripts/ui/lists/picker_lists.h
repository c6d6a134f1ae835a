// The drop-down lists that pick resources, textures and objects of the
// project (library, bench, background, particle editor and keyframe editor
// pickers, and the editors' option lists), built into the list being built.
#pragma once

#include <QString>

namespace CppProject {

// Adds the entries of the named picker list; false for a name it does not
// build (nothing added).
bool PickerList(const QString& name);

}  // namespace CppProject
