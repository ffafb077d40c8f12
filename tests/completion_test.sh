#!/bin/bash
# The bash completion of vindecode, as bash runs it on a press of Tab: for each command line
# (the words as bash splits them, = a word of its own), what it offers.
#   completion_test.sh COMPLETION_SCRIPT VINDECODE_DIR
set -uo pipefail
source "$1"
PATH=$2:$PATH
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
touch "$folder/vins.txt" "$folder/vins.csv"
failed=0

# expect OFFERED WORD...: Tab after WORD... offers OFFERED, the words one space apart.
expect() {
  local want=$1
  shift
  COMP_WORDS=(vindecode "$@")
  COMP_CWORD=$#
  COMPREPLY=()
  _vindecode vindecode
  local got="${COMPREPLY[*]}"
  if [[ $got != "$want" ]]; then
    echo "completion test: vindecode $* <Tab> offered \"$got\", not \"$want\"" >&2
    failed=1
  fi
}

[[ $(complete -p vindecode) == "complete -F _vindecode vindecode" ]] ||
  { echo "completion test: vindecode has no completion" >&2; failed=1; }
expect "--format= --raw --csv-raw --suggest --check --strict --duplicates --explain --column= --jobs= --help --version" --
expect "--format=" --fo
expect "--csv-raw --check --column=" --c
expect "--version" --vers
expect "text json csv" --format ""
expect "json" --format = j
expect "text json csv" --format =
expect "--format=csv" --format=c
expect "csv" -f c
expect "" --column ""
expect "" --jobs 4
expect "" RM23N0A
expect "" --strict RM23N0A
expect "$folder/vins.csv $folder/vins.txt" --strict "<" "$folder/vins."
expect "$folder/vins.txt" -fcsv ">" "$folder/vins.t"
exit $failed
