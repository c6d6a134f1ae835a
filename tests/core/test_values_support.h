// Helpers of the value tests: readable makers of values and the capture of
// fatal errors with the lines they log.
#pragma once

#include "runtime/log/log.h"
#include "runtime/core/var_args.h"
#include "runtime/core/var_type.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>

namespace ValuesTest {

using CppProject::ArrType;
using CppProject::MatrixType;
using CppProject::StringType;
using CppProject::VarType;
using CppProject::VecType;

inline VarType Str(const char* text) { return VarType(StringType::FromCStr(text)); }

inline VarType Arr(std::initializer_list<VarType> items) {
    ArrType a;
    for (const VarType& v : items) a.Push(v);
    return VarType(std::move(a));
}

inline QString Text(const VarType& v) { return v.ToStr().ToQString(); }

// The text a fatal error raised, or "" when the call returned.
inline QString FatalText(const std::function<void()>& call) {
    try {
        call();
    } catch (const QString& text) {
        return text;
    }
    return QString();
}

}  // namespace ValuesTest
