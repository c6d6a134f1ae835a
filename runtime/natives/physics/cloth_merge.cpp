// phys_cloth_cache_merge: joins the cloth frames stored before a bake with
// those the bake made, new frames winning where both exist and frames in a
// gap between the two blocks blended from the blocks' facing ends.
#include "runtime/core/script_adapter.h"

#include <algorithm>
#include <cmath>

namespace CppProject {

namespace {

bool IsArray(const VarType& v) { return v.type == VarType::TArray; }

int64_t Length(const VarType& v) { return IsArray(v) ? v.Arr()->length : 0; }

// A + (B − A) × x element by element over the shorter frame; empty when
// either is not an array.
VarType Blend(const VarType& a, const VarType& b, double x) {
    ArrType out;
    if (IsArray(a) && IsArray(b)) {
        int64_t n = std::min(Length(a), Length(b));
        out.Reserve(n);
        for (int64_t k = 0; k < n; ++k) {
            double va = a.Arr()->Get(k).ToReal(), vb = b.Arr()->Get(k).ToReal();
            out.Push(VarType(va + (vb - va) * x));
        }
    }
    return VarType(std::move(out));
}

constexpr int64_t kMaxMergedFrames = 1000000;

// Whole frames, truncated toward zero; out-of-range starts clamp.
int64_t Frame(double v) { return std::isfinite(v) ? int64_t(std::clamp(v, -1e15, 1e15)) : 0; }

}  // namespace

ArrType phys_cloth_cache_merge(const VarType& oldFrames, double oldStart, double oldCells, const VarType& newFrames,
                               double newStart, double newCells) {
    auto pair = [](const VarType& frames, double start) {
        ArrType out;
        out.Push(frames);
        out.Push(VarType(start));
        return out;
    };
    int64_t e = Length(oldFrames), f = Length(newFrames);
    if (!IsArray(newFrames) || f == 0) return pair(oldFrames, oldStart);
    if (e == 0 || oldCells != newCells) return pair(newFrames, newStart);
    int64_t g = Frame(oldStart), l = Frame(newStart);
    int64_t lo = std::min(g, l), hi = std::max(g + e - 1, l + f - 1);
    // Blocks too far apart to fill the gap between them: the new ones win.
    if (hi - lo >= kMaxMergedFrames) return pair(newFrames, newStart);
    bool newFirst = l + f - 1 < g;
    int64_t earlierEnd = newFirst ? l + f - 1 : g + e - 1, laterStart = newFirst ? g : l;
    VarType endA = newFirst ? newFrames.Arr()->Get(f - 1) : oldFrames.Arr()->Get(e - 1);
    VarType startB = newFirst ? oldFrames.Arr()->Get(0) : newFrames.Arr()->Get(0);
    ArrType result;
    result.Reserve(hi - lo + 1);
    for (int64_t i = lo; i <= hi; ++i) {
        if (i >= l && i <= l + f - 1) result.Push(newFrames.Arr()->Get(i - l));
        else if (i >= g && i <= g + e - 1) result.Push(oldFrames.Arr()->Get(i - g));
        else result.Push(Blend(endA, startB, double(i - earlierEnd) / double(laterStart - earlierEnd)));
    }
    ArrType out;
    out.Push(VarType(std::move(result)));
    out.Push(VarType(double(lo)));
    return out;
}

ZB_SCRIPT(phys_cloth_cache_merge);

}  // namespace CppProject
