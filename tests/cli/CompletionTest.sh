#!/usr/bin/env bash
# Tests of the bash completion of sorrelin-cli (the file given as $1): the words it offers for
# options, CUEFILE, OUTPUT and the value of --bin, in a folder of known files.
set -u
# shellcheck source=/dev/null
source "$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
mkdir out discs
touch game.cue Other.CUE image.bin notes.txt disc.chd

failures=0
# expect WANT WORD...: completing the last WORD (the one under the cursor) offers WANT, the
# words sorted and joined by blanks.
expect() {
  local want=$1
  shift
  COMP_WORDS=(sorrelin-cli "$@")
  COMP_CWORD=$#
  _sorrelin_cli
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | tr '\n' ' ')
  got=${got% }
  if [[ $got != "$want" ]]; then
    echo "FAIL: sorrelin-cli $*|: offered '$got', want '$want'" >&2
    failures=$((failures + 1))
  fi
}

expect "-- --audio= --bin --cda --chd --cue --dat --dat-names --flac-level= --flat --gaps= --hashes --help --logs --m3u --md5 --mode2= --names= --no-check --no-clobber --output= --preservation-set --psx --quiet --recursive --report --stop-on-error --version --write-dat" --
expect "--no-check --no-clobber" --no
expect "--no-clobber" --no-cl
expect "-- --audio= --bin --cda --chd --cue --dat --dat-names --flac-level= --flat --gaps= --hashes --help --logs --m3u --md5 --mode2= --names= --no-check --no-clobber --output= --preservation-set --psx --quiet --recursive --report --stop-on-error --version --write-dat -h -n -o -q -r" -
expect "Other.CUE disc.chd discs game.cue out" ""
expect "game.cue" g
expect "Other.CUE disc.chd discs game.cue out" -n --psx ""
expect "image.bin" --bin i
expect "notes.txt" --dat n
expect "Other.CUE disc.chd discs game.cue out" --bin image.bin ""
expect "Other.CUE disc.chd discs game.cue image.bin notes.txt out" game.cue ""
expect "out" game.cue o
expect "Other.CUE disc.chd discs game.cue image.bin notes.txt out" --bin image.bin game.cue ""
expect "" game.cue out ""
# The places of --gaps, with the word split at "=" as bash does and whole; its value is no operand.
expect "append" --gaps = a
expect "append leave-out prepend" --gaps = ""
expect "--gaps=prepend" --gaps=p
expect "Other.CUE disc.chd discs game.cue out" --gaps = append ""
expect "Other.CUE disc.chd discs game.cue image.bin notes.txt out" --gaps=append game.cue ""
# The sizes of --mode2, the same way.
expect "2048 2336 2352" --mode2 = ""
expect "--mode2=2048" --mode2=20
expect "Other.CUE disc.chd discs game.cue out" --mode2 2048 ""
# The formats of --audio; the values of --audio, --flac-level and --names are no operands.
expect "cda flac wav wavpack" --audio = ""
expect "--audio=wavpack" --audio=wavp
expect "Other.CUE disc.chd discs game.cue out" --audio flac --flac-level 8 --names "{n}" ""
# After "--" a word is an operand, never an option.
expect "" -- -n
expect "Other.CUE disc.chd discs game.cue image.bin notes.txt out" -- game.cue ""
# A batch: folders for DIR, any file for --report, sheets, CHD images and folders for every INPUT.
expect "discs out" -o ""
expect "--output=out" --output=o
expect "discs out" --output = ""
expect "image.bin" --report i
expect "Other.CUE disc.chd discs game.cue out" -o out ""
expect "Other.CUE disc.chd discs game.cue out" -r --output=out game.cue ""
expect "Other.CUE disc.chd discs game.cue out" game.cue --report r.tsv -o out ""
exit $((failures > 0))
