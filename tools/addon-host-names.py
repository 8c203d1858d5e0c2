#!/usr/bin/env python3
"""The host names the add-on uses, each by its qualified name: every call, type, constant,
field or macro that the host's headers (host/include/, not vhost/) declare and that the
add-on's code (Src/, support_library/src/) names. The compiler's own reading of each of the
add-on's translation units (libclang, with the flags of the build's compile_commands.json)
tells which declaration each use refers to; a use whose declaration lies in the host's headers
is a host name, named by its scopes (namespace, class, enum) and its own name. Each line of
the list: the qualified name, its kind, and the header that declares it; an "unresolved" use
(see text_uses) adds the file it is kept for.

  tools/addon-host-names.py [--root DIR] --update COMPILE_COMMANDS...
        rewrites DIR/tools/addon-host-names.txt from the builds whose compile_commands.json
        files are given (one per host generation, so that each generation's calls are seen:
        build/ and build-26/), leaving out the unresolved uses DIR/tools/addon-other-names.txt
        holds and dropping that list's lines no longer used; names each unresolved use new
        to the lists, for review
  tools/addon-host-names.py [--root DIR] COMPILE_COMMANDS...
        prints that host list instead
  tools/addon-host-names.py [--root DIR] --check LIST COMPILE_COMMANDS
        exit 1, naming each, when the add-on uses a host name LIST does not hold (an
        unresolved use: neither LIST nor DIR/tools/addon-other-names.txt for its file), or
        when one of its translation units cannot be read or is missing from COMPILE_COMMANDS

DIR is the tree to read (default: this one). Both lists are reviewed by hand: each name in
the host list must be one the real host has; each line of the other list names a use that is
not the host's, and says what it is.
"""
import concurrent.futures
import ctypes
import json
import os
import re
import shlex
import subprocess
import sys

try:
    import clang.cindex as cindex
except ImportError:
    # Debian's bindings (python3-clang-14) sit where the system's python3 looks, which another
    # python3 first on the PATH does not.
    sys.path.append('/usr/lib/python3/dist-packages')
    try:
        import clang.cindex as cindex
    except ImportError:
        cindex = None

HOST = 'host/include'
ADDON = ['Src', 'support_library/src']
SOURCE = re.compile(r'\.(h|hpp|cpp)$')

# What each kind of declaration is called in the list.
KIND_NAMES = {
    'FUNCTION_DECL': 'function', 'FUNCTION_TEMPLATE': 'function template', 'CXX_METHOD': 'member function',
    'CONSTRUCTOR': 'constructor', 'DESTRUCTOR': 'destructor', 'CONVERSION_FUNCTION': 'conversion',
    'FIELD_DECL': 'field', 'VAR_DECL': 'variable', 'ENUM_CONSTANT_DECL': 'enumerator', 'ENUM_DECL': 'enum',
    'STRUCT_DECL': 'struct', 'UNION_DECL': 'union', 'CLASS_DECL': 'class', 'CLASS_TEMPLATE': 'class template',
    'TYPEDEF_DECL': 'typedef', 'TYPE_ALIAS_DECL': 'typedef', 'TYPE_ALIAS_TEMPLATE_DECL': 'typedef template',
    'NAMESPACE': 'namespace', 'MACRO_DEFINITION': 'macro',
}
# Members the compiler declares itself when the code needs them: the class's own name covers them.
IMPLICIT_KINDS = {'CONSTRUCTOR', 'DESTRUCTOR', 'CXX_METHOD'}


def sources(root, top):
    for folder, dirs, files in os.walk(os.path.join(root, top)):
        dirs[:] = sorted(d for d in dirs if d != 'vhost')
        for f in sorted(files):
            if SOURCE.search(f):
                yield os.path.join(folder, f)


def is_addon(root, path):
    return any(path.startswith(os.path.join(root, top) + os.sep) for top in ADDON)


def is_host(root, path):
    host = os.path.join(root, HOST) + os.sep
    return path.startswith(host) and not path.startswith(host + 'vhost' + os.sep)


def compiler_arguments(entry):
    """The entry's flags for reading the unit alone: no output, no warnings (errors still count)."""
    args = entry['arguments'] if 'arguments' in entry else shlex.split(entry['command'])
    out, skip = [], False
    for a in args[1:]:
        if skip:
            skip = False
        elif a in ('-o', '-c'):
            skip = True
        elif not (a == '-Werror' or a.startswith('-Werror=')
                  or os.path.normpath(os.path.join(entry['directory'], a)) == entry['file']):
            out.append(a)
    return out + ['-w']


def qualified_name(decl):
    parts = []
    while decl is not None and decl.kind != cindex.CursorKind.TRANSLATION_UNIT:
        if decl.spelling:  # an anonymous record or enum adds no scope
            parts.append(decl.spelling)
        decl = decl.semantic_parent
    return '::'.join(reversed(parts))


def is_implicit(decl):
    parent = decl.semantic_parent
    return decl.kind.name in IMPLICIT_KINDS and parent is not None and decl.location == parent.location


def libclang(name, *argtypes):
    """A libclang call the bindings do not wrap."""
    call = getattr(cindex.conf.lib, name)
    call.argtypes, call.restype = list(argtypes), None
    return call


def spelling_place(root, cursor):
    """Where the cursor's name is written ("file:line:col"): inside a macro's arguments, the
    argument, not the macro's name."""
    f, line, col, offset = cindex.c_object_p(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()
    uint = ctypes.POINTER(ctypes.c_uint)
    libclang('clang_getSpellingLocation', cindex.SourceLocation, ctypes.POINTER(cindex.c_object_p), uint, uint, uint)(
        cursor.location, ctypes.byref(f), ctypes.byref(line), ctypes.byref(col), ctypes.byref(offset))
    return f'{os.path.relpath(os.path.normpath(cindex.File(f).name), root)}:{line.value}:{col.value}' if f else None


def overridden(method):
    """The virtual members a member function overrides."""
    cursors = ctypes.POINTER(cindex.Cursor)
    found, count = cursors(), ctypes.c_uint(0)
    libclang('clang_getOverriddenCursors', cindex.Cursor, ctypes.POINTER(cursors), ctypes.POINTER(ctypes.c_uint))(
        method, ctypes.byref(found), ctypes.byref(count))
    out = []
    for i in range(count.value):
        c = cindex.Cursor.from_buffer_copy(found[i])
        c._tu = method._tu  # what the bindings' cursor calls expect
        out.append(c)
    if count.value:
        libclang('clang_disposeOverriddenCursors', cursors)(found)
    return out


def declarations_named(cursor):
    """The declarations a cursor names: what a use refers to; for a declaration, its first
    declaration (the add-on defines an entry point the host declares) and what it overrides."""
    if not cursor.kind.is_declaration():
        return [cursor.referenced]
    out = [cursor.canonical] if cursor.canonical != cursor else []
    if cursor.kind == cindex.CursorKind.CXX_METHOD:
        out += overridden(cursor)
    return out


def host_header(root, decl):
    """The host header (relative to host/include/) that holds the declaration, or None."""
    where = decl.location.file if decl is not None else None
    if where is None or not is_host(root, os.path.normpath(where.name)):
        return None
    return os.path.relpath(os.path.normpath(where.name), os.path.join(root, HOST))


def range_calls(statement):
    """A range-based for over a class calls its begin and end, which the code does not write:
    [(qualified name, class declaration)]."""
    parts = list(statement.get_children())
    record = parts[1].type.get_declaration() if len(parts) > 2 else None
    if record is None or record.kind == cindex.CursorKind.NO_DECL_FOUND:
        return []
    return [(qualified_name(record) + '::' + call, record) for call in ('begin', 'end')]


def dependent_member(root, cursor):
    """In a template, a member named through an object whose type is a class template the
    compiler knows (`const GS::Array<T>& a; a.GetSize()`): the compiler leaves the member
    unresolved but tells the class. (place of the member's name, its name, the class), or None."""
    parts, tokens = list(cursor.get_children()), list(cursor.get_tokens())
    if not parts or len(tokens) < 2 or tokens[-1].kind != cindex.TokenKind.IDENTIFIER or tokens[-2].spelling not in ('.', '->'):
        return None
    of = parts[0].type
    if tokens[-2].spelling == '->':
        if of.kind != cindex.TypeKind.POINTER:
            return None  # a smart pointer's: the member is its target's
        of = of.get_pointee()
    record = of.get_declaration()
    if record.kind == cindex.CursorKind.NO_DECL_FOUND and of.kind == cindex.TypeKind.ELABORATED:
        record = of.get_named_type().get_declaration()
    if record.kind == cindex.CursorKind.NO_DECL_FOUND:
        return None
    where = tokens[-1].location
    return f'{os.path.relpath(os.path.normpath(where.file.name), root)}:{where.line}:{where.column}', tokens[-1].spelling, record


def read_unit(job):
    """Reads one translation unit: (file, errors, uses, resolved). uses: {qualified name: (kind,
    header, place)} of each host declaration the add-on's code in it names; resolved: each place
    ("file:line:col") in the add-on where the compiler tells what the name written there is."""
    root, entry = job
    unit_file = entry['file']
    try:
        os.chdir(entry['directory'])
        tu = cindex.Index.create().parse(unit_file, args=compiler_arguments(entry),
                                         options=cindex.TranslationUnit.PARSE_DETAILED_PROCESSING_RECORD)
    except Exception as e:  # noqa: BLE001 - any failure to read the unit is reported, not passed
        return unit_file, [f'cannot be read: {e}'], {}, set()
    errors = [f'{d.location.file}:{d.location.line}: {d.spelling}' for d in tu.diagnostics
              if d.severity >= cindex.Diagnostic.Error]
    uses, resolved = {}, set()

    def visit(cursor):
        for child in cursor.get_children():
            where = child.location.file
            if where is None or not is_addon(root, os.path.normpath(where.name)):
                if child.kind == cindex.CursorKind.NAMESPACE:
                    visit(child)  # the add-on's own parts of a namespace the host opens too
                continue
            place = spelling_place(root, child) or f'{os.path.relpath(where.name, root)}:{child.location.line}'
            if child.kind.is_declaration() or child.referenced is not None:
                resolved.add(place)
            for decl in declarations_named(child):
                header = host_header(root, decl)
                if header is not None and not is_implicit(decl):
                    name = decl.spelling if decl.kind == cindex.CursorKind.MACRO_DEFINITION else qualified_name(decl)
                    uses.setdefault(name, (KIND_NAMES.get(decl.kind.name, decl.kind.name.lower()), header, place))
            if child.kind == cindex.CursorKind.MEMBER_REF_EXPR and child.referenced is None:
                found = dependent_member(root, child)
                if found is not None:
                    where, name, record = found
                    header = host_header(root, record)
                    member = next((c for c in record.get_children() if c.spelling == name), None)
                    if header is None:
                        resolved.add(where)  # a member of std::vector, or of the add-on's own class
                    elif member is not None:  # one it inherits stays unresolved
                        resolved.add(where)
                        uses.setdefault(qualified_name(record) + '::' + name,
                                        (KIND_NAMES.get(member.kind.name, member.kind.name.lower()), header, where))
            if child.kind == cindex.CursorKind.CXX_FOR_RANGE_STMT:
                for name, record in range_calls(child):
                    header = host_header(root, record)
                    if header is not None:
                        uses.setdefault(name, ('member function', header, place))
            visit(child)

    visit(tu.cursor)
    return unit_file, errors, uses, resolved


def addon_units(root, commands_file):
    """The add-on's entries of a compile_commands.json, and each add-on source it lacks."""
    with open(commands_file, encoding='utf-8') as f:
        entries = json.load(f)
    units = {}
    for e in entries:
        path = os.path.normpath(os.path.join(e['directory'], e['file']))
        if is_addon(root, path):
            units[path] = dict(e, file=path)
    wanted = [p for top in ADDON for p in sources(root, top) if p.endswith('.cpp')]
    return list(units.values()), [p for p in wanted if p not in units]


# The names the compiler does not resolve: macros (also those only tested with #if), names in
# code the build does not compile (other platforms, the other host generation's form of a
# call), and members in templates whose types are not known yet. These are read from the text.
# A macro is known by its name ("macro"). Any other such use is "unresolved": it is known by
# the file that makes it and its name, qualified as the code writes it (GS::Array<T>::value_type
# is GS::Array::value_type; a member reached through an object keeps its bare name), since the
# text alone cannot tell whose member it is: a bare `data` may be a std::string's. A name the host
# declares only as a class member, written alone (not after ".", "->" or "::"), is the add-on's
# own (a parameter in the other host generation's form of a call): the add-on's code lies in no
# host class, where alone it could name that member.
COMMENT_OR_TEXT = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'|^[ \t]*#[ \t]*include[^\n]*',
                             re.S | re.M)
IDENTIFIER = re.compile(r'\b[A-Za-z_][A-Za-z0-9_]*\b')
TEMPLATE_ARGUMENTS = re.compile(r'<[^<>;{}()]*>')
WRITTEN_SCOPES = re.compile(r'((?:\b[A-Za-z_]\w*\s*::\s*)+)$')
UNRESOLVED = 'unresolved'
OTHER_LIST = 'tools/addon-other-names.txt'
BUILDS = 'build/compile_commands.json build-26/compile_commands.json'
UPDATE = f'tools/addon-host-names.py --update {BUILDS}'


def host_declarations(root):
    """Each name the host's headers declare (Universal Ctags) -> (the header, whether it is a macro,
    whether it is only ever a class member)."""
    out = subprocess.run(['ctags', '--languages=C++', '--language-force=C++', '--kinds-C++=cdefgmnpstuvx',
                          '-x', '--_xformat=%N\t%K\t%F\t%{scopeKind}'] + list(sources(root, HOST)),
                         check=True, capture_output=True, text=True).stdout
    names = {}
    for line in out.splitlines():
        name, kind, header, scope = (line.split('\t') + ['', '', ''])[:4]
        if not name.startswith('__anon') and not name.startswith('VHOST_'):
            _, macro, member = names.get(name, ('', False, True))
            names[name] = (os.path.relpath(header, os.path.join(root, HOST)), macro or kind == 'macro',
                           member and scope in ('class', 'struct', 'union'))
    return names


def written_name(before, name):
    """The name with the scopes the code writes before it (`before`: the line up to the name)."""
    while True:  # template arguments, innermost first
        shorter = TEMPLATE_ARGUMENTS.sub('', before)
        if shorter == before:
            break
        before = shorter
    scopes = WRITTEN_SCOPES.search(before)
    if scopes is None:
        return name
    return '::'.join([s.strip() for s in scopes.group(1).split('::') if s.strip()] + [name])


def text_uses(root, resolved):
    """Host names written in the add-on where the compiler did not resolve them: ({macro: (kind,
    header, place)}, {(written name, file): (header, place)})."""
    host, macros, unresolved = host_declarations(root), {}, {}
    for top in ADDON:
        for path in sources(root, top):
            with open(path, encoding='latin-1') as f:  # byte columns, as the compiler counts them
                code = COMMENT_OR_TEXT.sub(lambda m: re.sub(r'[^\n]', ' ', m.group(0)), f.read())
            rel = os.path.relpath(path, root)
            for number, line in enumerate(code.split('\n'), 1):
                for m in IDENTIFIER.finditer(line):
                    name, place = m.group(0), f'{rel}:{number}:{m.start() + 1}'
                    header, macro, member = host.get(name, (None, False, False))
                    if header is None:
                        continue
                    if macro:
                        macros.setdefault(name, ('macro', header, place))
                        continue
                    before = line[:m.start()]
                    written = written_name(before, name)
                    alone = written == name and not re.search(r'(\.|->|::)\s*$', before)
                    if place not in resolved and not (member and alone):
                        unresolved.setdefault((written, rel), (header, place))
    return macros, unresolved


def read_build(root, commands_file):
    """(problems, uses, unresolved) over all the add-on's units of one build: uses as read_unit
    gives them, with the macros; unresolved as text_uses gives them."""
    units, unlisted = addon_units(root, commands_file)
    problems = [f'{os.path.relpath(p, root)}: not in {commands_file}, so its host names cannot be read' for p in unlisted]
    if not units:
        problems.append(f"{commands_file}: holds none of the add-on's translation units")
    uses, resolved = {}, set()
    # A reader that dies takes the check down with it (BrokenProcessPool), rather than leaving it waiting.
    with concurrent.futures.ProcessPoolExecutor(min(8, os.cpu_count() or 1)) as pool:
        for unit_file, errors, unit_uses, unit_resolved in pool.map(read_unit, [(root, u) for u in units]):
            problems += [f'{os.path.relpath(unit_file, root)}: {e}' for e in errors]
            for name, what in unit_uses.items():
                uses.setdefault(name, what)
            resolved |= unit_resolved
    if problems:  # with a unit unread, every name in it would read as unresolved
        return problems, uses, {}
    macros, unresolved = text_uses(root, resolved)
    for name, what in macros.items():
        uses.setdefault(name, what)
    return problems, uses, unresolved


def list_lines(path):
    """(line number, fields) of each line of a list that is not empty or a comment."""
    with open(path, encoding='utf-8') as f:
        for number, line in enumerate(f, 1):
            if line.strip() and not line.startswith('#'):
                yield number, line.rstrip('\n').split('\t')


def read_list(path):
    """{name: {(kind, file)}} of the host list: file is the one an "unresolved" line keeps its name in."""
    kept = {}
    for _, fields in list_lines(path):
        name, kind, _, file = (fields + ['', '', ''])[:4]
        kept.setdefault(name, set()).add((kind, file if kind == UNRESOLVED else ''))
    return kept


def read_other(path):
    """(problems, {(name, file): what it is}) of the reviewed list of names that are not the host's."""
    problems, other = [], {}
    if not os.path.exists(path):
        return problems, other
    for number, fields in list_lines(path):
        if len(fields) != 3 or not all(f.strip() for f in fields):
            problems.append(f'{path}:{number}: each line is the file, the name and what it is, separated by tabs')
        else:
            other[(fields[1], fields[0])] = fields[2]
    return problems, other


def is_kept(kept, name, kind, file=''):
    """A resolved name is kept by a line of its name that is not "unresolved"; an unresolved use
    by such a line too, or by an "unresolved" line of its name for its own file."""
    lines = kept.get(name, set())
    resolved = any(k != UNRESOLVED for k, _ in lines)
    return resolved or (kind == UNRESOLVED and (UNRESOLVED, file) in lines)


def what_to_do(list_file, other_file):
    return (f'to bring the lists up to date, run {UPDATE} (from the top of the tree, with both builds configured) '
            f'and review its changes: {list_file} may name only what the real host has; move each unresolved use that '
            f"is not the host's (a std:: or platform call in another platform's branch) to {other_file}, with what it is")


def check(root, list_file, commands_file):
    other_file = os.path.join(root, OTHER_LIST)
    problems, uses, unresolved = read_build(root, commands_file)
    kept = read_list(list_file)
    other_problems, other = read_other(other_file)
    problems += other_problems
    for name, (kind, header, place) in sorted(uses.items()):
        if not is_kept(kept, name, kind):
            problems.append(f'{place}: the add-on uses the host {kind} {name} ({header}), which {list_file} does not hold')
    for (name, file), (header, place) in sorted(unresolved.items()):
        in_host, in_other = (UNRESOLVED, file) in kept.get(name, set()), (name, file) in other
        if in_host and in_other:
            problems.append(f'{place}: {name} is in both {list_file} and {other_file} for {file}: it is the host\'s or not')
        elif not in_other and not is_kept(kept, name, UNRESOLVED, file):
            problems.append(f'{place}: the add-on uses the host unresolved {name} ({header}) where no build tells what it '
                            f'is, and neither {list_file} nor {other_file} holds it for {file}')
    for p in problems:
        print(p)
    if problems:
        print(what_to_do(list_file, other_file))
    return 1 if problems else 0


HOST_LIST_HEAD = '''\
# Host names the add-on uses, made by tools/addon-host-names.py: the name with its scopes, its kind, the header.
# Each is one the real host has. An "unresolved" name is written where no build tells what it refers to
# (another platform's branch, a template's member): it is kept for the file that follows alone, by its
# qualified name where the code writes one. Such names that are not the host's are in tools/addon-other-names.txt.
'''
OTHER_LIST_HEAD = '''\
# Names the add-on writes where no build tells what they refer to, spelled like a host name but not the
# host's: the file, the name, what it is. Reviewed by hand; tools/addon-host-names.py --update drops a line
# no longer used. A line keeps its name in its file alone.
'''


def listing(root, commands_files):
    """(problems, host list text, other list text, unresolved uses that neither list held before)."""
    uses, unresolved = {}, {}
    for commands_file in commands_files:
        problems, build_uses, build_unresolved = read_build(root, commands_file)
        if problems:
            return problems, '', '', []
        for name, what in build_uses.items():
            uses.setdefault(name, what)
        for key, what in build_unresolved.items():  # each build's: the check reads one build
            unresolved.setdefault(key, what)
    list_file, other_file = os.path.join(root, 'tools/addon-host-names.txt'), os.path.join(root, OTHER_LIST)
    old = read_list(list_file) if os.path.exists(list_file) else {}
    problems, other = read_other(other_file)
    resolved = {name: {(kind, '')} for name, (kind, _, _) in uses.items()}
    lines, new = [], []
    for name, (kind, header, _) in uses.items():
        lines.append(f'{name}\t{kind}\t{header}')
    for (name, file), (header, place) in unresolved.items():
        if (name, file) in other or is_kept(resolved, name, UNRESOLVED, file):
            continue
        lines.append(f'{name}\t{UNRESOLVED}\t{header}\t{file}')
        if (UNRESOLVED, file) not in old.get(name, set()):
            new.append(f'{place}: {name} ({header})')
    others = [f'{file}\t{name}\t{what}' for (name, file), what in other.items() if (name, file) in unresolved]
    return (problems, HOST_LIST_HEAD + ''.join(f'{line}\n' for line in sorted(lines)),
            OTHER_LIST_HEAD + ''.join(f'{line}\n' for line in sorted(others)), sorted(new))


def update(root, commands_files):
    """Writes the host list and the list of other names (dropping its lines no longer used);
    names each unresolved use new to the lists, for review."""
    problems, host_list, other_list, new = listing(root, commands_files)
    if problems:
        print('\n'.join(problems + ['nothing was written: make each unit above readable first']), file=sys.stderr)
        return 1
    for rel, text in (('tools/addon-host-names.txt', host_list), (OTHER_LIST, other_list)):
        with open(os.path.join(root, rel), 'w', encoding='utf-8') as f:
            f.write(text)
    if new:
        print('\n'.join(['unresolved uses new to tools/addon-host-names.txt; review each:'] + new + [
            f"where one is not the host's, move its line to {OTHER_LIST} as FILE<TAB>NAME<TAB>what it is"]), file=sys.stderr)
    return 0


def main(argv):
    root = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
    if len(argv) > 2 and argv[1] == '--root':
        root, argv = os.path.realpath(argv[2]), argv[:1] + argv[3:]
    if cindex is None:
        print('the host name check needs the libclang bindings for python3 (tools/setup.sh installs python3-clang-14)')
        return 1
    if len(argv) == 4 and argv[1] == '--check':
        return check(root, os.path.abspath(argv[2]), os.path.abspath(argv[3]))
    if len(argv) > 2 and argv[1] == '--update':
        return update(root, [os.path.abspath(a) for a in argv[2:]])
    if len(argv) < 2 or argv[1].startswith('-'):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    problems, host_list, _, _ = listing(root, [os.path.abspath(a) for a in argv[1:]])
    if problems:
        print('\n'.join(problems), file=sys.stderr)
        return 1
    print(host_list, end='')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
