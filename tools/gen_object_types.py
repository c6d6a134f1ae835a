#!/usr/bin/env python3
# Generates the object type classes from the layout data files of
# project/objects/types (format: project/objects/README.md).
#
#   gen_object_types.py --types DIR --dynamic FILE --out DIR
#
# Writes into DIR: object_types.h (every class, the member-name ids),
# object_names.cpp (name table, type table) and one type_<name>.cpp per type.
import argparse
import os
import re
import sys

KINDS = {
    # kind: (C++ field type, type code constant, zero initialiser)
    'Real': ('double', 'VarType::TReal', '0.0'),
    'Integer': ('int64_t', 'VarType::TInteger', '0'),
    'Boolean': ('bool', 'VarType::TBoolean', 'false'),
    'String': ('StringType', 'VarType::TString', None),
    'Vector': ('VecType', 'VarType::TVector', None),
    'Matrix': ('MatrixType', 'VarType::TMatrix', None),
    'Array': ('ArrType', 'VarType::TArray', None),
    'Variant': ('VarType', 'VarType::TVariant', None),
}
MAX_NAME_IDS = 8192

# Names that can't be C++ identifiers as they stand (keywords, and macros the
# program's headers define); their fields take a trailing underscore.
RESERVED = set('''alignas alignof and and_eq asm auto bitand bitor bool break case catch char char8_t
char16_t char32_t class compl concept const consteval constexpr constinit const_cast continue co_await
co_return co_yield decltype default delete do double dynamic_cast else enum explicit export extern false
float for friend goto if inline int long mutable namespace new noexcept not not_eq nullptr operator or
or_eq private protected public register reinterpret_cast requires return short signed sizeof static
static_assert static_cast struct switch template this thread_local throw true try typedef typeid typename
union unsigned using virtual void volatile wchar_t while xor xor_eq signals slots emit foreach forever
linux unix errno assert stdin stdout stderr NULL'''.split())

# The three script structs finish construction and bind instance methods in
# hand-written code.
SCRIPT_STRUCTS = {
    'micro_animation': ['Step'],
    'value_animation': ['Reset', 'Step'],
    'frustum': ['ResetPlanes', 'Build', 'AddTriangle', 'BuildVbuffer'],
}


# Script structs whose hand-written DestroyEvent destroys the instances they made.
OWNS_CHILDREN = {'micro_animation'}


class DataError(Exception):
    pass


def parse_literal(text, where):
    if text == 'undefined':
        return ('undefined', None)
    if text in ('true', 'false'):
        return ('bool', text == 'true')
    if re.fullmatch(r'-?\d+', text):
        return ('int', int(text))
    if re.fullmatch(r'-?(\d+\.\d*|\d*\.\d+|\d+)([eE][-+]?\d+)?', text):
        return ('real', float(text))
    if len(text) >= 2 and text[0] == '"' and text[-1] == '"':
        body = text[1:-1]
        out, i = [], 0
        while i < len(body):
            c = body[i]
            if c == '\\' and i + 1 < len(body) and body[i + 1] in '"\\':
                out.append(body[i + 1])
                i += 2
                continue
            if c in '"\\':
                raise DataError('%s: unescaped %s in a string' % (where, c))
            out.append(c)
            i += 1
        return ('str', ''.join(out))
    raise DataError('%s: "%s" is not a start value' % (where, text))


def split_fields(line):
    # Whitespace-separated fields; a quoted string is one field; '#' outside
    # a string starts a comment.
    fields, i, n = [], 0, len(line)
    while i < n:
        c = line[i]
        if c.isspace():
            i += 1
        elif c == '#':
            break
        elif c == '"':
            j = i + 1
            while j < n and line[j] != '"':
                j += 2 if line[j] == '\\' else 1
            fields.append(line[i:j + 1])
            i = j + 1
        else:
            j = i
            while j < n and not line[j].isspace() and line[j] != '#':
                j += 1
            fields.append(line[i:j])
            i = j
    return fields


class Member:
    def __init__(self, order, name, kind, start):
        self.order, self.name, self.kind, self.start = order, name, kind, start


class Type:
    def __init__(self, path):
        self.path = path
        self.name = None
        self.number = None
        self.create = None
        self.create_by_caller = False
        self.destroy = None
        self.members = []
        self.aliases = []  # (other name, member name)


def read_type(path):
    t = Type(path)
    seen_orders, seen_names = {}, {}
    with open(path, encoding='utf-8') as f:
        for lineno, raw in enumerate(f, 1):
            where = '%s:%d' % (os.path.basename(path), lineno)
            fields = split_fields(raw.rstrip('\n'))
            if not fields:
                continue
            head = fields[0]
            if t.name is None:
                if head != 'type' or len(fields) != 3 or not fields[2].isdigit():
                    raise DataError('%s: the first statement must be "type <name> <number>"' % where)
                t.name, t.number = fields[1], int(fields[2])
                continue
            if head in ('create', 'create_by_caller', 'destroy'):
                if len(fields) != 2:
                    raise DataError('%s: "%s" takes one script name' % (where, head))
                if head == 'destroy':
                    t.destroy = fields[1]
                else:
                    t.create, t.create_by_caller = fields[1], head == 'create_by_caller'
                continue
            if head == 'alias':
                if len(fields) != 3:
                    raise DataError('%s: "alias <other name> <member name>"' % where)
                t.aliases.append((fields[1], fields[2], where))
                continue
            if re.fullmatch(r'-?\d+', head):
                if len(fields) not in (3, 4):
                    raise DataError('%s: "<order> <name> <kind> [<start>]"' % where)
                order, name, kind = int(head), fields[1], fields[2]
                if not re.fullmatch(r'[a-z_][a-z0-9_]*', name):
                    raise DataError('%s: "%s" is not a member name' % (where, name))
                if kind not in KINDS and kind != 'Id':
                    raise DataError('%s: unknown kind "%s"' % (where, kind))
                if order in seen_orders:
                    raise DataError('%s: order %d is also used at line %d' % (where, order, seen_orders[order]))
                if name in seen_names:
                    raise DataError('%s: member "%s" is also declared at line %d' % (where, name, seen_names[name]))
                seen_orders[order], seen_names[name] = lineno, lineno
                start = parse_literal(fields[3], where) if len(fields) == 4 else None
                if start is not None:
                    check_start(kind, start, where)
                t.members.append(Member(order, name, kind, start))
                continue
            raise DataError('%s: unknown statement "%s"' % (where, head))
    if t.name is None:
        raise DataError('%s: empty type file' % path)
    t.members.sort(key=lambda m: m.order)
    names = {m.name for m in t.members}
    for other, target, where in t.aliases:
        if target not in names:
            raise DataError('%s: alias of "%s", which %s does not declare' % (where, target, t.name))
        if other in names:
            raise DataError('%s: alias "%s" is already a member of %s' % (where, other, t.name))
    return t


def check_start(kind, start, where):
    tag = start[0]
    ok = {
        'Real': ('int', 'real', 'bool'),
        'Integer': ('int', 'bool'),
        'Boolean': ('bool', 'int'),
        'String': ('str',),
        'Variant': ('int', 'real', 'bool', 'str', 'undefined'),
    }.get(kind, ())
    if tag not in ok:
        raise DataError('%s: a %s member can\'t start as that value' % (where, kind))


def cxx_string(text):
    out = []
    for b in text.encode('utf-8'):
        c = chr(b)
        if c in '"\\':
            out.append('\\' + c)
        elif 32 <= b < 127:
            out.append(c)
        else:
            out.append('\\%03o' % b)
    return '"' + ''.join(out) + '"'


def field(name):
    return name + '_' if name in RESERVED else name


def real_literal(x):
    r = repr(float(x))
    return r if ('.' in r or 'e' in r or 'inf' in r or 'nan' in r) else r + '.0'


def initialiser(m):
    if m.start is None:
        z = KINDS[m.kind][2]
        return '{%s}' % z if z is not None else ''
    tag, v = m.start
    if m.kind == 'Real':
        return '{%s}' % real_literal(float(v))
    if m.kind == 'Integer':
        return '{%d}' % int(v)
    if m.kind == 'Boolean':
        return '{%s}' % ('true' if v else 'false')
    if m.kind == 'String':
        return '{StringType::FromCStr(%s)}' % cxx_string(v) if v else ''
    # Variant
    if tag == 'int':
        return '{int64_t(%d)}' % v
    if tag == 'real':
        return '{%s}' % real_literal(v)
    if tag == 'bool':
        return '{%s}' % ('true' if v else 'false')
    if tag == 'str':
        return '{%s}' % cxx_string(v)
    return ''


def read_dynamic(path):
    names = []
    if path and os.path.exists(path):
        with open(path, encoding='utf-8') as f:
            for lineno, raw in enumerate(f, 1):
                fields = split_fields(raw)
                if not fields:
                    continue
                if len(fields) != 1 or not re.fullmatch(r'[a-z_][a-z0-9_]*', fields[0]):
                    raise DataError('%s:%d: one member name a line' % (os.path.basename(path), lineno))
                names.append(fields[0])
    return names


def fallback_app():
    # The program state object until its layout file exists: its identity and
    # the settings this library's own types read.
    t = Type('<built-in>')
    t.name, t.number = 'app', 20
    t.create, t.create_by_caller = 'app_event_create', True
    t.members = [Member(0, 'id', 'Id', None), Member(1, 'setting_reduced_motion', 'Real', None)]
    return t


def load(types_dir, dynamic_path):
    files = sorted(f for f in os.listdir(types_dir) if f.endswith('.txt'))
    types = [read_type(os.path.join(types_dir, f)) for f in files]
    for t, f in zip(types, files):
        if f[:-4] != t.name:
            raise DataError('%s: declares type %s; the file must be named %s.txt' % (f, t.name, t.name))
    if not any(t.name == 'app' for t in types):
        types.append(fallback_app())
    numbers = {}
    for t in types:
        if t.number in numbers:
            raise DataError('types %s and %s share the number %d' % (numbers[t.number], t.name, t.number))
        if not 0 < t.number <= 9999:
            raise DataError('type %s: number %d outside 1 to 9999' % (t.name, t.number))
        numbers[t.number] = t.name
    types.sort(key=lambda t: t.number)
    dynamic = read_dynamic(dynamic_path)
    names = set(dynamic)
    for t in types:
        names.update(m.name for m in t.members)
        names.update(a[0] for a in t.aliases)
        names.update(SCRIPT_STRUCTS.get(t.name, []))
    ordered = sorted(names)
    if len(ordered) > MAX_NAME_IDS:
        raise DataError('%d member names; the ids must stay below %d' % (len(ordered), MAX_NAME_IDS))
    ids = {n: i for i, n in enumerate(ordered)}
    return types, ordered, ids, set(dynamic)


def write_output(path, text):
    # Every output is rewritten on each run, so the build tool sees all of
    # them newer than the layout files and does not run the generator again.
    tmp = path + '.tmp'
    with open(tmp, 'w', encoding='utf-8') as f:
        f.write(text)
    os.replace(tmp, path)


def gen_header(types, ordered):
    o = []
    o.append('// Generated by tools/gen_object_types.py from project/objects/types: do not edit.')
    o.append('// Every object type class and the member-name ids.')
    o.append('#pragma once\n')
    o.append('#include "project/objects/object_events.h"')
    o.append('#include "runtime/core/object.h"\n')
    o.append('#include <cstdint>\n')
    o.append('namespace CppProject {\n')
    o.append('// Member-name ids: one number per member name, alias and dynamic name.')
    o.append('namespace MemberName {')
    for i, n in enumerate(ordered):
        o.append('constexpr int64_t %s = %d;' % (field(n), i))
    o.append('}  // namespace MemberName\n')
    o.append('constexpr int64_t MemberNameCount = %d;\n' % len(ordered))
    for t in types:
        o.append('class %s final : public Object {' % t.name)
        o.append('  public:')
        o.append('    static constexpr int64_t TypeNumber = %d;' % t.number)
        o.append('    static constexpr const char* TypeName = "%s";\n' % t.name)
        for m in t.members:
            if m.kind == 'Id':
                continue
            o.append('    %s %s%s;' % (KINDS[m.kind][0], field(m.name), initialiser(m)))
        if t.members:
            o.append('')
        if t.name in SCRIPT_STRUCTS:
            o.append('    // The argument is the key of a micro animation; the other structs take none.')
            o.append('    explicit %s(const VarType& argument = VarType());' % t.name)
        else:
            o.append('    %s();' % t.name)
        o.append('    ~%s() override;' % t.name)
        o.append('    void RegisterVariableLayout() override;')
        if t.name == 'app':
            o.append('')
            o.append('    // Hand-written: hands the runtime the program state it reads (the save')
            o.append('    // cut-off switch, the work camera) while this is the program state object.')
            o.append('    void Attach();')
            o.append('    void Detach();')
        if t.destroy or t.name in OWNS_CHILDREN:
            o.append('    void DestroyEvent() override;')
        if t.name in SCRIPT_STRUCTS:
            o.append('')
            o.append('    // Hand-written: the start values that need code, and the instance methods.')
            o.append('    void Construct(const VarType& argument);')
            o.append('    void BindMethods();')
            for method in SCRIPT_STRUCTS[t.name]:
                o.append('    VarType %s(VarArgs args);' % method)
        o.append('};\n')
    o.append('// The program state object, set while it exists.')
    o.append('extern app* AppInstance;\n')
    o.append('}  // namespace CppProject')
    return '\n'.join(o) + '\n'


def gen_type_cpp(t, ids):
    o = []
    o.append('// Generated by tools/gen_object_types.py from project/objects/types/%s.txt: do not edit.' % t.name)
    o.append('#include "generated/project/objects/object_types.h"\n')
    o.append('namespace CppProject {\n')
    args = 'const VarType& argument' if t.name in SCRIPT_STRUCTS else ''
    o.append('%s::%s(%s) : Object(ObjectEvents::Require(TypeNumber), TypeNumber) {' % (t.name, t.name, args))
    if t.name == 'app':
        o.append('    AppInstance = this;')
    o.append('    RegisterVariableLayout();')
    if t.name == 'app':
        o.append('    Attach();')
    if t.name in SCRIPT_STRUCTS:
        o.append('    Construct(argument);')
    if t.create and not t.create_by_caller:
        o.append('    ObjectEvents::RunCreate(*this);')
    o.append('}\n')
    o.append('%s::~%s() {' % (t.name, t.name))
    if t.name == 'app':
        o.append('    Detach();')
        o.append('    if (AppInstance == this) AppInstance = nullptr;')
    o.append('}\n')
    if t.destroy:
        o.append('void %s::DestroyEvent() { ObjectEvents::RunDestroy(*this); }\n' % t.name)
    o.append('void %s::RegisterVariableLayout() {' % t.name)
    if t.name in SCRIPT_STRUCTS:
        o.append('    BindMethods();')
    if t.members:
        o.append('    if (VariableLayout::Exists(TypeNumber)) return;')
        o.append('    VariableLayout& layout = VariableLayout::Get(TypeNumber);')
        entry_of = {}
        for m in t.members:
            if m.kind == 'Id':
                e = 'IdMemberEntry()'
            else:
                e = 'VariableLayout::MakeEntry(%s, MemberOffset(&%s))' % (KINDS[m.kind][1], field(m.name))
            entry_of[m.name] = e
            o.append('    layout.At(%d) = %s;  // %s' % (ids[m.name], e, m.name))
        for other, target, _ in t.aliases:
            o.append('    layout.At(%d) = layout.At(%d);  // %s = %s' % (ids[other], ids[target], other, target))
    o.append('}\n')
    o.append('}  // namespace CppProject')
    return '\n'.join(o) + '\n'


def gen_names_cpp(types, ordered, dynamic):
    o = []
    o.append('// Generated by tools/gen_object_types.py from project/objects: do not edit.')
    o.append('// The member-name table and the catalogue of the object types.')
    o.append('#include "generated/project/objects/object_types.h"')
    o.append('#include "project/objects/object_catalogue.h"\n')
    o.append('#include <new>\n')
    o.append('namespace CppProject {\n')
    o.append('app* AppInstance = nullptr;\n')
    o.append('namespace {\n')
    o.append('const MemberNameInfo memberNames[] = {')
    for n in ordered:
        o.append('    {"%s", %s},' % (n, 'true' if n in dynamic else 'false'))
    o.append('};\n')
    for t in types:
        if not t.members:
            continue
        o.append('const MemberInfo members_%s[] = {' % t.name)
        for m in t.members:
            code = '0' if m.kind == 'Id' else KINDS[m.kind][1]
            o.append('    {%d, "%s", %s, %s},' % (m.order, m.name, code, 'true' if m.kind == 'Id' else 'false'))
        o.append('};')
        if t.aliases:
            o.append('const AliasInfo aliases_%s[] = {' % t.name)
            for other, target, _ in t.aliases:
                o.append('    {"%s", "%s"},' % (other, target))
            o.append('};')
    for t in types:
        args = 'VarType()' if t.name in SCRIPT_STRUCTS else ''
        o.append('Object* make_%s() { return new %s(%s); }' % (t.name, t.name, args))
    o.append('\nconst TypeInfo types[] = {')
    for t in types:
        mem = ('members_%s, %d' % (t.name, len(t.members))) if t.members else 'nullptr, 0'
        ali = ('aliases_%s, %d' % (t.name, len(t.aliases))) if t.aliases else 'nullptr, 0'
        o.append('    {%d, "%s", %s, %s, %s, %s, %s, make_%s},' % (
            t.number, t.name,
            cxx_string(t.create) if t.create else 'nullptr', 'true' if t.create_by_caller else 'false',
            cxx_string(t.destroy) if t.destroy else 'nullptr', mem, ali, t.name))
    o.append('};\n')
    o.append('}  // namespace\n')
    o.append('const MemberNameInfo* MemberNameTable() { return memberNames; }')
    o.append('int64_t MemberNameTableSize() { return %d; }' % len(ordered))
    o.append('const TypeInfo* TypeTable() { return types; }')
    o.append('int64_t TypeTableSize() { return %d; }\n' % len(types))
    o.append('}  // namespace CppProject')
    return '\n'.join(o) + '\n'


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--types', required=True)
    ap.add_argument('--dynamic')
    ap.add_argument('--out', required=True)
    a = ap.parse_args()
    try:
        types, ordered, ids, dynamic = load(a.types, a.dynamic)
    except DataError as e:
        print('gen_object_types: %s' % e, file=sys.stderr)
        return 1
    os.makedirs(a.out, exist_ok=True)
    write_output(os.path.join(a.out, 'object_types.h'), gen_header(types, ordered))
    write_output(os.path.join(a.out, 'object_names.cpp'), gen_names_cpp(types, ordered, dynamic))
    for t in types:
        write_output(os.path.join(a.out, 'type_%s.cpp' % t.name), gen_type_cpp(t, ids))
    return 0


if __name__ == '__main__':
    sys.exit(main())
