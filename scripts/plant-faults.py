#!/usr/bin/env python3
"""Plant deliberate faults one at a time and see whether the test suite notices.

From a fixed seed, picks a fixed sample of places in the .cpp files of the
code folders (by default 15 per folder) and, one at a time, plants a fault
there: a comparison or a boolean operator flipped, a condition negated, a
statement dropped, a constant changed by one. After each, the ci preset is
rebuilt incrementally and the suite run; the fault counts as

  caught           a test failed,
  caught-by-hang   a test ran past the per-test timeout,
  missed           every test passed,
  not-compiling    the build failed (warnings are errors in the ci preset).

The file is put back after each fault. Run it only in a scratch tree nobody
works in (a detached worktree): it rewrites the sources while it runs.

Each place is keyed by a hash of the seed, the text of its line and the
change, so the same seed and the same tree give the same sample, and a place
whose line is untouched stays in the sample when other code changes or moves.
Results are appended as JSON lines to --results; a fault already there is not
run again, so an interrupted run resumes where it stopped.
"""

import argparse
import hashlib
import json
import os
import re
import signal
import subprocess
import sys
import time
from pathlib import Path

FOLDERS = ("internal", "simworld", "fendle", "hyracli")


def mask_literals(line):
    """The line with the insides of string and char literals and any trailing
    // comment blanked, so that no change is planted inside them."""
    out = []
    i = 0
    quote = None
    while i < len(line):
        c = line[i]
        if quote:
            if c == "\\" and i + 1 < len(line):
                out.append("  ")
                i += 2
                continue
            if c == quote:
                quote = None
                out.append(c)
            else:
                out.append(" ")
        elif c in "\"'":
            # A digit separator (1'000) is no literal.
            if c == "'" and i > 0 and line[i - 1].isalnum() and i + 1 < len(line) and line[i + 1].isalnum():
                out.append(c)
            else:
                quote = c
                out.append(c)
        elif line.startswith("//", i):
            out.append(" " * (len(line) - i))
            break
        else:
            out.append(c)
        i += 1
    return "".join(out)


SWAPS = [
    (" == ", " != "), (" != ", " == "),
    (" <= ", " < "), (" >= ", " > "), (" < ", " <= "), (" > ", " >= "),
    (" && ", " || "), (" || ", " && "),
    ("true", "false"), ("false", "true"),
]
WORD_SWAPS = {"true", "false"}
STATEMENT = re.compile(r"^\s*(?:[A-Za-z_][\w:.\->\[\]()]*\s*(?:=|\+=|-=|\|=)\s*.+|[A-Za-z_][\w:.\->\[\]]*\(.*\)|\+\+\w+|\w+\+\+|--\w+|\w+--);\s*$")
DECLARATION = re.compile(r"^\s*(?:const\s+)?(?:auto|int|bool|std::|unsigned|long|size_t|char|double|[A-Z]\w*(?:::\w+)*\s*[&*]?\s+\w+\s*[=({])")
CONDITION = re.compile(r"\b(if|while)\s*\(")
NUMBER = re.compile(r"(?<![\w.])(\d+)(?![\w.'])")


def matching_paren(text, open_at):
    depth = 0
    for i in range(open_at, len(text)):
        if text[i] == "(":
            depth += 1
        elif text[i] == ")":
            depth -= 1
            if depth == 0:
                return i
    return -1


def candidates(path, lines):
    """Every change this script can plant in the file, as (line index, new
    line, description)."""
    found = []
    in_block_comment = False
    for index, line in enumerate(lines):
        stripped = line.strip()
        if in_block_comment:
            if "*/" in stripped:
                in_block_comment = False
            continue
        if stripped.startswith("/*"):
            in_block_comment = "*/" not in stripped
            continue
        if not stripped or stripped.startswith(("//", "#", "*")) or "static_assert" in stripped:
            continue
        masked = mask_literals(line)
        for old, new in SWAPS:
            start = 0
            while True:
                at = masked.find(old, start)
                if at < 0:
                    break
                start = at + len(old)
                if old in WORD_SWAPS:
                    before = masked[at - 1] if at > 0 else " "
                    after = masked[at + len(old)] if at + len(old) < len(masked) else " "
                    if before.isalnum() or before == "_" or after.isalnum() or after == "_":
                        continue
                if old.strip() in ("<", ">", "<=", ">=") and ("template" in masked or "<<" in masked or ">>" in masked):
                    continue
                found.append((index, line[:at] + new + line[at + len(old):], f"'{old.strip()}' -> '{new.strip()}'"))
        for match in CONDITION.finditer(masked):
            open_at = match.end() - 1
            close_at = matching_paren(masked, open_at)
            if close_at > 0:
                inner = line[open_at + 1:close_at]
                new = line[:open_at + 1] + "!(" + inner + ")" + line[close_at:]
                found.append((index, new, f"{match.group(1)} condition negated"))
        for match in NUMBER.finditer(masked):
            if "[" in masked[:match.start()] and "]" in masked[match.end():] and masked.rstrip().endswith("];"):
                continue  # an array's size: a changed one rarely compiles
            value = int(match.group(1))
            new = line[:match.start()] + str(value + 1) + line[match.end():]
            found.append((index, new, f"constant {value} -> {value + 1}"))
        # A line that continues the statement above is no statement of its own.
        previous = next((l.strip() for l in reversed(lines[:index]) if l.strip()), ";")
        continued = previous.endswith((",", "(", "=", "+", "-", "*", "/", "<", "&", "|", "?"))
        if (STATEMENT.match(masked) and not DECLARATION.match(masked) and not continued
                and not stripped.startswith(("return", "throw", "else"))):
            indent = line[:len(line) - len(line.lstrip())]
            found.append((index, indent + ";\n", "statement dropped"))
    return found


def sample(root, seed, per_folder, folders):
    chosen = []
    for folder in folders:
        files = subprocess.run(["git", "-C", str(root), "ls-files", folder], check=True,
                               capture_output=True, text=True).stdout.split()
        keyed = []
        # The key leaves the file out, so code moved to another file of the
        # folder keeps its places in the sample.
        seen = {}
        for name in sorted(f for f in files if f.endswith(".cpp")):
            lines = (root / name).read_text().splitlines(keepends=True)
            for index, new, what in candidates(name, lines):
                ident = (lines[index].strip(), what, new.strip())
                seen[ident] = seen.get(ident, 0) + 1
                key = hashlib.sha256(f"{seed}\0{ident}\0{seen[ident]}".encode()).hexdigest()
                keyed.append((key, name, index, new, what))
        # The kinds of change in turn, so that a folder of many plain
        # statements is not sampled for dropped statements alone.
        by_kind = {}
        for entry in sorted(keyed):
            by_kind.setdefault(kind_of(entry[4]), []).append(entry)
        queues = [by_kind[kind] for kind in sorted(by_kind)]
        taken_lines = set()
        taken = 0
        while taken < per_folder and any(queues):
            for queue in queues:
                while queue and (queue[0][1], queue[0][2]) in taken_lines:
                    queue.pop(0)
                if not queue or taken >= per_folder:
                    continue
                key, name, index, new, what = queue.pop(0)
                taken_lines.add((name, index))
                taken += 1
                chosen.append({"id": key[:12], "folder": folder, "file": name, "line": index + 1,
                               "change": what, "new": new})
    return chosen


def kind_of(what):
    if what.startswith("'"):
        return "operator"
    return "condition" if "condition" in what else what.split()[0]


def run(command, cwd, timeout=None):
    started = time.monotonic()
    try:
        done = subprocess.run(command, cwd=cwd, capture_output=True, text=True, timeout=timeout)
        return done.returncode, done.stdout + done.stderr, time.monotonic() - started
    except subprocess.TimeoutExpired as expired:
        return None, str(expired.stdout or ""), time.monotonic() - started


def plant(root, fault, test_timeout, jobs, exclude):
    path = root / fault["file"]
    original = path.read_text()
    lines = original.splitlines(keepends=True)
    lines[fault["line"] - 1] = fault["new"]
    path.write_text("".join(lines))
    try:
        status, output, _ = run(["cmake", "--build", "--preset", "ci", f"-j{jobs}"], root, timeout=1800)
        if status != 0:
            return "not-compiling", ""
        status, output, seconds = run(["ctest", "--preset", "ci", "--stop-on-failure", f"-j{jobs}",
                                       "--timeout", str(test_timeout)] + (["-E", exclude] if exclude else []), root)
        if status == 0:
            return "missed", ""
        failed = re.findall(r"\d+/\d+ Test\s+#\d+: (\S+) \.+\*+(\w+)", output)
        names = [name for name, _ in failed]
        if any(kind == "Timeout" for _, kind in failed):
            return "caught-by-hang", " ".join(names)
        return "caught", " ".join(names)
    finally:
        path.write_text(original)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--root", default=".", help="the scratch tree, already configured with the ci preset")
    parser.add_argument("--seed", default="hyra-tarn-1")
    parser.add_argument("--per-folder", type=int, default=15)
    parser.add_argument("--folders", default=",".join(FOLDERS), help="comma-separated, of " + ", ".join(FOLDERS))
    parser.add_argument("--results", default="plant-faults.jsonl")
    parser.add_argument("--test-timeout", type=int, default=180, help="seconds a single test may take")
    parser.add_argument("--jobs", type=int, default=2)
    # Installing the package touches the machine others work on, one run at a time.
    parser.add_argument("--exclude", default="^install_package$", help="tests left out (ctest -E)")
    parser.add_argument("--caught-in", metavar="RESULTS",
                        help="only the faults of the sample that RESULTS records as caught: "
                             "whether a change of the tests loses any")
    parser.add_argument("--list", action="store_true", help="print the sample and stop")
    parser.add_argument("--report", action="store_true", help="summarise --results and stop")
    options = parser.parse_args()

    # Stopped by a signal, the planted file is still put back (the finally of plant).
    for stop in (signal.SIGINT, signal.SIGTERM):
        signal.signal(stop, lambda number, frame: sys.exit(128 + number))
    root = Path(options.root).resolve()
    folders = [f for f in options.folders.split(",") if f]
    faults = sample(root, options.seed, options.per_folder, folders)
    if options.caught_in:
        caught = {e["id"] for e in map(json.loads, Path(options.caught_in).read_text().splitlines())
                  if e["outcome"].startswith("caught")}
        faults = [f for f in faults if f["id"] in caught]
    if options.list:
        for fault in faults:
            print(f"{fault['id']} {fault['file']}:{fault['line']}: {fault['change']}")
        return 0

    results_path = Path(options.results)
    done = {}
    if results_path.exists():
        for line in results_path.read_text().splitlines():
            entry = json.loads(line)
            done[entry["id"]] = entry
    if not options.report:
        dirty = subprocess.run(["git", "-C", str(root), "status", "--porcelain", "--untracked-files=no"],
                               capture_output=True, text=True).stdout
        if dirty.strip():
            sys.exit(f"{root} has changes to tracked files; plant faults only in a clean scratch tree")
        for number, fault in enumerate(faults, 1):
            if fault["id"] in done:
                continue
            outcome, tests = plant(root, fault, options.test_timeout, options.jobs, options.exclude)
            entry = {k: fault[k] for k in ("id", "folder", "file", "line", "change", "new")}
            entry.update(outcome=outcome, tests=tests)
            done[fault["id"]] = entry
            with results_path.open("a") as out:
                out.write(json.dumps(entry) + "\n")
            print(f"[{number}/{len(faults)}] {fault['file']}:{fault['line']} {fault['change']}: {outcome} {tests}",
                  flush=True)
        # Leave the tree built as it is checked out.
        run(["cmake", "--build", "--preset", "ci", f"-j{options.jobs}"], root)

    report(faults, done)
    return 0


def report(faults, done):
    print(f"{'folder':10} {'caught':>7} {'by hang':>8} {'missed':>7} {'no build':>9} {'of':>4}")
    for folder in dict.fromkeys(f["folder"] for f in faults):
        entries = [done[f["id"]] for f in faults if f["folder"] == folder and f["id"] in done]
        count = {k: sum(1 for e in entries if e["outcome"] == k)
                 for k in ("caught", "caught-by-hang", "missed", "not-compiling")}
        print(f"{folder:10} {count['caught']:>7} {count['caught-by-hang']:>8} {count['missed']:>7} "
              f"{count['not-compiling']:>9} {len(entries):>4}")
    missed = [done[f["id"]] for f in faults if f["id"] in done and done[f["id"]]["outcome"] == "missed"]
    if missed:
        print("\nmissed:")
        for entry in missed:
            print(f"  {entry['file']}:{entry['line']}: {entry['change']}: {entry.get('new', '').strip()}")


if __name__ == "__main__":
    sys.exit(main())
