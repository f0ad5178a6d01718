#!/usr/bin/env bash
# Usage: tools/check_exports.sh [--list] LIBRARY [ARCHIVE]
#
# Checks the export table of the built module, the Linux .so or the 32-bit Windows DLL: every
# interface class's special members, type information, dispatch tables and destructor thunks
# are there, so is the factory under both names, and nothing else is (on Linux the plain
# AVAPI_* host-window functions are allowed too). Each dispatch table group must have the size
# that its class's slot counts give. For the DLL the PE header must declare Windows 5.1, and the
# table sizes are read from ARCHIVE (the static library built from the same objects), since a PE
# image keeps no symbol sizes.
#
# With --list, prints the exports of every class instead, one line a symbol with its role.
set -euo pipefail

list=false
if [ "${1:-}" = "--list" ]; then
  list=true
  shift
fi
library="${1:?usage: tools/check_exports.sh [--list] LIBRARY [ARCHIVE]}"
archive="${2:-}"

# Class, slots of its primary table (destructor counted once), mix-in parts (0, 1 or 2: the
# AVSupportVideoPreview part, then the AVSupportVideoPreTreatment part).
classes="
AVEndpoint 10 0
AVDevice 7 0
AVAudioDevice 10 0
AVRemoteAudioDevice 10 0
AVMicDevice 10 0
AVPlayerDevice 10 0
AVAccompanyDevice 14 0
AVVideoDevice 10 0
AVSupportVideoPreview 6 0
AVSupportVideoPreTreatment 2 0
AVRemoteVideoDevice 10 1
AVCameraDevice 10 2
AVExternalCapture 11 0
AVRemoteScreenVideoDevice 10 1
AVLocalScreenVideoDevice 14 2
AVRemoteMediaFileVideoDevice 10 1
AVLocalMediaFileVideoDevice 18 2
AVDeviceMgr 22 0
AVAudioCtrl 16 0
AVVideoCtrl 6 0
AVCloudZephelEngineCtrl 2 0
AVCustomZephelEngineCtrl 9 0
AVMp4Recorder 4 0
AVDeviceTest 9 0
AVContext 27 0
AVVideoRootView 13 0
"
preview_slots=6
pretreatment_slots=2
factory_members="_ZN7korvane2av15AVVideoRootView14CreateInstanceEv AVAPI_CreateInstance"

magic="$(head -c 4 "$library" | od -An -tx1 | tr -d ' \n')"
case "$magic" in
  7f454c46) format=elf ;;
  4d5a*) format=pe ;;
  *) echo "$library: neither an ELF nor a PE file" >&2; exit 2 ;;
esac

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
  pointer=4
  headers="$(i686-w64-mingw32-objdump -p "$library")"
  exported="$(awk '/^\[Ordinal\/Name Pointer\] Table/ {inside = 1; next}
                   inside && NF == 0 {exit}
                   inside {print $NF}' <<<"$headers" | sort -u)"
fi

# The symbols of one class, each with its role, one "symbol<TAB>role" a line.
class_exports() {  # name mixins
  local name="$1" mixins="$2" scope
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
  local hex=""
  if [ "$format" = elf ]; then
    hex="$(awk -v name="$1" '$1 == name {print $4}' <<<"$symbols")"
  elif [ -n "$archive" ]; then
    # GCC puts each dispatch table group of a PE object in a section of its own.
    hex="$(awk -v section=".rdata\$$1" '$2 == section {print $3; exit}' <<<"$sections")"
  fi
  if [ -n "$hex" ]; then echo $((16#$hex)); fi
}

if $list; then
  # Each class's exports with their roles; a symbol the library lacks is marked.
  while read -r name slots mixins; do
    [ -n "$name" ] || continue
    echo "$name"
    class_exports "$name" "$mixins"
  done <<<"$classes" | awk -F '\t' '
    NR == FNR { have[$0] = 1; next }
    NF == 1 { print; next }
    { printf "  %-62s %s%s\n", $1, $2, ($1 in have) ? "" : "  (MISSING)" }' <(echo "$exported") -
  echo "factory"
  for symbol in $factory_members; do
    grep -qx -- "$symbol" <<<"$exported" && echo "  $symbol" || echo "  $symbol  (MISSING)"
  done
  exit 0
fi

if [ "$format" = pe ]; then
  grep -q '^Magic[[:space:]]*010b' <<<"$headers" || fail "$library is not a 32-bit (PE32) image"
  for field in MajorOSystemVersion:5 MinorOSystemVersion:1 MajorSubsystemVersion:5 \
               MinorSubsystemVersion:1; do
    value="$(awk -v name="${field%%:*}" '$1 == name {print $2}' <<<"$headers")"
    [ "$value" = "${field##*:}" ] || fail "${field%%:*} is '$value', not ${field##*:}"
  done
fi

expected="$(
  while read -r name slots mixins; do
    [ -n "$name" ] && class_exports "$name" "$mixins" | cut -f 1
  done <<<"$classes"
  printf '%s\n' $factory_members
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

sections=""
if [ "$format" = pe ] && [ -n "$archive" ]; then
  sections="$(i686-w64-mingw32-objdump -h "$archive")"
fi
sizes_checked=0
while read -r name slots mixins; do
  [ -n "$name" ] || continue
  symbol="_ZTVN7korvane2av${#name}${name}E"
  size="$(table_size "$symbol")"
  [ -n "$size" ] || continue
  want="$(table_bytes "$slots" "$mixins")"
  [ "$size" -eq "$want" ] || fail "$symbol is $size bytes, not $want"
  sizes_checked=$((sizes_checked + 1))
done <<<"$classes"
[ "$sizes_checked" -eq 26 ] || fail "found the size of $sizes_checked dispatch table groups, not 26"

count="$(wc -l <<<"$exported")"
if [ "$failures" -ne 0 ]; then
  echo "$library: $failures problem(s) in $count exports"
  exit 1
fi
echo "$library: $count exports as expected, 26 dispatch table groups of the expected size"
