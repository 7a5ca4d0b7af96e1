"""Checks the macOS backend's Objective-C++ here, where no Mac SDK exists.

Three checks for each file given:
1. It compiles (syntax and types only) for arm64 macOS 11 with ARC against our stand-in
   declarations of the AppKit, Foundation, Security and WebKit interfaces (sdk/), with the strict
   warnings as errors: a misspelled selector, a wrong block type, a missing required method, an
   unguarded newer interface or nil where the SDK's nullability says nonnull fails it.
2. Every method an @implementation defines is declared by its class, a superclass or one of
   their protocols. A delegate method with a misspelled name otherwise compiles and is never
   called.
3. A file that implements a category implements a class too, unless the backend's library is
   linked with -ObjC (read from CMakeLists.txt): the linker takes an object file from a static
   library only for a symbol another one names, and a category defines none, so its methods would
   silently be missing from the app.

Darwin's C++ library is not here; Debian's arm64 libstdc++ and C library headers stand in.
"""

import argparse
import re
import subprocess
import sys
import tempfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = HERE.parents[1]
SDK = HERE / "sdk"

CROSS = Path("/usr/aarch64-linux-gnu/include")
WARNINGS = [
    "-Wall", "-Wextra", "-Werror",
    "-Wobjc-method-access", "-Wundeclared-selector", "-Wprotocol", "-Wincomplete-implementation",
    "-Wmismatched-parameter-types", "-Wmismatched-return-types", "-Wunguarded-availability",
    "-Wobjc-designated-initializers", "-Wobjc-property-implementation",
    # On by default, named so that they stay on: nil where the SDK says nonnull, and a stand-in
    # header whose nullability is only partly marked.
    "-Wnonnull", "-Wnullability", "-Wnullability-completeness",
]
# Header-only libraries of the portable code, found on the host system.
THIRD_PARTY = ["nlohmann"]


def clang_resource_include(clang):
    out = subprocess.run([clang, "-print-resource-dir"], capture_output=True, text=True, check=True)
    return Path(out.stdout.strip()) / "include"


def cxx_include_dirs():
    versions = sorted((CROSS / "c++").iterdir(), key=lambda p: int(p.name.split(".")[0]))
    if not versions:
        raise SystemExit(f"no arm64 C++ library headers under {CROSS}/c++")
    top = versions[-1]
    return [top, top / "aarch64-linux-gnu"]


def compile_command(clang, source, extra_include):
    command = [
        clang, "-target", "arm64-apple-macos11", "-fobjc-runtime=macosx-11.0",
        "-x", "objective-c++", "-std=c++20", "-fobjc-arc", "-fblocks", "-fsyntax-only",
        "-nostdinc", "-nostdinc++", "-D_GNU_SOURCE",
        "-include", str(SDK / "prelude.h"), "-I", str(SDK), "-I", str(ROOT),
    ]
    for directory in cxx_include_dirs() + [clang_resource_include(clang), CROSS, extra_include]:
        command += ["-isystem", str(directory)]
    return command + WARNINGS + [str(source)]


def compile_check(clang, sources):
    failures = 0
    with tempfile.TemporaryDirectory() as third_party:
        for name in THIRD_PARTY:
            Path(third_party, name).symlink_to(Path("/usr/include") / name)
        for source in sources:
            result = subprocess.run(compile_command(clang, source, third_party),
                                    capture_output=True, text=True)
            if result.returncode != 0:
                failures += 1
                print(f"FAIL compile {source}\n{result.stderr}", end="")
            else:
                print(f"ok   compile {source}")
    return failures


# --- The declared-method check -------------------------------------------------------------

def strip_comments(text):
    text = re.sub(r"/\*.*?\*/", " ", text, flags=re.S)
    return re.sub(r"//[^\n]*", " ", text)


def without_groups(text, open_char, close_char):
    """The text with every balanced (…) or {…} group taken out."""
    out, depth = [], 0
    for char in text:
        if char == open_char:
            depth += 1
        elif char == close_char and depth:
            depth -= 1
        elif depth == 0:
            out.append(char)
    return "".join(out)


def selector_of(signature):
    """The selector of a method declaration or definition, from after its "-"/"+"."""
    flat = without_groups(signature, "(", ")")
    parts = re.findall(r"(\w+)\s*:", flat)
    if parts:
        return "".join(part + ":" for part in parts)
    return re.match(r"\s*(\w+)", flat).group(1)


def methods_in(body):
    """Selectors of the methods and property accessors declared in an @interface/@protocol body."""
    selectors = set()
    body = without_groups(body, "{", "}")
    for statement in body.split(";"):
        statement = statement.strip()
        statement = re.sub(r"^@(optional|required)\s*", "", statement).strip()
        if statement.startswith(("-", "+")):
            selectors.add(selector_of(statement[1:].split(")", 1)[1]))
        elif statement.startswith("@property"):
            attributes = re.match(r"@property\s*(\(([^)]*)\))?", statement)
            names = attributes.group(2) or ""
            name = re.findall(r"(\w+)\s*(?:API_\w+\(.*\))?\s*$", without_groups(statement, "(", ")"))
            if not name:
                continue
            getter = re.search(r"getter\s*=\s*(\w+)", names)
            selectors.add(getter.group(1) if getter else name[0])
            if "readonly" not in names:
                selectors.add(f"set{name[0][0].upper()}{name[0][1:]}:")
    return selectors


DECLARATION = re.compile(
    r"@(interface|protocol)\s+(\w+)\s*(?:\(\s*(\w*)\s*\))?\s*(?::\s*(\w+))?\s*(?:<([^>]*)>)?"
    r"(.*?)@end", re.S)
IMPLEMENTATION = re.compile(r"@implementation\s+(\w+)(.*?)@end", re.S)


def read_declarations(paths):
    classes, protocols = {}, {}
    for path in paths:
        text = strip_comments(Path(path).read_text())
        # Generic parameters would read as protocol lists.
        text = re.sub(r"(@interface\s+\w+)\s*<[^>]*>\s*:", r"\1 :", text)
        text = re.sub(r"(:\s*\w+)\s*<\s*(ObjectType|KeyType, ObjectType)\s*>", r"\1", text)
        for kind, name, _category, superclass, adopted, body in DECLARATION.findall(text):
            if kind == "protocol" and body.lstrip().startswith(";"):
                continue  # a forward declaration
            entry = (classes if kind == "interface" else protocols).setdefault(
                name, {"super": None, "protocols": set(), "methods": set()})
            if superclass:
                entry["super"] = superclass
            entry["protocols"] |= {p.strip() for p in adopted.split(",") if p.strip()}
            entry["methods"] |= methods_in(body)
    return classes, protocols


def declared_for(name, classes, protocols):
    seen, declared = set(), set()
    pending = [("class", name)]
    while pending:
        kind, current = pending.pop()
        if (kind, current) in seen:
            continue
        seen.add((kind, current))
        entry = (classes if kind == "class" else protocols).get(current)
        if entry is None:
            continue
        declared |= entry["methods"]
        pending += [("protocol", p) for p in entry["protocols"]]
        if kind == "class" and entry["super"]:
            pending.append(("class", entry["super"]))
    return declared


def implemented(path):
    text = strip_comments(Path(path).read_text())
    found = []
    for name, body in IMPLEMENTATION.findall(text):
        body = re.sub(r"^\s*\{.*?\n\}", "", body, count=1, flags=re.S)  # instance variables
        for match in re.finditer(r"^[-+]\s*\(", body, flags=re.M):
            signature = body[match.start() + 1:]
            signature = signature[:re.search(r"[{;]", signature).start()]
            found.append((name, selector_of(signature.split(")", 1)[1])))
    return found


def declaration_check(sources):
    headers = sorted(SDK.rglob("*.h")) + sorted({p for s in sources for p in Path(s).parent.glob("*.h")})
    classes, protocols = read_declarations(list(headers) + list(sources))
    failures = 0
    for source in sources:
        for name, selector in implemented(source):
            if selector not in declared_for(name, classes, protocols):
                failures += 1
                print(f"FAIL declared {source}: {name} defines -{selector}, which neither the "
                      f"class nor any of its protocols declares")
    if not failures:
        print(f"ok   declared: every implemented method of {len(sources)} files")
    return failures


CATEGORY = re.compile(r"@implementation\s+(\w+)\s*\(\s*(\w*)\s*\)")


def links_all_objc(cmake_text):
    """Whether the backend's library carries -ObjC to the app's link."""
    text = re.sub(r"#[^\n]*", " ", cmake_text)
    return re.search(r"target_link_options\(\s*mt_backend\b[^)]*-ObjC\b", text) is not None


def category_link_check(sources, cmake_file):
    if links_all_objc(Path(cmake_file).read_text()):
        print(f"ok   linked: {cmake_file} links the backend with -ObjC")
        return 0
    failures = 0
    for source in sources:
        text = strip_comments(Path(source).read_text())
        categories = CATEGORY.findall(text)
        if categories and not re.search(r"@implementation\s+\w+\s*(?:\{|\n|$)", text):
            failures += 1
            names = ", ".join(f"{name} ({category})" for name, category in categories)
            print(f"FAIL linked {source}: the category {names} is the file's only implementation "
                  f"and {cmake_file} links the backend without -ObjC: the linker drops it")
    if not failures:
        print("ok   linked: every category's file implements a class of its own")
    return failures


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--clang", default="clang++")
    parser.add_argument("--link", type=Path, default=ROOT / "CMakeLists.txt",
                        help="the CMake file that links the backend (default: the project's)")
    parser.add_argument("sources", nargs="*", type=Path)
    args = parser.parse_args()
    sources = args.sources or sorted((ROOT / "shell" / "cocoa").glob("*.mm"))
    failures = (compile_check(args.clang, sources) + declaration_check(sources)
                + category_link_check(sources, args.link))
    print("macOS gate: " + ("FAILED" if failures else "passed"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
