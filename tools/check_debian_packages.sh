#!/usr/bin/env bash
# Usage: tools/check_debian_packages.sh PACKAGE_DIR SCRATCH_DIR
# Holds the Debian packages in PACKAGE_DIR to Debian's rules: lintian finds no error in them, and
# dpkg installs, removes and purges them in a scratch root (a dpkg database of its own under
# SCRATCH_DIR) so that after the removal dpkg knows none of them, not even half-removed ("rc"),
# and nothing of theirs is left on disk. Exits non-zero at the first problem.
set -euo pipefail
packages="$(cd "${1:?usage: check_debian_packages.sh PACKAGE_DIR SCRATCH_DIR}" && pwd)"
scratch="${2:?usage: check_debian_packages.sh PACKAGE_DIR SCRATCH_DIR}"
debs=("$packages"/*.deb)
names=()
for deb in "${debs[@]}"; do names+=("$(dpkg-deb --field "$deb" Package)"); done

# Errors fail; warnings are printed for whoever reads the log.
lintian --no-cfg --fail-on error "${debs[@]}"
echo "lintian: no errors in ${names[*]}"

sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
rm -rf "$scratch"
mkdir -p "$scratch/var/lib/dpkg/info" "$scratch/var/lib/dpkg/updates"
touch "$scratch/var/lib/dpkg/status"
# The scratch root holds none of the packages they depend on.
dpkg_root() { "${sudo[@]}" dpkg --root="$scratch" --force-depends "$@"; }
known() { dpkg-query --admindir="$scratch/var/lib/dpkg" -W -f='${db:Status-Abbrev} ${Package}\n' \
  "${names[@]}" 2>/dev/null | awk '$1 != "un" && $1 != ""' || true; }

dpkg_root --install "${debs[@]}" >/dev/null
installed="$(known | awk '$1 == "ii"' | wc -l)"
[ "$installed" -eq "${#names[@]}" ] || { echo "installed: $installed of ${#names[@]}"; known; exit 1; }
dpkg_root --remove "${names[@]}" >/dev/null
left="$(known)"
[ -z "$left" ] || { echo "dpkg still knows after the removal:"; echo "$left"; exit 1; }
dpkg_root --purge "${names[@]}" >/dev/null
files="$(find "$scratch" -path "$scratch/var/lib/dpkg" -prune -o \( -type f -o -type l \) -print)"
[ -z "$files" ] || { echo "left behind by the removal:"; echo "$files"; exit 1; }
echo "dpkg: ${names[*]} installed, removed and purged in ${scratch}, nothing left behind"
