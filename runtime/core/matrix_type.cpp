// MatrixType: conversion from and to arrays and the element references.
#include "runtime/core/matrix_type.h"

#include "runtime/log/log.h"

namespace CppProject {

MatrixType MatrixType::FromArr(const ArrType& a) {
    MatrixType out;
    out.m = a;  // Matrix::operator= checks the length
    return out;
}

ArrType MatrixType::ToArr() const {
    ArrType a;
    a.Alloc(16, true);
    for (int i = 0; i < 16; ++i) a.Push(VarType(m.m[i]));
    return a;
}

void MatrixType::MakeRefs() {
    VarType* made = new VarType[16];
    for (int i = 0; i < 16; ++i) made[i].MakeRealRef(&m.m[i]);
    refs = made;
}

void MatrixType::DropRefs() {
    delete[] refs;
    refs = nullptr;
}

void MatrixType::IndexFatal(uint64_t i, bool reference) {
    if (reference)
        FatalErrorAt(QStringLiteral("MatrixType: [] with index outside of range: ") + QString::number(qint64(i)),
                     "CppProject::MatrixType::operator []", __LINE__);
    FatalErrorAt(QStringLiteral("MatrixType: Real() with index outside of range: ") + QString::number(qint64(i)),
                 "CppProject::MatrixType::Real", __LINE__);
}

}  // namespace CppProject
