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
# The quotes keep the typed line from matching what is awaited.
zpty -w z 'zstyle ":completion:*" menu no; bindkey "^I" complete-word; print RE""ADY'
zpty -r z out '*READY*'
for line; do
  : >$hits
  # Tab, then Ctrl+U to empty the line again.
  zpty -w -n z "$line"$'\t\x15'
  zpty -w z 'print DO""NE'
  zpty -r z out '*DONE*'
  print -r -- ${(j:|:)${(@ou)${(@f)"$(<$hits)"}}}
done
zpty -d z
rm -f $hits
