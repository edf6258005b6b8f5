#!/usr/bin/env bash
# Runs clang-tidy (the checks of .clang-tidy) on the C++ files of this checkout that differ from
# the merge base with main, committed or not: a source file when it changed, and for a changed
# header the source file of the same name. Warnings fail the run. Nothing to check (no changes, a
# fresh clone of main, no main branch, not a git checkout, no clang-tidy) passes and says why.
#   tools/run-clang-tidy.sh BUILD_DIR [BASE_BRANCH]      (BUILD_DIR holds compile_commands.json)
set -euo pipefail
build_dir=$(cd "$1" && pwd)
base_branch=${2:-main}
cd "$(dirname "$0")/.."
root=$(pwd)

tidy=$(command -v clang-tidy-14 || command -v clang-tidy || true)
if [ -z "$tidy" ]; then
    echo "clang-tidy is not installed: nothing checked"
    exit 0
fi
if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    echo "not a git checkout: nothing checked"
    exit 0
fi
base=""
for ref in "$base_branch" "origin/$base_branch"; do
    base=$(git merge-base HEAD "$ref" 2>/dev/null) && break
    base=""
done
if [ -z "$base" ]; then
    echo "no branch $base_branch to compare with: nothing checked"
    exit 0
fi

if [ ! -f "$build_dir/compile_commands.json" ]; then
    echo "no compile_commands.json in $build_dir: nothing checked"
    exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
{
    git diff --name-only --diff-filter=d "$base" -- '*.cpp' '*.h'
    git ls-files --others --exclude-standard -- '*.cpp' '*.h'
} | sort -u >"$work/changed"

# The compile commands of the plain build only: the sanitized and instrumented copies of the
# libraries compile the same files again.
python3 - "$build_dir/compile_commands.json" "$work/compile_commands.json" "$root" "$work/changed" \
    "$work/files" <<'PYTHON'
import json, os, re, sys
source, target, root, changed, listing = sys.argv[1:6]
variant = re.compile(r"_(sanitized|tsan|fuzz)\.dir/")
commands = [c for c in json.load(open(source)) if not variant.search(c.get("command", "") + c.get("output", ""))]
json.dump(commands, open(target, "w"))
known = {os.path.realpath(c["file"]) for c in commands}
files = []
for name in open(changed).read().split():
    path = os.path.realpath(os.path.join(root, name))
    if path.endswith(".h"):
        path = path[:-2] + ".cpp"
    if path in known and path not in files:
        files.append(path)
open(listing, "w").write("".join(f + "\n" for f in files))
PYTHON

if [ ! -s "$work/files" ]; then
    echo "no changed C++ file against $base_branch: nothing checked"
    exit 0
fi
echo "clang-tidy on $(wc -l <"$work/files" | tr -d ' ') changed files against $base_branch"
# Two at a time; the "warnings generated" counts of the system headers stay out of the output.
tr '\n' '\0' <"$work/files" |
    xargs -0 -n 1 -P 2 sh -c '"$0" -p "$1" --quiet --extra-arg=-Wno-unknown-warning-option "$2" 2>/dev/null' \
        "$tidy" "$work"
