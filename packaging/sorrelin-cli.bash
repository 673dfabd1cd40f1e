# Bash completion of sorrelin-cli: its options, .cue and .chd files (and folders to reach them) for
# CUEFILE, any file for --bin and --dat, the places of --gaps, the sizes of --mode2, the formats
# of --audio, folders and
# names for OUTPUT; in a batch (-o DIR), folders for DIR, any file for --report, and .cue and
# .chd files and folders for every INPUT. Needs nothing beyond bash itself.
_sorrelin_cli() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
  local options="--no-clobber -n --psx --mode2= --cda --gaps= --cue --chd --no-check --bin --quiet -q --help -h --version --"
  options+=" --audio= --flac-level= --names="
  options+=" --preservation-set --hashes --md5 --dat --write-dat --dat-names"
  options+=" -o --output= -r --recursive --flat --logs --stop-on-error --report --m3u"
  local places="leave-out append prepend" sizes="2352 2336 2048" formats="wav cda flac wavpack"
  COMPREPLY=()
  if [[ $prev == --bin || $prev == --dat || $prev == --report ]]; then
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
    return
  fi
  # --gaps=WHERE: bash splits the word at "=" by default; the whole word when it does not.
  if [[ $prev == --gaps || ($prev == = && ${COMP_WORDS[COMP_CWORD - 2]} == --gaps) ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$places" -- "$cur")
    return
  fi
  if [[ $cur == --gaps=* ]]; then
    mapfile -t COMPREPLY < <(compgen -P --gaps= -W "$places" -- "${cur#--gaps=}")
    return
  fi
  if [[ $prev == --mode2 || ($prev == = && ${COMP_WORDS[COMP_CWORD - 2]} == --mode2) ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$sizes" -- "$cur")
    return
  fi
  if [[ $cur == --mode2=* ]]; then
    mapfile -t COMPREPLY < <(compgen -P --mode2= -W "$sizes" -- "${cur#--mode2=}")
    return
  fi
  if [[ $prev == --audio || ($prev == = && ${COMP_WORDS[COMP_CWORD - 2]} == --audio) ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$formats" -- "$cur")
    return
  fi
  if [[ $cur == --audio=* ]]; then
    mapfile -t COMPREPLY < <(compgen -P --audio= -W "$formats" -- "${cur#--audio=}")
    return
  fi
  if [[ $prev == -o || $prev == --output || ($prev == = && ${COMP_WORDS[COMP_CWORD - 2]} == --output) ]]; then
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -d -- "$cur")
    return
  fi
  if [[ $cur == --output=* ]]; then
    mapfile -t COMPREPLY < <(compgen -P --output= -d -- "${cur#--output=}")
    return
  fi
  # The operands given so far: words before the cursor that are neither options nor the
  # value of --bin. After "--" every word is an operand.
  local i word operands=0 ended=0 batch=0
  for ((i = 1; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    if ((ended)); then
      ((operands++))
    elif [[ $word == -- ]]; then
      ended=1
    elif [[ $word == -o || $word == --output || $word == --output=* ]]; then
      batch=1
      [[ $word == --output=* ]] || ((i++))
      [[ $word == --output && ${COMP_WORDS[i]} == = ]] && ((i++))
    elif [[ $word =~ ^--(bin|dat|gaps|mode2|report|audio|flac-level|names)$ ]]; then
      ((i++))
      # A split --gaps=WHERE: "=" and then the value.
      [[ ${COMP_WORDS[i]} == = ]] && ((i++))
    elif [[ $word != -* || $word == - ]]; then
      ((operands++))
    fi
  done
  if ((!ended)) && [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
    [[ ${COMPREPLY[*]} == *= ]] &&
      compopt -o nospace 2>/dev/null
    return
  fi
  compopt -o filenames 2>/dev/null
  if ((batch)); then
    mapfile -t COMPREPLY < <(compgen -d -- "$cur"; compgen -f -X '!*.[cC][uU][eE]' -- "$cur"
      compgen -f -X '!*.[cC][hH][dD]' -- "$cur")
    return
  fi
  case $operands in
    0) mapfile -t COMPREPLY < <(
      compgen -d -- "$cur"
      compgen -f -X '!*.[cC][uU][eE]' -- "$cur"
      compgen -f -X '!*.[cC][hH][dD]' -- "$cur"
    ) ;;
    1) mapfile -t COMPREPLY < <(compgen -f -- "$cur") ;;
  esac
}
complete -F _sorrelin_cli sorrelin-cli
