#!/usr/bin/env bash
# The saver and its fault-guard build carry one resource object. Built with
# CMake's default generator at a high -j, two clean builds at once in two
# folders, twice over, must each compile the resources once, link both
# programs, give the same bytes every time, and carry the tested saver's
# resources. (The generators link the objects in different orders, so the
# code of a Makefile build is laid out unlike a Ninja build's.)
#   makefile_build_test.sh SOURCE_DIR TOOLCHAIN_FILE OBJDUMP TESTED_SAVER
set -eu
source_dir="$1"; toolchain="$2"; objdump="$3"; tested="$4"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
jobs=$(( $(nproc) * 4 )); [ "$jobs" -ge 32 ] || jobs=32

for dir in a b; do
  cmake -S "$source_dir" -B "$work/$dir" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" >"$work/configure-$dir.log" 2>&1 ||
    { cat "$work/configure-$dir.log"; exit 1; }
done

resources() { "$objdump" -s -j .rsrc "$1" | tail -n +4; }
resources "$tested" >"$work/tested.rsrc"
[ -s "$work/tested.rsrc" ] || { echo "no resources in $tested"; exit 1; }

failed=0
for try in 1 2; do
  for dir in a b; do
    cmake --build "$work/$dir" --clean-first -j "$jobs" --target Tolvenra TolvenraFaultTest \
      >"$work/build-$dir-$try.log" 2>&1 &
  done
  for dir in a b; do
    wait -n || true
  done
  for dir in a b; do
    log="$work/build-$dir-$try.log"
    compiled=$(grep -c "Compiling the resources" "$log" || true)
    if [ ! -f "$work/$dir/Tolvenra.scr" ] || [ ! -f "$work/$dir/TolvenraFaultTest.scr" ] ||
       ! grep -q "Built target TolvenraFaultTest" "$log" || ! grep -q "Built target Tolvenra$" "$log"; then
      echo "try $try, build $dir failed:"; tail -n 30 "$log"; failed=1; continue
    fi
    if [ "$compiled" != 1 ]; then
      echo "try $try, build $dir compiled the resources $compiled times"; failed=1
    fi
    if ! resources "$work/$dir/Tolvenra.scr" | cmp -s - "$work/tested.rsrc"; then
      echo "try $try, build $dir: the resources differ from the tested saver's"; failed=1
    fi
    if ! cmp "$work/$dir/Tolvenra.scr" "$work/a/Tolvenra.scr"; then
      echo "try $try, build $dir: not the same bytes as build a"; failed=1
    fi
    [ "$try" = 1 ] && cp "$work/$dir/Tolvenra.scr" "$work/first-$dir.scr"
    if ! cmp "$work/$dir/Tolvenra.scr" "$work/first-$dir.scr"; then
      echo "try $try, build $dir: not the same bytes as the first try"; failed=1
    fi
  done
  echo "try $try: two Makefile builds at -j$jobs done"
done
[ "$failed" = 0 ] && echo "every build compiled the resources once and made the same saver," \
                         "with the tested saver's resources"
exit "$failed"
