#!/usr/bin/env bash
# Runs clang-tidy (the checks of .clang-tidy) and fails on any warning.
#   tools/run-clang-tidy.sh BUILD_DIR                         every C++ source of the tree
#   tools/run-clang-tidy.sh BUILD_DIR --changed [BASE_BRANCH] only what differs from the merge
#                                                             base with BASE_BRANCH (main)
# BUILD_DIR holds compile_commands.json. The sources are those of src/, tests/, tools/, bench/ and
# fuzz/ that the build compiles (generated files are not checked); headers are checked through
# the sources that include them (.clang-tidy's HeaderFilterRegex). With --changed, a changed
# header stands for the source file of the same name, and files that are not committed count as
# changed. QUILLFOX_TIDY_JOBS files are checked at a time (the number of processors unless set).
# Nothing to check (no clang-tidy, no compile commands, no changes) passes and says why.
set -euo pipefail
build_dir=$(cd "$1" && pwd)
mode=${2:-all}
base_branch=${3:-main}
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=${QUILLFOX_TIDY_JOBS:-$(nproc)}

tidy=$(command -v clang-tidy-14 || command -v clang-tidy || true)
if [ -z "$tidy" ]; then
    echo "clang-tidy is not installed: nothing checked"
    exit 0
fi
if [ ! -f "$build_dir/compile_commands.json" ]; then
    echo "no compile_commands.json in $build_dir: nothing checked"
    exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
case "$mode" in
all)
    : >"$work/changed"
    what="every source"
    ;;
--changed)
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
    {
        git diff --name-only --diff-filter=d "$base" -- '*.cpp' '*.h'
        git ls-files --others --exclude-standard -- '*.cpp' '*.h'
    } | sort -u >"$work/changed"
    what="the files changed against $base_branch"
    ;;
*)
    echo "usage: $0 BUILD_DIR [--changed [BASE_BRANCH]]" >&2
    exit 2
    ;;
esac

# The compile commands of the plain build only: the sanitized and instrumented copies of the
# libraries compile the same files again.
python3 - "$build_dir/compile_commands.json" "$work/compile_commands.json" "$root" "$mode" "$work/changed" \
    "$work/files" <<'PYTHON'
import json, os, re, sys
source, target, root, mode, changed, listing = sys.argv[1:7]
variant = re.compile(r"_(sanitized|tsan|fuzz)\.dir/")
commands = [c for c in json.load(open(source)) if not variant.search(c.get("command", "") + c.get("output", ""))]
json.dump(commands, open(target, "w"))
folders = tuple(os.path.join(root, folder) + os.sep for folder in ("src", "tests", "tools", "bench", "fuzz"))
ours = []
for command in commands:
    path = os.path.realpath(command["file"])
    if path.startswith(folders) and path not in ours:
        ours.append(path)
if mode == "all":
    files = ours
else:
    files = []
    for name in open(changed).read().split():
        path = os.path.realpath(os.path.join(root, name))
        if path.endswith(".h"):
            path = path[:-2] + ".cpp"
        if path in ours and path not in files:
            files.append(path)
open(listing, "w").write("".join(f + "\n" for f in sorted(files)))
PYTHON

if [ ! -s "$work/files" ]; then
    echo "no C++ file to check in $what: nothing checked"
    exit 0
fi
echo "clang-tidy on $(wc -l <"$work/files" | tr -d ' ') files ($what), $jobs at a time"
# The "warnings generated" counts of the system headers stay out of the output.
tr '\n' '\0' <"$work/files" |
    xargs -0 -n 1 -P "$jobs" sh -c '"$0" -p "$1" --quiet --extra-arg=-Wno-unknown-warning-option "$2" 2>/dev/null' \
        "$tidy" "$work"
