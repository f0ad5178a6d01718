#!/usr/bin/env bash
# Usage: tools/check_exports.sh [--list] LIBRARY [ARCHIVE]
#
# Checks the export table of a built module against the class list
# (src/rootview/interface_classes.inc), in whichever of the two C++ ABIs the module speaks:
#
# - GCC's (the Linux .so, and avrootview-mingw.dll for MinGW-built hosts): every interface class's
#   special members, type information, dispatch tables and destructor thunks, the factory under
#   both names, and nothing else (on Linux the plain AVAPI_* host-window functions are allowed
#   too). Each dispatch table group must have the size that its class's slot counts give; for a
#   DLL the sizes are read from ARCHIVE (the static library built from the same objects), since a
#   PE image keeps no symbol sizes.
# - The platform's own (avrootview.dll): exactly 144 names, the four special members of each class
#   and its 35 tables in the platform's decoration, and the factory under both names; the DLL
#   imports from nothing but system DLLs and the platform runtime, ucrtbase.dll, whose heap and
#   _purecall it uses.
#
# A DLL may be built for x86 (PE32, whose header must declare Windows 5.1) or x64 (PE32+, Windows
# 5.2, the first for x64); the names and sizes that depend on the width follow the file's. With
# --list, prints the exports of every class instead, one line a name with its role.
set -euo pipefail

list=false
if [ "${1:-}" = "--list" ]; then
  list=true
  shift
fi
library="${1:?usage: tools/check_exports.sh [--list] LIBRARY [ARCHIVE]}"
archive="${2:-}"
root="$(cd "$(dirname "$0")/.." && pwd)"

# One line a class: name, primary base (AV_NO_BASE for none), slots of its primary table
# (destructor counted once), mix-in parts (0, 1 or 2: the AVSupportVideoPreview part, then the
# AVSupportVideoPreTreatment part).
classes="$(sed -n 's/^AV_INTERFACE(\(.*\))$/\1/p' "$root/src/rootview/interface_classes.inc" |
  tr -d ' ' | tr ',' ' ')"
slots_of() {  # class
  awk -v name="$1" '$1 == name {print $3}' <<<"$classes"
}
preview_slots="$(slots_of AVSupportVideoPreview)"
pretreatment_slots="$(slots_of AVSupportVideoPreTreatment)"

magic="$(head -c 4 "$library" | od -An -tx1 | tr -d ' \n')"
case "$magic" in
  7f454c46) format=elf ;;
  4d5a*) format=pe ;;
  *) echo "$library: neither an ELF nor a PE file" >&2; exit 2 ;;
esac

factory_members="_ZN7korvane2av15AVVideoRootView14CreateInstanceEv AVAPI_CreateInstance"
# Every build exports the diagnostics under their plain names.
diagnostics_functions="AVAPI_SetDiagnosticCallback AVAPI_GetStatistics AVAPI_GetVersion"
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

if [ "$format" = elf ]; then
  # Byte 5 of an ELF header is its class: 1 for 32-bit, 2 for 64-bit.
  elf_class="$(head -c 5 "$library" | tail -c 1 | od -An -tu1 | tr -d ' ')"
  pointer=$((elf_class * 4))
  # name type address size, for every defined dynamic symbol.
  symbols="$(nm -D --defined-only --format=posix "$library")"
  exported="$(awk '{print $1}' <<<"$symbols" | sort -u)"
else
  # The machine field of the PE header, which the offset at 0x3C points to: 014c for x86,
  # 8664 for x64.
  pe_offset="$(od -An -tu4 -j 60 -N 4 "$library" | tr -d ' ')"
  machine="$(od -An -tx2 -j $((pe_offset + 4)) -N 2 "$library" | tr -d ' ')"
  case "$machine" in
    014c) pointer=4 tools=i686-w64-mingw32 pe_magic="010b (PE32)" least_windows=1 ;;
    8664) pointer=8 tools=x86_64-w64-mingw32 pe_magic="020b (PE32+)" least_windows=2 ;;
    *) echo "$library: a PE file for machine $machine, neither x86 nor x64" >&2; exit 2 ;;
  esac
  headers="$("$tools-objdump" -p "$library")"
  exported="$(awk '/^\[Ordinal\/Name Pointer\] Table/ {inside = 1; next}
                   inside && NF == 0 {exit}
                   inside {print $NF}' <<<"$headers" | sort -u)"
fi
# The platform's decoration starts every C++ name with '?'.
abi=gcc
if [ "$format" = pe ] && grep -q '^?' <<<"$exported"; then abi=platform; fi
if [ "$abi" = platform ]; then
  # How a member function takes `this` (x86: no qualifiers and __thiscall; x64: a 64-bit `this`,
  # no qualifiers, the one calling convention), and the mark of a 64-bit pointer or reference.
  if [ "$pointer" -eq 8 ]; then
    this=EAA ptr=E
  else
    this=AE ptr=
  fi
  factory_members="?CreateInstance@AVVideoRootView@av@korvane@@SAP${ptr}AV123@XZ"
  factory_members+=" AVAPI_CreateInstance"
fi

# The names of one class in the platform's ABI, each with its role, one "name<TAB>role" a line.
platform_class_exports() {  # name base mixins slots
  local name="$1" base="$2" mixins="$3" slots="$4" scope
  scope="${name}@av@korvane@@"
  printf '%s\t%s\n' \
    "??0${scope}Q${this}@XZ" "default constructor" \
    "??0${scope}Q${this}@A${ptr}BV012@@Z" "copy constructor" \
    "??4${scope}Q${this}A${ptr}AV012@A${ptr}BV012@@Z" "copy assignment" \
    "??1${scope}M${this}@XZ" "destructor (protected, virtual)"
  if [ "$mixins" -eq 0 ]; then
    printf '%s\t%s\n' "??_7${scope}6B@" "dispatch table, $slots slots"
    return
  fi
  printf '%s\t%s\n' "??_7${scope}6B${base}@12@@" \
    "dispatch table of the primary ($base) part, $slots slots"
  printf '%s\t%s\n' "??_7${scope}6BAVSupportVideoPreview@12@@" \
    "dispatch table of the AVSupportVideoPreview part, $preview_slots slots"
  if [ "$mixins" -ge 2 ]; then
    printf '%s\t%s\n' "??_7${scope}6BAVSupportVideoPreTreatment@12@@" \
      "dispatch table of the AVSupportVideoPreTreatment part, $pretreatment_slots slots"
  fi
}

# The symbols of one class, each with its role, one "symbol<TAB>role" a line.
class_exports() {  # name base mixins slots
  if [ "$abi" = platform ]; then
    platform_class_exports "$@"
    return
  fi
  local name="$1" mixins="$3" scope
  scope="7korvane2av${#name}${name}"
  printf '%s\t%s\n' \
    "_ZN${scope}C1Ev" "default constructor, complete object" \
    "_ZN${scope}C2Ev" "default constructor, base subobject" \
    "_ZN${scope}C1ERKS1_" "copy constructor, complete object" \
    "_ZN${scope}C2ERKS1_" "copy constructor, base subobject" \
    "_ZN${scope}aSERKS1_" "copy assignment" \
    "_ZN${scope}D0Ev" "destructor, deleting (the destructor slot of the primary table)" \
    "_ZN${scope}D1Ev" "destructor, complete object" \
    "_ZN${scope}D2Ev" "destructor, base subobject" \
    "_ZTVN${scope}E" "dispatch tables: the primary table and those of the mix-in parts" \
    "_ZTIN${scope}E" "type information"
  # GCC's PE targets keep the type-name strings inside the module: only the type information
  # object refers to them.
  if [ "$format" = elf ]; then
    printf '%s\t%s\n' "_ZTSN${scope}E" "type name"
  fi
  local part offset mixin
  for part in $(seq 1 "$mixins"); do
    offset=$((part * pointer))
    mixin=AVSupportVideoPreview
    [ "$part" -eq 2 ] && mixin=AVSupportVideoPreTreatment
    printf '%s\t%s\n' \
      "_ZThn${offset}_N${scope}D0Ev" "deleting destructor, $mixin part's table (this - $offset)" \
      "_ZThn${offset}_N${scope}D1Ev" "complete destructor, $mixin part's table (this - $offset)"
  done
}

# Bytes of a class's dispatch table group: each table holds the offset to the object's start,
# the type information, two destructor entries (complete, deleting) and one entry an operation.
table_bytes() {  # primary_slots mixins
  local entries=$(($1 + 3))
  if [ "$2" -ge 1 ]; then entries=$((entries + preview_slots + 3)); fi
  if [ "$2" -ge 2 ]; then entries=$((entries + pretreatment_slots + 3)); fi
  echo $((entries * pointer))
}

table_size() {  # symbol: its size in bytes, or nothing when unknown
  if [ "$format" = elf ]; then
    local hex
    hex="$(awk -v name="$1" '$1 == name {print $4}' <<<"$symbols")"
    if [ -n "$hex" ]; then echo $((16#$hex)); fi
    return
  fi
  [ -n "$archive" ] || return 0
  # GCC puts each dispatch table group of a PE object in a section of its own, padded to the
  # section's alignment (on x64 16 bytes, two entries). The group itself ends where its last
  # entry does: every table ends with an operation's slot, a pointer that the linker relocates.
  local raw alignment last
  read -r raw alignment < <(awk -v section=".rdata\$$1" '
    $2 == section {sub(/^2\*\*/, "", $NF); print $3, $NF; exit}' <<<"$sections")
  [ -n "$raw" ] || return 0
  # The offsets are compared as text (all have the same width): mawk would read one such as
  # 00000000000000e0 as a number in exponent notation.
  last="$(awk -v section="[.rdata\$$1]:" '
    $1 == "RELOCATION" {inside = $4 == section; next}
    inside && $1 ~ /^[0-9a-f]+$/ && $1 "" > last "" {last = $1}
    END {print last}' <<<"$relocations")"
  local end=$((16#${last:-0} + pointer)) unit=$((1 << alignment))
  if [ $((16#$raw)) -eq $(((end + unit - 1) / unit * unit)) ]; then
    echo "$end"
  else
    echo $((16#$raw))
  fi
}

if $list; then
  # Each class's exports with their roles; a symbol the library lacks is marked.
  while read -r name base slots mixins; do
    [ -n "$name" ] || continue
    echo "$name"
    class_exports "$name" "$base" "$mixins" "$slots"
  done <<<"$classes" | awk -F '\t' '
    NR == FNR { have[$0] = 1; next }
    NF == 1 { print; next }
    { printf "  %-66s %s%s\n", $1, $2, ($1 in have) ? "" : "  (MISSING)" }' <(echo "$exported") -
  echo "factory"
  for symbol in $factory_members; do
    role="AVVideoRootView::CreateInstance"
    [ "$symbol" = AVAPI_CreateInstance ] && role="the same factory under a plain name"
    grep -qx -- "$symbol" <<<"$exported" || role="$role  (MISSING)"
    printf '  %-66s %s\n' "$symbol" "$role"
  done
  exit 0
fi

if [ "$format" = pe ]; then
  grep -q "^Magic[[:space:]]*${pe_magic%% *}" <<<"$headers" ||
    fail "$library is not a ${pe_magic#* } image, as its machine field says"
  for field in MajorOSystemVersion:5 MinorOSystemVersion:$least_windows MajorSubsystemVersion:5 \
               MinorSubsystemVersion:$least_windows; do
    value="$(awk -v name="${field%%:*}" '$1 == name {print $2}' <<<"$headers")"
    [ "$value" = "${field##*:}" ] || fail "${field%%:*} is '$value', not ${field##*:}"
  done
fi

expected="$(
  while read -r name base slots mixins; do
    [ -n "$name" ] && class_exports "$name" "$base" "$mixins" "$slots" | cut -f 1
  done <<<"$classes"
  printf '%s\n' $factory_members $diagnostics_functions
)"
expected="$(sort -u <<<"$expected")"

while read -r symbol; do
  [ -n "$symbol" ] && fail "missing export $symbol"
done < <(comm -23 <(echo "$expected") <(echo "$exported"))

while read -r symbol; do
  [ -n "$symbol" ] || continue
  [ "$format" = elf ] && [[ "$symbol" =~ ^AVAPI_[A-Za-z0-9_]+$ ]] && continue
  fail "unexpected export $symbol"
done < <(comm -13 <(echo "$expected") <(echo "$exported"))

count="$(wc -l <<<"$exported")"
# Reports the problems found and fails, or prints the line that says all is well.
finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$library: $failures problem(s) in $count exports"
    exit 1
  fi
  echo "$1"
  exit 0
}
if [ "$abi" = platform ]; then
  [ "$count" -eq 144 ] || fail "$count exports, not 144"
  # Nothing beside the DLL but system DLLs and the platform runtime.
  for dll in $(awk '/DLL Name:/ {print tolower($3)}' <<<"$headers" | sort -u); do
    case "$dll" in
      kernel32.dll | user32.dll | gdi32.dll | msvcrt.dll | ucrtbase.dll) ;;
      *) fail "imports from $dll" ;;
    esac
  done
  runtime="$(awk '/DLL Name:/ {inside = tolower($3) == "ucrtbase.dll"; next}
                  inside && NF == 0 {inside = 0}
                  inside && $1 ~ /^[0-9a-f]+$/ {print $NF}' <<<"$headers")"
  for function in malloc free _purecall; do
    grep -qx -- "$function" <<<"$runtime" || fail "does not import $function from ucrtbase.dll"
  done
  finish "$library: the $count exports of the platform's ABI, imports from system DLLs and ucrtbase.dll"
fi

sections=""
relocations=""
if [ "$format" = pe ] && [ -n "$archive" ]; then
  sections="$("$tools-objdump" -h "$archive")"
  relocations="$("$tools-objdump" -r "$archive")"
fi
sizes_checked=0
while read -r name base slots mixins; do
  [ -n "$name" ] || continue
  symbol="_ZTVN7korvane2av${#name}${name}E"
  size="$(table_size "$symbol")"
  [ -n "$size" ] || continue
  want="$(table_bytes "$slots" "$mixins")"
  [ "$size" -eq "$want" ] || fail "$symbol is $size bytes, not $want"
  sizes_checked=$((sizes_checked + 1))
done <<<"$classes"
class_count="$(grep -c . <<<"$classes")"
[ "$sizes_checked" -eq "$class_count" ] ||
  fail "found the size of $sizes_checked dispatch table groups, not $class_count"
finish "$library: $count exports as expected, $class_count dispatch table groups of the expected size"
