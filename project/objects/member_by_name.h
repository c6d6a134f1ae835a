// Members of any instance by name (a layout name, an alias or a declared
// dynamic name), for code that builds objects from data: the value is
// converted to the member's kind.
#pragma once

#include "runtime/core/var_type.h"

namespace CppProject {

class Object;

// Writes the member; a name the instance's type does not declare is the
// fatal error "Undeclared member <name> of <type>".
void MemberSet(Object& instance, const char* name, const VarType& value);
// Whether the instance's type declares the name (a member or an alias).
bool MemberDeclared(Object& instance, const char* name);
// Reads the member as a value; the same fatal error for an undeclared name.
VarType MemberGet(Object& instance, const char* name);

// A member name looked up once for instances of one type, for code that
// reads or writes the same members of many instances.
struct MemberSlot {
    int64_t id = -1;  // -1: the type does not declare the name
    uint8_t code = 0;
    bool dynamic = false;  // a declared dynamic name: the instance's dynamic variable
};
MemberSlot MemberResolve(Object& instance, const char* name);
// MemberSet and MemberGet through a slot resolved for the instance's type.
void MemberSetAt(Object& instance, const MemberSlot& slot, const VarType& value);
VarType MemberGetAt(Object& instance, const MemberSlot& slot);

}  // namespace CppProject
