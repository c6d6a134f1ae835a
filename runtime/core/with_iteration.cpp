// With-loops over an instance list: newest first, skipping slots emptied
// during the walk and instances made after it began.
#include "runtime/core/asset.h"
#include "runtime/core/instance_list.h"
#include "runtime/core/object.h"
#include "runtime/core/script_scope.h"

namespace CppProject {

void ScriptScope::BeginWith(InstanceList* walked, int64_t otherId) {
    if (list) EndLoop();  // a scope walks one loop at a time
    self = nullptr;
    other = otherId;
    list = walked;
    position = 0;
    highestId = 0;
    if (walked) {
        ++walked->iterationDepth;
        position = int64_t(walked->ids.size());
        highestId = walked->ids.empty() ? 0 : walked->ids.back();
    }
    NextInstance();
}

void ScriptScope::NextInstance() {
    self = nullptr;
    if (!list) return;
    const int64_t slots = int64_t(list->ids.size());
    if (position > slots) position = slots;  // removals dropped trailing slots
    while (position > 0) {
        --position;
        const int64_t id = list->ids[size_t(position)];
        if (id == 0 || id > highestId) continue;
        if (Asset* found = Asset::Find(id, AssetKey(AssetKind::Object))) {
            self = static_cast<Object*>(found);
            return;
        }
    }
    EndLoop();
}

void ScriptScope::EndLoop() {
    InstanceList* walked = list;
    list = nullptr;
    walked->EndIteration();
}

}  // namespace CppProject
