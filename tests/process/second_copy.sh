#!/bin/sh
# A second copy started on a data folder the first one holds exits with code 2 and names the
# first one's pid and the folder; the first one goes on undisturbed.
# Usage: second_copy.sh TRAILBREAK DATA_DIR
set -u
bin=$1
data=$2
rm -rf "$data" "$data".first.out "$data".second.out
mkdir -p "$data"
"$bin" --headless --data-dir "$data" >"$data".first.out 2>&1 &
first=$!
trap 'kill -9 $first 2>/dev/null' EXIT
# The first one names itself in the lock file once it holds the folder.
tries=0
until grep -q "^pid $first\$" "$data/trailbreak.lock" 2>/dev/null; do
  tries=$((tries + 1))
  if [ $tries -gt 600 ] || ! kill -0 $first 2>/dev/null; then
    echo "the first copy never took the folder"
    cat "$data".first.out
    exit 1
  fi
  sleep 0.1
done
"$bin" --headless --data-dir "$data" >"$data".second.out 2>&1
rc=$?
cat "$data".second.out
fail() {
  echo "$1"
  exit 1
}
[ $rc -eq 2 ] || fail "exit code $rc, expected 2"
grep -q "pid $first\b" "$data".second.out || fail "the output does not name pid $first"
grep -qF "$data" "$data".second.out || fail "the output does not name the folder"
kill -0 $first 2>/dev/null || fail "the first copy stopped"
echo "second copy refused with exit code 2, naming pid $first"
