// VecType: conversions, length and normalisation, and the component
// references with the registry the frame loop releases them through.
#include "runtime/core/vec_type.h"

#include "runtime/log/log.h"

#include <cmath>
#include <mutex>

namespace CppProject {

VecType::Registry VecType::RefRegistry;

namespace {
// Scripts also run on worker threads (the scenery builder); the registry is
// the one structure those vectors share, so its few writes are serialised.
std::mutex registryMutex;
}  // namespace

VecType VecType::FromArr(const ArrType& a) {
    VecType out;
    const int64_t n = a.length;
    out.size = uint8_t(n < 2 ? 2 : n > 4 ? 4 : n);
    for (int i = 0; i < out.size; ++i) {
        if (i >= n) break;  // missing elements read as Undefined: 0
        const VarType& e = a.data[i];
        out.v[i] = e.IsPlainNumber() ? e.PlainNumber() : e.ToRealSlow();
    }
    return out;
}

ArrType VecType::ToArr() const {
    ArrType a;
    a.Alloc(size, true);
    for (int i = 0; i < size; ++i) a.Push(VarType(v[i]));
    return a;
}

double VecType::Length() const {
    const float sum = float(v[0] * v[0] + v[1] * v[1] + v[2] * v[2] + v[3] * v[3]);
    return double(std::sqrt(sum));
}

VecType VecType::Normalize() const {
    const double len = Length();
    if (len > 0) return VecType(v[0] / len, v[1] / len, v[2] / len, v[3] / len);
    return *this;
}

void VecType::MakeRefs() {
    VarType* made = new VarType[4];
    for (int i = 0; i < 4; ++i) made[i].MakeRealRef(&v[i]);
    std::lock_guard<std::mutex> lock(registryMutex);
    Registry& r = RefRegistry;
    if (r.count >= r.entries.size) r.entries.Alloc(HeapGrowSize(r.entries.size), true);
    r.entries.data[r.count] = this;
    refSlot = r.count;
    ++r.count;
    refs = made;
}

void VecType::DropRefs() {
    delete[] refs;
    refs = nullptr;
    std::lock_guard<std::mutex> lock(registryMutex);
    Registry& r = RefRegistry;
    if (refSlot >= 0 && refSlot < r.count && r.entries.data[refSlot] == this) r.entries.data[refSlot] = nullptr;
}

void VecType::ReleaseAllRefs() {
    std::lock_guard<std::mutex> lock(registryMutex);
    Registry& r = RefRegistry;
    for (int64_t i = 0; i < r.count; ++i) {
        VecType* vec = r.entries.data[i];
        if (vec && vec->refs) {
            delete[] vec->refs;
            vec->refs = nullptr;
        }
        r.entries.data[i] = nullptr;
    }
    r.entries.Alloc(0);
    r.count = 0;
}

void VecType::IndexFatal(uint64_t i, bool reference) {
    if (reference)
        FatalErrorAt(QStringLiteral("VecType: [] with index outside of range: ") + QString::number(qint64(i)),
                     "CppProject::VecType::operator []", __LINE__);
    FatalErrorAt(QStringLiteral("VecType: Real() with index outside of range: ") + QString::number(qint64(i)),
                 "CppProject::VecType::Real", __LINE__);
}

}  // namespace CppProject
