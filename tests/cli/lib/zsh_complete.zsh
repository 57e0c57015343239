# Usage: zsh zsh_complete.zsh SCRIPT LINE...
# Completes each LINE with Tab in a real interactive zsh (on a pty of its
# own) that has loaded SCRIPT, and prints the matches the completion offered,
# sorted, joined by "|", a line for each LINE. A folder as SCRIPT is put in
# $fpath instead, for compinit to find _morlit there as installed.
zmodload zsh/zpty
script=$1
shift
hits=$(mktemp)
zpty z zsh -f -i
if [[ -d $script ]]; then
  zpty -w z "PROMPT=''; fpath=(${(q)script} \$fpath); autoload -Uz compinit; compinit -u -D"
else
  zpty -w z "PROMPT=''; autoload -Uz compinit; compinit -u -D; source ${(q)script}"
fi
# Every match passes compadd: note it, unless the call only fills an array.
zpty -w z "compadd() {
  if [[ \${@[1,(i)(-|--)]} == *-(O|A|D)\\ * ]]; then builtin compadd \"\$@\"; return; fi
  local -a hits; builtin compadd -A hits \"\$@\"; local r=\$?
  (( \$#hits )) && print -rl -- \$hits >>${(q)hits}
  builtin compadd \"\$@\"; return r
}"
# Tab completes, then marks the terminal: nothing more is typed before the
# mark, since zsh's completion may give up on a line with keys waiting
# behind it. The quotes keep the typed line from matching what is awaited.
zpty -w z 'tab() { zle complete-word; print -rn -- "MA""RK" >/dev/tty }; zle -N tab'
zpty -w z 'zstyle ":completion:*" menu no; bindkey "^I" tab; print RE""ADY'
zpty -r z out '*READY*'
for line; do
  : >$hits
  zpty -w -n z "$line"$'\t'
  zpty -r z out '*MARK*'
  # Ctrl+U empties the line again.
  zpty -w -n z $'\x15'
  zpty -w z 'print DO""NE'
  zpty -r z out '*DONE*'
  print -r -- ${(j:|:)${(@ou)${(@f)"$(<$hits)"}}}
done
zpty -d z
rm -f $hits
