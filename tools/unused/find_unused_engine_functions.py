#!/usr/bin/python3
"""Lists the engine's functions that nothing in the repository calls.

Every translation unit of the build (compile_commands.json, plus the fuzz targets, which the
release build leaves out) is parsed with libclang. The script records each function declared in
engine/ and every reference to a function anywhere in the repository, attributed to the function
whose body holds it. A function is live when it is reachable from code outside the engine (game,
framework, ui, app, server, tests, bench, tools, fuzz) or from a reference outside any function
body (a global initializer, a default member value). Virtual functions are live together with the
functions they override, and a name used where the compiler cannot resolve it (inside a template)
keeps every engine function of that name. Whatever is left is reported, each with the places its
name appears in text outside its own declarations, so a use hidden in an inactive #if branch, a
script or a data file still shows.

Needs Debian's python3-clang-14 (the libclang bindings). Parsing takes a few minutes:

    tools/unused/find_unused_engine_functions.py --build build/release [--jobs 6]
"""

import argparse
import ctypes
import json
import os
import re
import shlex
import subprocess
import sys
from multiprocessing import Pool

import clang.cindex as ci

ci.Config.set_library_file("/usr/lib/llvm-14/lib/libclang.so.1")

ROOT = os.path.realpath(os.path.join(os.path.dirname(__file__), "..", ".."))
FUNCTION_KINDS = {
    ci.CursorKind.FUNCTION_DECL,
    ci.CursorKind.CXX_METHOD,
    ci.CursorKind.CONSTRUCTOR,
    ci.CursorKind.DESTRUCTOR,
    ci.CursorKind.CONVERSION_FUNCTION,
    ci.CursorKind.FUNCTION_TEMPLATE,
}
REFERENCE_KINDS = {
    ci.CursorKind.DECL_REF_EXPR,
    ci.CursorKind.MEMBER_REF_EXPR,
    ci.CursorKind.CALL_EXPR,
    ci.CursorKind.OVERLOADED_DECL_REF,
    ci.CursorKind.MEMBER_REF,
}
# Names the language or the standard library call on our behalf (range-for, containers,
# formatters, hashing); their callers never appear in our sources.
IMPLICIT_NAMES = {"begin", "end", "size", "swap", "hash", "format", "parse", "get", "allocate",
                  "deallocate"}


def lib():
    library = ci.conf.lib
    if not getattr(library, "_overrides_ready", False):
        library.clang_getOverriddenCursors.argtypes = [
            ci.Cursor, ctypes.POINTER(ctypes.POINTER(ci.Cursor)), ctypes.POINTER(ctypes.c_uint)]
        library.clang_getOverriddenCursors.restype = None
        library.clang_disposeOverriddenCursors.argtypes = [ctypes.POINTER(ci.Cursor)]
        library.clang_disposeOverriddenCursors.restype = None
        library._overrides_ready = True
    return library


def overridden_usrs(cursor):
    """USRs of the methods this one overrides (libclang's python module leaves this call out)."""
    out = ctypes.POINTER(ci.Cursor)()
    count = ctypes.c_uint(0)
    lib().clang_getOverriddenCursors(cursor, ctypes.byref(out), ctypes.byref(count))
    bases = []
    for i in range(count.value):
        base = out[i]
        base._tu = cursor._tu
        bases.append(canonical_function(base))
    usrs = [base.get_usr() for base in bases]
    files = [base.location.file.name if base.location.file else "" for base in bases]
    if count.value:
        lib().clang_disposeOverriddenCursors(out)
    return usrs, files


def canonical_function(cursor):
    """The template a specialization comes from, so every use of a template counts for it."""
    while True:
        template = lib().clang_getSpecializedCursorTemplate(cursor)
        if template is None or template.kind.is_invalid() or template == cursor:
            return cursor
        cursor = template


def relative(path):
    path = os.path.realpath(path)
    if path.startswith(ROOT + os.sep) and "/build/" not in path[len(ROOT) :]:
        return path[len(ROOT) + 1 :]
    return None


def compile_args(entry):
    args = shlex.split(entry["command"]) if "command" in entry else list(entry["arguments"])
    kept = []
    skip = False
    for arg in args[1:]:
        if skip:
            skip = False
            continue
        if arg in ("-o", "-c", "-MF", "-MT", "-MQ"):
            skip = True
            continue
        if arg == entry["file"] or arg.startswith("-fmacro-prefix-map") or arg.startswith("-W"):
            continue
        kept.append(arg)
    return kept + ["-Wno-everything", "-resource-dir=/usr/lib/llvm-14/lib/clang/14.0.6"]


# Declarations outside a source file (headers) already walked by this worker process: a header
# reads the same in every unit, so one walk per worker records all it declares and calls.
SEEN_TOP = set()


def is_special(f):
    """Members the language calls on its own (construction, destruction, operators, conversions,
    range-for and container hooks): their callers never show as references."""
    owner = f["qualified"].split("::")[-2] if "::" in f["qualified"] else ""
    return (f["kind"] in ("CONSTRUCTOR", "DESTRUCTOR", "CONVERSION_FUNCTION")
            or f["name"].split("<")[0] == owner
            or f["name"].startswith("operator") or f["name"].startswith("<deduction guide")
            or f["name"] in IMPLICIT_NAMES)


def scan(job):
    """Parses one unit; returns the engine functions it declares and the references it holds."""
    path, args, directory = job
    os.chdir(directory)
    index = ci.Index.create()
    try:
        unit = index.parse(path, args=args)
    except ci.TranslationUnitLoadError:
        return {"error": path}
    functions = {}
    references = set()  # (caller usr or None, callee usr, file)
    unresolved = set()  # names used where the compiler cannot tell which function
    seen_top = SEEN_TOP

    def note_function(cursor, rel):
        usr = canonical_function(cursor).get_usr()
        if not usr:
            return usr
        if rel.startswith("engine/"):
            entry = functions.setdefault(
                usr,
                {
                    "name": cursor.spelling,
                    "qualified": qualified_name(cursor),
                    "kind": cursor.kind.name,
                    "virtual": False,
                    "deleted_or_default": False,
                    "locations": set(),
                    "overrides": set(),
                    "external_base": False,
                    "display": cursor.displayname,
                },
            )
            entry["locations"].add((rel, cursor.location.line, cursor.is_definition()))
            if cursor.kind == ci.CursorKind.CXX_METHOD and cursor.is_virtual_method():
                entry["virtual"] = True
            if is_deleted_or_defaulted(cursor):
                entry["deleted_or_default"] = True
        if cursor.kind in (ci.CursorKind.CXX_METHOD, ci.CursorKind.DESTRUCTOR):
            usrs, files = overridden_usrs(cursor)
            if usrs:
                references.add(("override", usr, tuple(usrs)))
                for file in files:
                    if not file or relative(file) is None:
                        references.add((None, usr, rel))
        return usr

    def walk(cursor, caller, rel):
        kind = cursor.kind
        if kind in FUNCTION_KINDS:
            usr = note_function(cursor, rel)
            if cursor.is_definition():
                caller = usr
        elif kind in REFERENCE_KINDS:
            target = cursor.referenced
            if target is not None and target.kind in FUNCTION_KINDS:
                references.add((caller, canonical_function(target).get_usr(), rel))
            elif kind == ci.CursorKind.OVERLOADED_DECL_REF or (
                    target is None and kind in (ci.CursorKind.MEMBER_REF_EXPR, ci.CursorKind.DECL_REF_EXPR)):
                name = cursor.spelling or dependent_name(cursor)
                if name:
                    unresolved.add(name)
        for child in cursor.get_children():
            walk(child, caller, rel)

    def walk_top(cursor):
        file = cursor.location.file
        if file is None:
            return
        rel = relative(file.name)
        if rel is None:
            return
        if cursor.kind in (ci.CursorKind.NAMESPACE, ci.CursorKind.LINKAGE_SPEC):
            for child in cursor.get_children():
                walk_top(child)
            return
        key = (rel, cursor.extent.start.offset, cursor.extent.end.offset, cursor.kind.name)
        if key in seen_top and not rel.endswith((".cpp", ".cc")):
            return
        seen_top.add(key)
        walk(cursor, None, rel)

    for child in unit.cursor.get_children():
        walk_top(child)
    for f in functions.values():
        f["locations"] = sorted(f["locations"])
        f["overrides"] = sorted(f["overrides"])
    return {"functions": functions, "references": sorted(references, key=str), "unresolved": sorted(unresolved)}


def dependent_name(cursor):
    """The member a dependent expression names (`_changed.Invoke` inside a template gives no
    spelling): the identifier after the last `.`, `->` or `::`, else the last identifier."""
    tokens = list(cursor.get_tokens())
    name = None
    for i, token in enumerate(tokens):
        if token.kind != ci.TokenKind.IDENTIFIER:
            continue
        before = tokens[i - 1].spelling if i else ""
        if before in (".", "->", "::", "template") or name is None:
            name = token.spelling
    return name


def qualified_name(cursor):
    parts = [cursor.spelling]
    parent = cursor.semantic_parent
    while parent is not None and parent.kind != ci.CursorKind.TRANSLATION_UNIT:
        if parent.spelling:
            parts.append(parent.spelling)
        parent = parent.semantic_parent
    return "::".join(reversed(parts))


def is_deleted_or_defaulted(cursor):
    tokens = [t.spelling for t in cursor.get_tokens()]
    text = " ".join(tokens[-4:])
    return "= delete" in text or "= default" in text


def jobs_from(build):
    entries = json.load(open(os.path.join(build, "compile_commands.json")))
    jobs = []
    template = None
    for entry in entries:
        if relative(entry["file"]) is None:
            continue
        args = compile_args(entry)
        jobs.append((entry["file"], args, entry["directory"]))
        if "/engine/" in entry["file"] and template is None:
            template = (args, entry["directory"])
    # The fuzz targets build only with the fuzz preset; the engine's flags parse them.
    fuzz = os.path.join(ROOT, "fuzz")
    if os.path.isdir(fuzz) and template:
        for name in sorted(os.listdir(fuzz)):
            if name.endswith(".cpp"):
                jobs.append((os.path.join(fuzz, name), template[0], template[1]))
    return jobs


def text_uses(name, own_locations):
    """Lines outside the function's own declarations that spell its name."""
    result = subprocess.run(
        ["git", "-C", ROOT, "grep", "-n", "-w", "-I", name, "--", ".", ":!build"],
        capture_output=True,
        text=True,
    )
    own = {(file, line) for file, line, _ in own_locations}
    uses = []
    for line in result.stdout.splitlines():
        file, number, _ = line.split(":", 2)
        if (file, int(number)) not in own:
            uses.append(line)
    return uses


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawTextHelpFormatter)
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "release"))
    parser.add_argument("--jobs", type=int, default=6)
    parser.add_argument("--json", help="also write the full result here")
    parser.add_argument("--text", type=int, default=3,
                        help="lines of other text naming each function to show (default 3)")
    parser.add_argument("--save", help="keep the parsed units' findings here (JSON)")
    parser.add_argument("--reuse", help="judge the findings --save kept instead of parsing again")
    parser.add_argument("--exclude", action="append", default=[],
                        help="path prefix whose functions are not reported (repeatable)")
    options = parser.parse_args()

    functions, references, unresolved = {}, [], set()
    if options.reuse:
        with open(options.reuse) as cached:
            raw = json.load(cached)
        functions, unresolved = raw["functions"], set(raw["unresolved"])
        references = [(a, b, tuple(c) if isinstance(c, list) else c) for a, b, c in raw["references"]]
    else:
        jobs = jobs_from(options.build)
        with Pool(options.jobs) as pool:
            for done, result in enumerate(pool.imap_unordered(scan, jobs, chunksize=4), 1):
                if "error" in result:
                    print(f"could not parse {result['error']}", file=sys.stderr)
                    continue
                for usr, f in result["functions"].items():
                    known = functions.setdefault(usr, f)
                    if known is not f:
                        known["locations"] = sorted(set(map(tuple, known["locations"])) |
                                                    set(map(tuple, f["locations"])))
                        known["virtual"] |= f["virtual"]
                        known["deleted_or_default"] |= f["deleted_or_default"]
                references.extend(result["references"])
                unresolved.update(result["unresolved"])
                print(f"\rparsed {done}/{len(jobs)}", end="", file=sys.stderr)
        print(file=sys.stderr)
        if options.save:
            with open(options.save, "w") as out:
                json.dump({"functions": functions, "references": references,
                           "unresolved": sorted(unresolved)}, out, default=list)

    # Call graph over every function of the repository; roots are callers outside the engine.
    callees = {}
    family = {}
    roots = set()
    for caller, callee, where in references:
        if caller == "override":
            for base in where:
                family.setdefault(callee, set()).add(base)
                family.setdefault(base, set()).add(callee)
        elif caller is None or caller not in functions:
            roots.add(callee)
        elif caller != callee:
            callees.setdefault(caller, set()).add(callee)
    for usr, f in functions.items():
        if f["name"] in unresolved or f["deleted_or_default"] or is_special(f):
            roots.add(usr)

    live = set()
    stack = list(roots)
    while stack:
        usr = stack.pop()
        if usr in live:
            continue
        live.add(usr)
        stack.extend(callees.get(usr, ()))
        stack.extend(family.get(usr, ()))

    unused = []
    for usr, f in functions.items():
        if usr in live:
            continue
        locations = [tuple(l) for l in f["locations"]]
        if any(l[0].startswith(prefix) for prefix in options.exclude for l in locations):
            continue
        f["usr"] = usr
        f["text_uses"] = text_uses(f["name"], locations)
        unused.append(f)
    unused.sort(key=lambda f: (f["locations"][0][0], f["locations"][0][1]))

    print(f"{len(functions)} engine functions, {len(functions) - len(unused)} live or excluded, "
          f"{len(unused)} unused")
    for f in unused:
        file, line, _ = f["locations"][0]
        flags = " (virtual)" if f["virtual"] else ""
        print(f"{file}:{line}: {f['qualified']}{flags}")
        for use in f["text_uses"][: options.text]:
            print(f"    text: {use[:150]}")
        if len(f["text_uses"]) > options.text:
            print(f"    text: ... {len(f['text_uses']) - options.text} more")
    if options.json:
        with open(options.json, "w") as out:
            json.dump(unused, out, indent=1, default=list)


if __name__ == "__main__":
    main()
