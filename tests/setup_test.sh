#!/bin/bash
# The one install line that an ordinary user is given holds what the commands' own advice and
# steps need: that of scripts/run without a display (it advises xvfb-run), and that of
# scripts/test (whose web steps run Chromium, which needs its setuid sandbox where the system
# refuses user namespaces). The packages expected are those that own the files on this machine.
#   setup_test.sh SOURCE_DIR    (exits 77, skipped, where those files are not installed)
set -euo pipefail
source=$1
fail() { echo "setup test: $*" >&2; exit 1; }

owner() { dpkg-query -S "$1" 2>/dev/null | sed -n '1s/:.*//p'; }
for file in /usr/bin/xvfb-run /usr/bin/xauth /usr/lib/chromium/chrome-sandbox; do
  [[ -n $(owner "$file") ]] || { echo "setup test: $file is not installed here"; exit 77; }
done

# As a user who is not root, on a system with none of the packages.
stubs=$(mktemp -d)
trap 'rm -rf "$stubs"' EXIT
printf '#!/bin/sh\nexit 1\n' > "$stubs/dpkg-query"
printf '#!/bin/sh\necho 1000\n' > "$stubs/id"
chmod +x "$stubs/dpkg-query" "$stubs/id"
# The packages of the line it prints for sudo, one a line, run as a newcomer runs it: alone, not
# as a step of scripts/test, which names the groups it sets up.
install_line() {
  local said
  said=$(env -u FENDRAL_SETUP_GROUPS PATH="$stubs:$PATH" "$@" 2>&1) &&
    fail "$* did not stop for the missing packages"
  sed -n "s/^  sudo sh -c 'apt-get update && apt-get install --no-install-recommends //p" <<<"$said" |
    tr -d "'" | tr ' ' '\n' | grep . || fail "$* printed no install line: $said"
}
expect_in_line() {
  local line=$1 file
  shift
  for file in "$@"; do
    grep -qx "$(owner "$file")" <<<"$line" ||
      fail "the install line lacks $(owner "$file"), which holds $file"
  done
}

run_line=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM bash -c \
  "$(declare -f install_line fail); stubs=$stubs; install_line '$source/scripts/run'")
expect_in_line "$run_line" /usr/bin/xvfb-run /usr/bin/xauth
test_line=$(install_line "$source/scripts/test")
expect_in_line "$test_line" /usr/bin/xvfb-run /usr/bin/xauth /usr/lib/chromium/chrome-sandbox
echo "setup test: scripts/run and scripts/test each give one line with what they need"
