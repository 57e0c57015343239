#!/usr/bin/env bash
# Tab completion from the scripts `morlit completion` prints, as each shell
# runs it: bash's completion function given COMP_WORDS and COMP_CWORD, zsh in
# a pty of its own, fish's `complete -C`. Each script is also loaded the way
# the shell finds it installed. A shell that is not installed is skipped.
# shellcheck source=lib/expect.bash
source "$(dirname "$0")/lib/expect.bash"
ZSH_COMPLETE=$(realpath "$(dirname "$0")/lib/zsh_complete.zsh")
export LC_ALL=C

# Where the package puts them, under $T/share.
S=$T/share
mkdir -p "$S/bash-completion/completions" "$S/zsh/vendor-completions" "$S/fish/vendor_completions.d"
expect 0 "" -- "$MORLIT" completion bash
cp "$T/out" "$S/bash-completion/completions/morlit"
expect 0 "" -- "$MORLIT" completion zsh
cp "$T/out" "$S/zsh/vendor-completions/_morlit"
expect 0 "" -- "$MORLIT" completion fish
cp "$T/out" "$S/fish/vendor_completions.d/morlit.fish"
expect 2 "morlit: SHELL: tcsh not in {bash,zsh,fish}
Usage: morlit completion [OPTIONS] SHELL
Try 'morlit completion --help' for more." -- "$MORLIT" completion tcsh
[ -s "$T/out" ] && fail "completion tcsh printed: $(cat "$T/out")"

# The names to complete: files, a folder, a name with a space.
W=$T/work
mkdir -p "$W/maps"
touch "$W/DEMO.DAT" "$W/DEMO.MAP" "$W/my file.dat"
cd "$W" || exit 1

# The subcommands as --help lists them, so a command added later is expected
# without a change here.
commands=$("$MORLIT" --help | sed -n '/^Subcommands:$/,/^$/s/^  \([^ ]*\).*/\1/p' | sort | paste -sd'|')
[[ $commands == *'|completion|'*'|export|'* ]] || fail "--help lists these commands: $commands"
files='DEMO.DAT|DEMO.MAP|maps|my file.dat'
regions='air_units|aircraft|bases|date|ship_classes|ships|task_forces|weapons'
top=$(printf '%s\n' "$commands" "$files" | tr '|' '\n' | sort | paste -sd'|')

# What is offered after each command line, the last word being completed
# (empty after a space). The words are separated by spaces; "=" is a word of
# its own, as bash breaks --format=csv.
cases=(
  "morlit |$top"
  "morlit ex|export"
  "morlit --no-backup |$top"
  "morlit DEMO.DAT |"
  "morlit -|--help|--no-backup|--version|-h"
  "morlit export |$files"
  "morlit export --format |csv|json|text"
  "morlit export --format = |csv|json|text"
  "morlit export --format = t|text"
  "morlit export --format csv |$files"
  "morlit export --format=csv |$files"
  "morlit export --region |$regions"
  "morlit export --region s|ship_classes|ships"
  "morlit export --r|--region"
  "morlit export -|--all|--format|--help|--map|--region|-h|-o"
  "morlit export DEMO.DAT --map D|DEMO.DAT|DEMO.MAP"
  "morlit export DEMO.DAT -o m|maps|my file.dat"
  "morlit import DEMO.DAT --region |air_units|aircraft|bases|date|map|${regions#*date|}"
  "morlit diff --format |json|text"
  "morlit diff DEMO.DAT m|maps|my file.dat"
  "morlit check DEMO.DAT DEMO.MAP D|DEMO.DAT|DEMO.MAP"
  "morlit map DEMO.MAP --palette m|maps|my file.dat"
  "morlit forces |$files"
  "morlit forces --format |csv|json|svg|text"
  "morlit forces DEMO.DAT -o m|maps|my file.dat"
  "morlit schema |forces|scenario"
  "morlit completion |bash|fish|zsh"
)

# bash: the function the script registers, as bash-completion loads it.
if ! source "$S/bash-completion/completions/morlit"; then
  fail "the bash script does not load"
fi
[ "$(complete -p morlit)" = "complete -F _morlit morlit" ] || fail "bash: $(complete -p morlit)"
bash_offers() {
  local line=$1 words
  read -ra words <<<"$line"
  [[ $line == *' ' ]] && words+=('')
  # "my file.dat" is one name among the offers: one a line.
  (
    COMP_WORDS=("${words[@]}")
    COMP_CWORD=$((${#words[@]} - 1))
    _morlit
    printf '%s\n' "${COMPREPLY[@]}"
  ) | sed '/^$/d' | sort | paste -sd'|'
}
# Past its last positional a command takes nothing more (zsh offers its
# options there).
for c in "${cases[@]}" "morlit export DEMO.DAT |"; do
  line=${c%%|*} want=${c#*|}
  got=$(bash_offers "$line")
  [ "$got" = "$want" ] || fail "bash: '$line': offered '$got', not '$want'"
done
if [ -f /usr/share/bash-completion/bash_completion ]; then
  got=$(XDG_DATA_HOME=$S bash -c 'source /usr/share/bash-completion/bash_completion
    __load_completion morlit && complete -p morlit')
  [ "$got" = "complete -F _morlit morlit" ] || fail "bash-completion did not load it from $S: $got"
else
  echo "SKIP: bash-completion is not installed; its loader is not tried"
fi

# zsh offers the name with a space quoted; fish a folder with its slash.
shell_case() {
  case $1 in
  zsh) printf '%s' "${2//my file.dat/my\\ file.dat}" ;;
  fish) printf '%s' "${2//maps/maps\/}" ;;
  esac
}

if command -v zsh >/dev/null; then
  zsh -n "$S/zsh/vendor-completions/_morlit" || fail "zsh -n refuses the script"
  lines=()
  for c in "${cases[@]}"; do
    line=${c%%|*}
    # zsh takes --format=csv as one word.
    lines+=("${line/ = /=}")
  done
  for how in "$S/zsh/vendor-completions/_morlit" "$S/zsh/vendor-completions"; do
    mapfile -t got < <(timeout 60 zsh -f "$ZSH_COMPLETE" "$how" "${lines[@]}")
    for i in "${!cases[@]}"; do
      want=$(shell_case zsh "${cases[i]#*|}")
      [ "${got[i]-}" = "$want" ] || fail "zsh ($how): '${lines[i]}': offered '${got[i]-}', not '$want'"
    done
  done
else
  echo "SKIP: zsh is not installed"
fi

if command -v fish >/dev/null; then
  fish --no-execute "$S/fish/vendor_completions.d/morlit.fish" || fail "fish --no-execute refuses the script"
  # Fish finds it in vendor_completions.d of XDG_DATA_HOME, for a morlit on PATH.
  mkdir -p "$T/bin" "$T/home"
  ln -s "$MORLIT" "$T/bin/morlit"
  for c in "${cases[@]}"; do
    line=${c%%|*}
    line=${line/ = /=}
    want=$(shell_case fish "${c#*|}")
    # fish offers --format=csv whole.
    [[ ${line##* } == --format=* ]] && want=$(tr '|' '\n' <<<"$want" | sed 's/^/--format=/' | paste -sd'|')
    got=$(HOME=$T/home XDG_CONFIG_HOME=$T/home XDG_DATA_HOME=$S PATH=$T/bin:$PATH \
      fish -c 'complete -C $argv[1]' "$line" | cut -f1 | sort | paste -sd'|')
    [ "$got" = "$want" ] || fail "fish: '$line': offered '$got', not '$want'"
  done
else
  echo "SKIP: fish is not installed"
fi

exit $((fails > 0))
