#!/usr/bin/env bash
# What the saver's image promises the system: relocatable (ASLR, high
# entropy on 64-bit), non-executable data (DEP), loadable by the 9x family
# (32-bit: subsystem version 4.0), and a plain, unpacked layout.
#   image_test.sh OBJDUMP BINARY
set -u
objdump="$1"; binary="$2"
headers=$("$objdump" -p "$binary")
sections=$("$objdump" -h "$binary" | awk '$1 ~ /^[0-9]+$/ { print $2 }' | tr '\n' ' ')
failed=0
need() {  # DESCRIPTION PATTERN
  grep -qE "$2" <<<"$headers" || { echo "missing: $1"; failed=1; }
}
need "ASLR (DYNAMIC_BASE)" '^[[:space:]]+DYNAMIC_BASE$'
need "DEP (NX_COMPAT)" '^[[:space:]]+NX_COMPAT$'
need "base relocations" 'Base Relocation Directory \[\.reloc\]'
if grep -q 'pei-i386' <<<"$headers"; then
  need "subsystem version 4.0" '^MajorSubsystemVersion[[:space:]]+4$'
  need "subsystem version 4.0" '^MinorSubsystemVersion[[:space:]]+0$'
else
  need "high-entropy ASLR (HIGH_ENTROPY_VA)" '^[[:space:]]+HIGH_ENTROPY_VA$'
fi
for section in $sections; do
  case "$section" in
    .text|.data|.rdata|.bss|.idata|.rsrc|.reloc|.pdata|.xdata|.eh_fram) ;;
    *) echo "unexpected section: $section"; failed=1 ;;
  esac
done
echo "$(basename "$binary"): sections $sections"
exit "$failed"
