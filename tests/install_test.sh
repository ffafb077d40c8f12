#!/bin/bash
# Installs the build into a temporary prefix, runs the installed vindecode on a VIN, and checks
# the desktop entry, the AppStream metadata, the theme icons, the man pages and the README.
#   install_test.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "install test: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

want="vin,modelYear,make,model,bodyStyle,engine,assemblyPlant,sequence"
got=$("$prefix/bin/vindecode" --format=csv RM23N0A123456 | head -1 | tr -d '\r')
[[ $got == "$want" ]] || fail "installed vindecode printed: $got"
"$prefix/bin/vindecode" RM23N0A123456 | grep -qx 'Make:           Belvedere' ||
  fail "installed vindecode did not decode RM23N0A123456"
[[ -x $prefix/bin/fendral-vin-decoder ]] || fail "no fendral-vin-decoder installed"

id=com.example.fendral_vin_decoder
desktop-file-validate "$prefix/share/applications/$id.desktop"
# With no note at all, even a pedantic one.
notes=$(appstreamcli validate --pedantic --no-net --explain "$prefix/share/metainfo/$id.metainfo.xml") ||
  fail "AppStream metadata does not validate: $notes"
! grep -q '^[EWIP]:' <<<"$notes" || fail "AppStream notes: $notes"
for size in 16 24 32 48 64 128 256; do
  file "$prefix/share/icons/hicolor/${size}x$size/apps/$id.png" |
    grep -q "PNG image data, $size x $size" || fail "no $size x $size PNG in the icon theme"
done
[[ -f $prefix/share/doc/fendral-vin-decoder/README.md ]] || fail "no README in share/doc"
[[ -f $prefix/share/bash-completion/completions/vindecode ]] || fail "no bash completion"
for page in vindecode fendral-vin-decoder; do
  warnings=$(groff -man -ww -z "$prefix/share/man/man1/$page.1" 2>&1)
  [[ -z $warnings ]] || fail "$page.1: $warnings"
done
echo "install test: passed"
