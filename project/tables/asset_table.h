// The asset table: every sprite, shader and script asset of the program under
// its fixed index, created once at start-up from the generated rows.
#pragma once

#include <QList>
#include <QString>
#include <cstdint>

namespace CppProject {

struct ScriptCallable;

// A sprite row: frames ":/Sprites/<name>_frame_<n>.png" of width x height
// pixels, drawn with the origin pixel at the drawing position; a 4x sheet of
// sheetColumns x sheetRows cells when both are above 0.
struct SpriteRow {
    int32_t index;
    const char* name;
    int32_t frames;
    int32_t originX;
    int32_t originY;
    int32_t width;
    int32_t height;
    int32_t sheetColumns;
    int32_t sheetRows;
};

// A shader row: programs ":/Shaders/<name>.vsh" and ".fsh".
struct ShaderRow {
    int32_t index;
    const char* name;
};

// A script row: the callable bound by ZB_SCRIPT in the area that defines the
// function, or null while that function is not built into the program.
struct ScriptRow {
    int32_t index;
    const char* name;
    const ScriptCallable* bound;
    int32_t area;  // into AssetTableRows::areas, -1 when not bound
};

struct AssetTableRows {
    const SpriteRow* sprites;
    int64_t spriteCount;
    const ShaderRow* shaders;
    int64_t shaderCount;
    const ScriptRow* scripts;
    int64_t scriptCount;
    const char* const* areas;  // source folders that bind scripts
    int64_t areaCount;
};

// The generated rows, in index order.
AssetTableRows AssetTableData();

// Creates every row's asset in index order (sprites, shaders, scripts) the
// first time; every later call creates nothing. True when this call created
// the table.
bool CreateAssetTable();

// Bound script rows per area (source folder), sorted by area, for reports.
struct AssetTableAreaCount {
    QString area;
    int64_t bound;
};
QList<AssetTableAreaCount> AssetTableBoundPerArea();

}  // namespace CppProject
