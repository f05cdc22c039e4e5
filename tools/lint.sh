#!/usr/bin/env bash
# Checks the C++ sources: every file against clang-format, and the files changed since the base
# (by default what upstream lacks, or else the last commit; TB_LINT_BASE names another) against
# clang-tidy with warnings as errors.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${TB_LINT_JOBS:-$(nproc)}

mapfile -t all < <(git ls-files --cached --others --exclude-standard '*.cpp' '*.h' | while read -r f; do [ -f "$f" ] && echo "$f"; done)
echo "clang-format: ${#all[@]} files"
if ! printf '%s\0' "${all[@]}" | xargs -0 -P "$jobs" -n 40 clang-format --dry-run --Werror; then
  echo "clang-format: the files above are not formatted; run clang-format -i on them" >&2
  exit 1
fi

base=${TB_LINT_BASE:-}
if [ -z "$base" ]; then
  upstream=$(git merge-base HEAD '@{upstream}' 2>/dev/null || true)
  if [ -n "$upstream" ] && [ "$upstream" != "$(git rev-parse HEAD)" ]; then
    base=$upstream
  elif git rev-parse -q --verify HEAD~1 >/dev/null; then
    base=HEAD~1
  else
    echo "clang-tidy: no earlier commit to compare with; nothing to check"
    exit 0
  fi
fi
# A changed header is checked through the source file of the same name, if there is one.
mapfile -t changed < <(
  { git diff --name-only --diff-filter=d "$base" -- '*.cpp' '*.h'; git ls-files --others --exclude-standard '*.cpp' '*.h'; } |
    sed 's/\.h$/.cpp/' | sort -u | while read -r f; do [ -f "$f" ] && echo "$f"; done)
if [ ${#changed[@]} -eq 0 ]; then
  echo "clang-tidy: no source changed since $base"
  exit 0
fi

# clang-tidy reads the compile commands of a clang configuration: GCC's precompiled headers and
# its own warning flags mean nothing to it. Configuring alone is enough; nothing is built.
lint_dir=build/lint
cmake -S . -B "$lint_dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DTB_BUILD_BENCH=ON -DTB_BUILD_FUZZ=ON >/dev/null
# Only what the build compiles: fixtures for other tools are not C++ of ours to check.
mapfile -t changed < <(for f in "${changed[@]}"; do
  grep -qF "\"file\": \"$PWD/$f\"" "$lint_dir/compile_commands.json" && echo "$f"; done)
echo "clang-tidy: ${#changed[@]} files changed since $base"
log="$lint_dir/clang-tidy.log"
status=0
printf '%s\0' "${changed[@]}" |
  xargs -0 -P "$jobs" -n 2 clang-tidy --quiet -p "$lint_dir" --warnings-as-errors='*' >"$log" 2>&1 || status=$?
grep -v '^[0-9]* warnings\? \(and [0-9]* errors\? \)\?generated\.$' "$log" || true
if [ "$status" -ne 0 ]; then
  echo "clang-tidy: the files above have findings" >&2
  exit 1
fi
