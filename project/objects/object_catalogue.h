// The catalogue of object types made from the layout data: every type's
// number, name, events and members, the member-name table, and the check
// that reports by-name accesses of names nothing declares.
#pragma once

#include <QString>
#include <cstdint>

namespace CppProject {

class Object;

struct MemberNameInfo {
    const char* name;
    bool dynamic;  // scripts add it to instances as a dynamic variable
};

struct MemberInfo {
    int32_t order;
    const char* name;
    uint8_t code;  // value type tag of the member's kind; 0 for the id pseudo-member
    bool isId;
};

struct AliasInfo {
    const char* other;
    const char* member;
};

struct TypeInfo {
    int64_t number;
    const char* name;
    const char* createEvent;  // null when the type has none
    bool createByCaller;      // the creator runs the create event, not the constructor
    const char* destroyEvent;
    const MemberInfo* members;  // in declaration order, the id pseudo-member included
    int64_t memberCount;
    const AliasInfo* aliases;
    int64_t aliasCount;
    Object* (*make)();  // a new instance (script structs without argument)
};

// Generated tables.
const MemberNameInfo* MemberNameTable();
int64_t MemberNameTableSize();
const TypeInfo* TypeTable();
int64_t TypeTableSize();

// The type with that number or name; null when there is none.
const TypeInfo* FindTypeInfo(int64_t typeNumber);
const TypeInfo* FindTypeInfo(const QString& typeName);
// The id of a member name, alias or dynamic name; -1 when none has it.
int64_t MemberNameId(const QString& name);
// The text of a member-name id; "#<id>" for ids outside the table.
QString MemberNameText(int64_t nameId);

// A by-name access of a name that no layout, alias or dynamic name declares
// writes the warning "Undeclared member <name> of <type>"; while undeclared
// names are fatal (test builds switch this on) it is the fatal error with the
// same text instead. The check is installed by the first construction.
void SetUndeclaredMembersFatal(bool fatal);
bool UndeclaredMembersFatal();
void InstallUndeclaredMemberCheck();

// Tells the runtime what it needs to know of the object types: installs the
// undeclared-member check and names the shader objects' uniform map member
// ("uniform_map") to the uniform cache. Start-up calls it, and so does the
// first construction of any instance; calling it again changes nothing.
void RegisterObjectTypes();

}  // namespace CppProject
