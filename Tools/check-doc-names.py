#!/usr/bin/env python3
"""Fails on a name or path in backticks in the README or Docs/*.md that the tree does not have.

A document that names a class, a function, a record key or a file the code no longer has sends a
newcomer looking for nothing, so each backticked span is checked against the files git tracks:

- a path must be a tracked file or folder, under the root, Code/Project/, Tools/ContentBuilder/
  or Content/, with or without its source ending; <placeholders> and * match any name. A built
  file (.arz, .dbr, .qst, .msh ...) must have its source's name in Content/; a path under build/
  must end in a target or a folder CMake names; a path the game makes at run time must have each
  of its parts written in the code.
- a file named without its folder must be the name of a tracked file (or, built, have its
  source in Content/).
- a name (a class, Class::Method, a key, a test or benchmark) must stand as a word in a source,
  build or content file; in `key = value` the key, and a quoted class name, are checked.
- a command's first word must be a tracked script or a program the build makes.

Not checked: file endings alone, command-line switches (/exec, --listen), commit ids, numbers,
lines of a level or record file quoted whole, and the handful of
programs and system files outside the tree listed in OUTSIDE. Markdown is not searched, so a
name does not vouch for itself.
"""
import bisect
import os
import re
import subprocess
import sys
from fnmatch import fnmatchcase

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))

# Programs, system files and settings of the machine that the documents name but the tree cannot
# hold. Keep this list short: a name of our own belongs in the tree, not here.
OUTSIDE = {
    "uptime", "setsid", "taskset", "perf", "heaptrack", "xdg-open", "turnserver", "echo",
    "LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES", "XDG_DATA_HOME", "libcgal-dev", "export",
}
BUILT_ENDINGS = {".arz", ".arc", ".dbr", ".qst", ".msh", ".tex", ".ogg", ".wav", ".anm", ".lvl",
                 ".map", ".ssh", ".pfx"}
SOURCE_ENDINGS = ("", ".h", ".cpp", ".toml", ".sh", ".py", ".md", ".txt", ".json")
SEARCHED_ROOTS = ("", "Code/Project/", "Tools/ContentBuilder/", "Content/", "Content/Resource/")
IDENT = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")
NAME = re.compile(r"~?[A-Za-z_][A-Za-z0-9_]*(\(\))?((::|\.)~?[A-Za-z_][A-Za-z0-9_]*(\(\))?)*\*?")
COMMIT = re.compile(r"[0-9a-f]{7,40}")


def git(*args):
    return subprocess.run(["git", "-C", ROOT, *args], check=True, capture_output=True, text=True).stdout


def load_tree():
    files = {f for f in git("ls-files", "-z", "--cached", "--others", "--exclude-standard").split("\0") if f}
    folders = set()
    for f in files:
        parts = f.split("/")
        for i in range(1, len(parts)):
            folders.add("/".join(parts[:i]))
    words = set()
    for f in files:
        if f.endswith(".md") or f == "Tools/check-doc-names.py":
            continue
        try:
            with open(os.path.join(ROOT, f), "rb") as fh:
                data = fh.read(4 << 20)
        except OSError:
            continue
        if b"\0" not in data:
            words |= set(IDENT.findall(data.decode("utf-8", "replace")))
    # Test programs are named after their folder (Tests/Play/Network gives test_play_network).
    for folder in folders:
        if folder.startswith("Tests/") and folder + "/CMakeLists.txt" in files:
            words.add("test_" + folder[len("Tests/"):].replace("/", "_").lower())
    return files, folders, words


class Checker:
    def __init__(self):
        self.files, self.folders, self.words = load_tree()
        self.sorted_words = sorted(self.words)
        self.basenames = {os.path.basename(f) for f in self.files}
        self.endings = {os.path.splitext(f)[1] for f in self.files if os.path.splitext(f)[1]}
        self.content_stems = {os.path.splitext(os.path.basename(f))[0].lower()
                              for f in self.files if f.startswith("Content/")}

    def is_tracked(self, path):
        path = path.rstrip("/")
        if "*" in path:
            return any(fnmatchcase(f, path) for f in self.files)
        return path in self.files or path in self.folders

    def path_exists(self, path):
        glob = re.sub(r"<[^>]*>", "*", path).replace("**", "*")
        if glob.startswith("./"):
            glob = glob[2:]
        for root in SEARCHED_ROOTS:
            for ending in SOURCE_ENDINGS:
                if self.is_tracked(root + glob + ending):
                    return True
        return False

    def word(self, w):
        if w.endswith("*"):  # kChunk*: any name that begins so
            i = bisect.bisect_left(self.sorted_words, w[:-1])
            return i < len(self.sorted_words) and self.sorted_words[i].startswith(w[:-1])
        return w in self.words or w in OUTSIDE

    def check_name(self, name):
        parts = [p.lstrip("~") for p in re.split(r"::|\.", name.replace("()", "")) if p]
        return all(self.word(p) for p in parts)

    def check_path(self, path):
        if path.startswith("~/") or path.startswith("/proc/"):
            return True
        if self.path_exists(path):
            return True
        stem, ending = os.path.splitext(path.rstrip("/"))
        base = os.path.basename(stem)
        if path.startswith("build/"):
            # Build output: its last part is a target or a folder the build writes.
            last = os.path.basename(path.rstrip("/"))
            return last.startswith("<") or self.word(last) or last in ("bin", "data", "screenshots")
        if path.startswith("Records/") and ending == ".dbr":
            # A built record: a file of its own, or a [section] of the file of its folder.
            folder = os.path.dirname(stem)
            if self.is_tracked(f"Content/{stem}.toml"):
                return True
            return self.has_text(f"[{base}]", f"Content/{folder}.toml")
        if ending.lower() in BUILT_ENDINGS:
            # A built file: a source of that name lies in Content/, or the builder names it.
            name = os.path.basename(path)
            return base.startswith("<") or base.lower() in self.content_stems or self.has_text(name)
        m = re.fullmatch(r"([a-z]\w*?)([A-Z][a-z]+)/([A-Z][a-z]+)", path)
        if m:  # offensivePhysicalMin/Max names two keys
            return self.word(m[1] + m[2]) and self.word(m[1] + m[3])
        # A benchmark with its arguments: the code names it as it stands.
        bare = re.sub(r"(/\d+)+$", "", path).rstrip("/")
        if bare != path.rstrip("/"):
            return self.word(bare) if "/" not in bare else self.has_text(f'"{bare}"')
        # A folder or file the game makes at run time: the code writes each part of it.
        return all(any(self.has_text(t) for t in (f'"{p}', f"{p}/", f'{p}"', f"/{p}"))
                   for p in path.strip("/").split("/"))

    def has_text(self, text, path=None):
        where = [path] if path else ["Code", "Platform", "Tools", "Tests", "Benchmarks", "Fuzz", "cmake"]
        where = [w for w in where if self.is_tracked(w)]
        if not where:
            return False
        found = subprocess.run(["git", "-C", ROOT, "grep", "-q", "-F", "-e", text, "--", *where])
        return found.returncode == 0

    def check_command(self, span):
        words = span.split()
        first = words[0]
        if first in OUTSIDE or first.startswith("-"):
            return True
        if "/" in first:
            return self.check_path(first)
        return self.word(first)

    def check(self, span):
        """True when the span names nothing missing; None when it is not checked at all."""
        s = span.strip()
        if not s or s in ("[", "]"):
            return None
        if COMMIT.fullmatch(s) and any(c.isdigit() for c in s):
            return None
        if s.startswith("/") and "/" not in s[1:]:  # a command-line switch of the game
            return None
        if re.fullmatch(r"\.[a-z.]+", s):  # a file ending
            return None
        if re.fullmatch(r"[A-Z]", s):  # a key on the keyboard
            return None
        m = re.fullmatch(r"\[\[?([A-Za-z_][A-Za-z0-9_.]*)\]\]?", s)
        if m:  # a record's or quest step's section
            return all(self.word(p) for p in m.group(1).split("."))
        m = re.fullmatch(r"([A-Za-z_][A-Za-z0-9_]*)\s*=\s*(.*)", s)
        if m:  # key = value, VARIABLE=value, tag=Text
            key, value = m.groups()
            if not self.word(key) and not key.isupper():
                return False
            q = re.fullmatch(r'"([A-Za-z_][A-Za-z0-9_]*)"', value.strip())
            if key.lower() == "class" and q:
                return self.word(q.group(1))
            return True
        if " " in s:
            # A line of a level, grid or record file quoted whole is not a name.
            if re.match(r"[a-z]+ ", s) and not re.match(r"(oskavarden\w*|test_\w+) ", s):
                return None
            return self.check_command(s)
        if "/" in s:
            return self.check_path(s)
        ending = os.path.splitext(s)[1]
        if re.fullmatch(r"[\w.-]+", s) and ending in self.endings | BUILT_ENDINGS:
            # A file named without its folder: some tracked file has that name, or a built one
            # has its source in Content/.
            return s in self.basenames or self.check_path(s)
        if NAME.fullmatch(s):
            return self.check_name(s)
        return None


def main():
    docs = ["README.md"] + sorted("Docs/" + f for f in os.listdir(os.path.join(ROOT, "Docs")) if f.endswith(".md"))
    checker = Checker()
    failures = 0
    # A span opens and closes with the same run of backticks, so ``a ` b`` holds a backtick.
    span = re.compile(r"(?<!`)(`+)([^`\n]|[^`\n].*?[^`\n])\1(?!`)")
    for doc in docs:
        in_block = False
        with open(os.path.join(ROOT, doc), encoding="utf-8") as fh:
            for number, line in enumerate(fh, 1):
                if line.lstrip().startswith("```"):
                    in_block = not in_block
                    continue
                if in_block:
                    continue
                for m in span.finditer(line):
                    if checker.check(m.group(2)) is False:
                        print(f"{doc}:{number}: `{m.group(2)}` is not in the tree")
                        failures += 1
    if failures:
        print(f"Document names: {failures} backticked names or paths are missing from the tree.")
        return 1
    print(f"Document names: every backticked name and path in {len(docs)} documents is in the tree.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
