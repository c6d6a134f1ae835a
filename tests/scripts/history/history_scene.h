// A small scene for the history and hold tests and the history benchmark:
// the script rows of the asset table, an app object with a scene tree, and
// stand-ins for the timeline scripts that are not part of this program yet
// (adding keyframes, selecting, the frame update), which do only what these
// tests rely on.
#pragma once

#include "generated/project/objects/object_types.h"
#include "runtime/core/script.h"

#include <QStringList>

#include <utility>
#include <vector>

namespace CppProject::HistoryTest {

// Registers the rows once; false when the asset table text is missing.
bool RegisterRows();
// The row with that name; null when the table has none.
Script* Row(const char* name);

// A fresh app with an empty scene tree and the history started; the log's
// lines go to LogLines().
app* MakeScene();
// Destroys every instance the scene made, then the app.
void DestroyScene(app* a);
QStringList& LogLines();

// Binds the stand-ins of the timeline scripts; the pairs returned give the
// rows back their callables.
std::vector<std::pair<Script*, ScriptCallable>> BindTimelineStandIns();

// A timeline under the parent (the app for the root), appended to its tree:
// its values, keyframe list and tree list made, with position values.
obj_timeline* MakeTimeline(const char* saveId, int64_t parent, int64_t type = 0);
// A keyframe of the timeline at the frame, through the keyframe-add row.
obj_keyframe* MakeKeyframe(obj_timeline* t, double frame);
// Removes the timeline, its subtree and their keyframes as a deletion does.
void DeleteTree(obj_timeline* t);

}  // namespace CppProject::HistoryTest
