// The block vertex buffer grid of an owner: made, made again, finished and
// freed once.
#include "tests/scripts/block_load/block_folder.h"

#include "runtime/core/asset.h"

#include <QSet>

namespace CppProject {
namespace {

using namespace Testing;

int64_t LiveBuffers() { return Asset::LiveCount(AssetKind::VertexBuffer); }

class VbufferGrid : public BlockFolder {
  protected:
    void SetUp() override {
        BlockFolder::SetUp();
        builder = new obj_builder();
        scenery_builder = builder->id;
        owner = McKit::InstanceOf<obj_resource>(VarType(minecraft_resource));
    }
    obj_builder* builder = nullptr;
    obj_resource* owner = nullptr;
};

TEST_F(VbufferGrid, MadeFinishedAndFreedOnce) {
    const ScriptScope scope(owner, NoInstance);
    const int64_t before = LiveBuffers();
    block_vbuffer_start(scope);
    EXPECT_EQ(LiveBuffers(), before + 39);
    const VarType grid = owner->block_vbuffer;
    ASSERT_EQ(grid.Arr()->length, 3);
    QSet<int64_t> ids;
    for (int64_t i = 0; i < 3; ++i) {
        ASSERT_EQ(grid.Value(i).Arr()->length, 13);
        for (int64_t j = 0; j < 13; ++j) {
            ids.insert(grid.Value(i).Value(j).ToInt());
            EXPECT_EQ(builder->vbuffer_current[i].Value(j).ToInt(), grid.Value(i).Value(j).ToInt());
        }
    }
    EXPECT_EQ(ids.size(), 39);

    block_vbuffer_start(scope);
    EXPECT_EQ(LiveBuffers(), before + 39) << "the old grid is freed";
    block_vbuffer_done(scope);
    EXPECT_EQ(LiveBuffers(), before + 39);
    block_vbuffer_destroy(scope);
    EXPECT_EQ(LiveBuffers(), before);
    EXPECT_EQ(owner->block_vbuffer.ToInt(), -4);
    block_vbuffer_destroy(scope);
    owner->block_vbuffer = VarType();  // a new timeline's grid starts Undefined
    block_vbuffer_destroy(scope);
    EXPECT_EQ(LiveBuffers(), before);
}

}  // namespace
}  // namespace CppProject
