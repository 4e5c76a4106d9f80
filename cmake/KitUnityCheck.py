#!/usr/bin/env python3
"""Fails when two sources compiled together in one unity batch could see each
other's file-local names.

A unity batch is one translation unit made of several sources. Each source
was written to be compiled alone, so whatever it keeps to itself - names in
an anonymous namespace, static functions and variables, namespace-scope
constants, macros it leaves defined, using-directives at file scope - must
not reach the other sources of its batch: there it could collide, add an
overload that wins a call, or rewrite a token. This reads the batch files
the build generated (each a list of #include lines) and reports, per batch:

  * a file-local name declared by two of its sources,
  * a file-local name of one source used as an identifier by another,
  * a macro one source leaves defined that a later source spells,
  * a using-directive at file scope that a later source does not repeat.

The parse is lexical and errs towards reporting: a source that trips it goes
to another batch rather than being edited. A source with compiler pragmas or
target attributes, which change how the code after or beside them is
compiled, is compiled alone.
"""
import re
import sys
from pathlib import Path

TOKEN = re.compile(r"""
    (?P<raw>R"(?P<delim>[^(\s]*)\((?:.|\n)*?\)(?P=delim)")
  | (?P<str>"(?:\\.|[^"\\\n])*")
  | (?P<chr>'(?:\\.|[^'\\\n])*')
  | (?P<ident>[A-Za-z_]\w*)
  | (?P<num>\.?\d(?:[\w.']|[eEpP][+-])*)
  | (?P<punct>::|->|[{}()\[\];,<>=]|\S)
""", re.VERBOSE)

KEYWORDS = set("""
alignas alignof asm auto bool break case catch char char8_t char16_t char32_t class const
consteval constexpr constinit const_cast continue co_await co_return co_yield decltype default
delete do double dynamic_cast else enum explicit export extern false final float for friend goto
if inline int long mutable namespace new noexcept nullptr operator override private protected
public register reinterpret_cast requires return short signed sizeof static static_assert
static_cast struct switch template this thread_local throw true try typedef typeid typename
union unsigned using virtual void volatile wchar_t while
""".split())


def strip_comments(text):
    """Comments and line continuations removed; strings kept for the lexer."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            out.append(" ")
            i = n if j < 0 else j + 2
        elif c == '"' or c == "'":
            m = re.compile(r'R"([^(\s]*)\((?:.|\n)*?\)\1"').match(text, i - 1) if i and text[i - 1] == "R" else None
            if m:
                out.append(m.group(0)[1:])
                i = m.end()
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1])
            i = j + 1
        elif text.startswith("\\\n", i):
            i += 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


class Source:
    """What one file declares: every name at namespace scope, the file-local
    ones among them, the macros it leaves defined, its file-scope
    using-directives and the project headers it includes."""

    def __init__(self, path):
        self.path = path
        text = strip_comments(Path(path).read_text(encoding="utf-8", errors="replace"))
        # Pragmas and target attributes change how the compiler treats the
        # code after them or beside them: such a source is compiled alone.
        self.alone = re.search(r"^\s*#\s*pragma\s+(GCC|clang)\b|__attribute__\s*\(\(\s*target\s*\(", text, re.M) is not None
        code_lines = []
        self.macros = {}
        self.includes = []
        for line in text.split("\n"):
            m = re.match(r"\s*#\s*(define|undef)\s+([A-Za-z_]\w*)", line)
            if m:
                if m.group(1) == "define":
                    self.macros[m.group(2)] = True
                else:
                    self.macros.pop(m.group(2), None)
            m = re.match(r'\s*#\s*include\s*"([^"]+)"', line)
            if m:
                self.includes.append(m.group(1))
            code_lines.append("" if line.lstrip().startswith("#") else line)
        self.tokens = [m.group(0) for m in TOKEN.finditer("\n".join(code_lines))]
        # Names spelled unqualified: only those can find another source's.
        self.idents = {t for k, t in enumerate(self.tokens)
                       if re.match(r"[A-Za-z_]\w*$", t) and (k == 0 or self.tokens[k - 1] not in ("::", ".", "->"))}
        self.aliases = {}
        self.locals = set()
        self.declared = set()
        self.using_directives = set()
        self._scan()

    def _scan(self):
        # Scope stack entries: "anon", "ns" (named namespace or extern "C"),
        # "other" (class, function, initialiser: not scanned).
        stack = []
        stmt = []
        toks = self.tokens
        i = 0
        while i < len(toks):
            t = toks[i]
            at_ns_scope = all(s != "other" for s in stack)
            if t == "{":
                if at_ns_scope:
                    kind = self._brace_kind(stmt)
                    if kind == "other":
                        self._declaration(stmt, stack, opening=True)
                        # Unscoped enumerators are names of the enclosing scope.
                        if stmt[:1] == ["enum"] and stmt[1:2] not in (["class"], ["struct"]):
                            i = self._enumerators(i, stack)
                            stmt = []
                            continue
                    stack.append(kind)
                else:
                    stack.append("other")
                stmt = []
            elif t == "}":
                if stack:
                    stack.pop()
                stmt = [] if all(s != "other" for s in stack) and not self._ends_class(i) else stmt
            elif t == ";":
                if at_ns_scope:
                    self._declaration(stmt, stack, opening=False)
                stmt = []
            elif at_ns_scope:
                stmt.append(t)
            i += 1

    def _ends_class(self, i):
        # "struct X { ... } x;" declares x after the brace closes.
        nxt = self.tokens[i + 1] if i + 1 < len(self.tokens) else ";"
        return nxt not in (";", "}") and re.match(r"[A-Za-z_]\w*$", nxt) is not None and nxt not in KEYWORDS

    @staticmethod
    def _brace_kind(stmt):
        if stmt == ["namespace"] or stmt == ["inline", "namespace"]:
            return "anon"
        if stmt[:1] == ["namespace"] or stmt[:2] == ["inline", "namespace"]:
            return "ns"
        if stmt[:1] == ["extern"] and len(stmt) == 2 and stmt[1].startswith('"'):
            return "ns"
        return "other"

    def _enumerators(self, i, stack):
        local = self._file_local([], stack)
        depth = 0
        expect = True
        i += 1
        while i < len(self.tokens):
            t = self.tokens[i]
            if t in "({[":
                depth += 1
            elif t in ")]":
                depth -= 1
            elif t == "}":
                if depth == 0:
                    break
                depth -= 1
            elif t == "," and depth == 0:
                expect = True
                i += 1
                continue
            elif expect and depth == 0 and re.match(r"[A-Za-z_]\w*$", t):
                self.declared.add(t)
                if local:
                    self.locals.add(t)
            expect = False
            i += 1
        # Resume at the closing brace with the enum's scope open, so the
        # brace pops it.
        stack.append("other")
        return i

    @staticmethod
    def _file_local(stmt, stack):
        if "anon" in stack:
            return True
        head = [t for t in stmt if t not in ("inline", "[[", "]]")]
        if "static" in head[:4]:
            return True
        # Namespace-scope constants have internal linkage unless declared
        # extern or inline.
        if ("const" in stmt or "constexpr" in stmt) and "extern" not in stmt and "inline" not in stmt:
            before = stmt[:stmt.index("=")] if "=" in stmt else stmt
            return "(" not in before
        return False

    def _declaration(self, stmt, stack, opening):
        stmt = self._without_attributes(stmt)
        if not stmt:
            return
        if stmt[:2] == ["using", "namespace"]:
            # The anonymous namespace is one and the same across a batch.
            self.using_directives.add("".join(stmt[2:]))
            return
        # template<...> prefix
        if stmt[0] == "template":
            depth = 0
            for k, t in enumerate(stmt):
                if t == "<":
                    depth += 1
                elif t == ">":
                    depth -= 1
                    if depth == 0:
                        stmt = stmt[k + 1:]
                        break
            if not stmt:
                return
        if stmt[0] == "static_assert" or (stmt[0] == "extern" and stmt[1:2] != ["const"] and len(stmt) == 2):
            return
        name = None
        for k, t in enumerate(stmt):
            if t in ("struct", "class", "union", "enum"):
                rest = [x for x in stmt[k + 1:] if x not in ("class", "struct", "final")]
                if rest and re.match(r"[A-Za-z_]\w*$", rest[0]):
                    name = rest[0]
                break
        if name is None and stmt[0] == "using" and len(stmt) > 2 and stmt[2] == "=":
            name = stmt[1]
            self.aliases[name] = tuple(stmt[3:])
        elif name is None and stmt[0] == "using":
            name = stmt[-1]
            self.aliases[name] = tuple(x for x in stmt[1:] if x != "typename")
        elif name is None and stmt[0] == "typedef":
            idents = [t for t in stmt if re.match(r"[A-Za-z_]\w*$", t) and t not in KEYWORDS]
            name = idents[-1] if idents else None
        elif name is None:
            name = self._declarator(stmt)
        if name and name not in KEYWORDS:
            self.declared.add(name)
            if stmt[0] != "extern" and self._file_local(stmt, stack):
                self.locals.add(name)

    @staticmethod
    def _without_attributes(stmt):
        # [[nodiscard]] and its kin say nothing about the name or its linkage.
        out = []
        k = 0
        while k < len(stmt):
            if stmt[k] == "[" and k + 1 < len(stmt) and stmt[k + 1] == "[":
                depth = 0
                while k < len(stmt):
                    depth += {"[": 1, "]": -1}.get(stmt[k], 0)
                    k += 1
                    if depth == 0:
                        break
                continue
            out.append(stmt[k])
            k += 1
        return out

    @staticmethod
    def _declarator(stmt):
        angle = 0
        prev = None
        for k, t in enumerate(stmt):
            if t == "<" and prev is not None and re.match(r"[A-Za-z_]\w*$", prev):
                angle += 1
            elif t == ">" and angle:
                angle -= 1
            elif angle == 0 and t in ("(", "=", "[", "{", ":"):
                if t == ":" and prev == ":":
                    continue
                # A name with no type before it is a macro's or a
                # function's call, not a declaration.
                if prev and re.match(r"[A-Za-z_]\w*$", prev) and prev not in KEYWORDS \
                        and k >= 2 and stmt[k - 2] != "::":
                    return prev
                return None
            prev = t
        if prev and re.match(r"[A-Za-z_]\w*$", prev) and prev not in KEYWORDS and len(stmt) > 1 \
                and (len(stmt) < 2 or stmt[-2] != "::"):
            return prev
        return None


def same_alias(a, b, name):
    """Both name the same thing the same way (using X = T, using N::X): harmless."""
    return name in a.aliases and a.aliases[name] == b.aliases.get(name)


class Project:
    """Sources and the project headers they include, each parsed once."""

    def __init__(self, include_dirs):
        self.include_dirs = [Path(d) for d in include_dirs]
        self.files = {}
        self.closures = {}

    def file(self, path):
        path = str(Path(path).resolve())
        if path not in self.files:
            self.files[path] = Source(path)
        return self.files[path]

    def headers(self, source):
        """The project headers a file includes, directly or through others."""
        if source.path in self.closures:
            return self.closures[source.path]
        self.closures[source.path] = found = set()
        for name in source.includes:
            for d in [Path(source.path).parent] + self.include_dirs:
                if (d / name).is_file():
                    header = self.file(d / name)
                    found.add(header.path)
                    found |= self.headers(header)
                    break
        return found

    def seen_by(self, source, other):
        """What the project headers of other that source does not include
        itself bring into source's part of a batch: their names and macros."""
        names, macros = set(), set()
        for h in self.headers(other) - self.headers(source) - {source.path}:
            header = self.files[h]
            names |= header.declared
            macros |= set(header.macros)
        return names, macros

    def conflicts(self, a, b):
        """What goes wrong when source a is followed by source b in one batch."""
        problems = []
        shared = {n for n in a.locals & b.locals if not same_alias(a, b, n)}
        if shared:
            problems.append(f"{a.path} and {b.path} both keep {', '.join(sorted(shared))}")
        for x, y in ((a, b), (b, a)):
            leaked = {n for n in (x.locals - y.locals) & y.idents if not same_alias(x, y, n)}
            if leaked:
                problems.append(f"{y.path} spells {', '.join(sorted(leaked))}, file-local in {x.path}")
            names, macros = self.seen_by(x, y)
            clash = x.locals & names
            if clash:
                problems.append(f"{x.path} keeps {', '.join(sorted(clash))}, declared by a header of {y.path}")
            if x is b:
                spelled = macros & (x.idents | set(x.macros))
                if spelled:
                    problems.append(f"{x.path} spells {', '.join(sorted(spelled))}, a macro of a header of {y.path}")
        spelled = set(a.macros) & (b.idents | set(b.macros))
        if spelled:
            problems.append(f"{a.path} leaves macro {', '.join(sorted(spelled))} defined, spelled in {b.path}")
        missing = a.using_directives - b.using_directives
        if missing:
            problems.append(f"{a.path} has 'using namespace {', '.join(sorted(missing))}' at file scope, "
                            f"which reaches {b.path}")
        return problems

    def check_batch(self, paths):
        sources = [self.file(p) for p in paths]
        problems = []
        if len(sources) > 1:
            problems += [f"{s.path} has compiler pragmas or target attributes" for s in sources if s.alone]
        for i, a in enumerate(sources):
            for b in sources[i + 1:]:
                problems += self.conflicts(a, b)
        return problems

    def group(self, size, paths):
        """Packs the sources, in their order, into batches of at most size
        whose members do not conflict: each source joins the first batch
        that has room and takes it. Returns one batch number a source."""
        batches = []
        numbers = []
        for s in (self.file(p) for p in paths):
            for n, members in enumerate(batches):
                if len(members) < size and not s.alone and not members[0].alone \
                        and not any(self.conflicts(m, s) for m in members):
                    members.append(s)
                    numbers.append(n)
                    break
            else:
                batches.append([s])
                numbers.append(len(batches) - 1)
        return numbers


def batch_sources(unity_file):
    text = Path(unity_file).read_text()
    return [m.group(1) for m in re.finditer(r'#include\s+"([^"]+)"', text)]


USAGE = """usage: KitUnityCheck.py [-I<dir>]... <unity batch file or directory>...
       KitUnityCheck.py [-I<dir>]... --batch <source>...
       KitUnityCheck.py [-I<dir>]... --group <batch size> <source>..."""


def main(argv):
    args = argv[1:]
    include_dirs = [a[2:] for a in args if a.startswith("-I")]
    args = [a for a in args if not a.startswith("-I")]
    project = Project(include_dirs)
    if len(args) >= 2 and args[0] == "--group":
        print(";".join(str(n) for n in project.group(int(args[1]), args[2:])))
        return 0
    if args[:1] == ["--batch"]:
        batches = [("batch", args[1:])]
    else:
        files = []
        for arg in args:
            p = Path(arg)
            files += sorted(p.glob("unity_*_cxx.cxx")) if p.is_dir() else [p]
        batches = [(f.name, batch_sources(f)) for f in files]
    if not batches:
        print(USAGE, file=sys.stderr)
        return 2
    failures = 0
    for name, paths in batches:
        problems = project.check_batch(paths)
        for p in problems:
            print(f"{name}: {p}")
        failures += len(problems)
    print(f"{len(batches)} batches checked, {failures} problems")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
