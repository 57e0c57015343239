#!/usr/bin/env bash
# `morlit merge` as git's merge driver, in a real repository set up as
# "Keeping a scenario in git" in the README says: two branches that change
# different fields merge clean with both changes; two that change one field
# differently leave a conflict in that file, ours' value in it and the field
# named; the same for a map file; and the conflict settled and committed.
# shellcheck source=lib/expect.bash
source "$(dirname "$0")/lib/expect.bash"
command -v git >/dev/null || { echo "no git: skipped"; exit 0; }

"$MAKE_DEMO" "$T" >/dev/null || { echo "make_demo failed"; exit 1; }
G=$T/repo
git init -q -b main "$G"
cd "$G" || exit 1
git config user.name "Designer One"
git config user.email one@example.org
printf '*.DAT diff=morlit merge=morlit\n*.MAP merge=morlit-map\n' >.gitattributes
git config diff.morlit.textconv "$MORLIT export --format text"
git config merge.morlit.name "morlit scenario, field by field"
git config merge.morlit.driver "$MORLIT merge %O %A %B --name %P"
git config merge.morlit-map.name "morlit map, cell by cell"
git config merge.morlit-map.driver "$MORLIT merge --map %O %A %B --name %P"
cp "$T/DEMO.DAT" "$T/DEMO.MAP" .
git add . && git commit -qm "The demo"

# set FILE JSON: writes the fields in FILE, with no NAME.bak in the work tree.
set_fields() {
  printf '%s' "$2" >"$T/fields.json"
  "$MORLIT" import "$T/fields.json" "$1" --no-backup >/dev/null || fail "import $2"
}
# cell X Y CODE: pokes one cell of DEMO.MAP.
cell() {
  printf "\\$(printf '%03o' "$3")" | dd of=DEMO.MAP bs=1 seek=$(($2 * 100 + $1)) conv=notrunc 2>/dev/null
}
# conflicted BRANCH FILE LINE: git merge stops with a conflict in FILE alone,
# and the driver's output has LINE; FILE from before is kept as $T/OURS.
conflicted() {
  cp "$2" "$T/OURS"
  git merge -q --no-edit "$1" >"$T/merge" 2>&1
  local status=$?
  [ "$status" = 1 ] || fail "merge $1 ended $status: $(cat "$T/merge")"
  grep -qxF "$3" "$T/merge" || fail "merge $1 did not say $3: $(cat "$T/merge")"
  [ "$(git diff --name-only --diff-filter=U)" = "$2" ] ||
    fail "unmerged: $(git diff --name-only --diff-filter=U)"
}
commit() { git commit -qam "$1" || fail "commit: $1"; }

# Different fields on two branches: git merge takes both.
git checkout -qb move
set_fields DEMO.DAT '{"task_forces": [{"number": 1, "x": 41, "y": 33}]}'
cell 4 2 24
commit "Task force 1 sails east"
git checkout -q main
set_fields DEMO.DAT '{"ship_classes": [{"number": 1, "armor": 14}]}'
cell 10 3 23
commit "More armor for the carriers"
git merge -q --no-edit move >"$T/merge" 2>&1 ||
  fail "a merge of different fields stopped: $(cat "$T/merge")"
grep -q CONFLICT "$T/merge" && fail "a clean merge said: $(cat "$T/merge")"
expect 1 "" -- "$MORLIT" diff "$T/DEMO.DAT" DEMO.DAT
[ "$(cat "$T/out")" = 'ship_classes 1 "Seiryu": armor 10 -> 14
task_forces 1: x 38 -> 41
task_forces 1: y 30 -> 33' ] || fail "the merged scenario: $(cat "$T/out")"
expect 1 "" -- "$MORLIT" diff --map "$T/DEMO.MAP" DEMO.MAP
[ "$(cat "$T/out")" = 'map 4,2: 0 -> 24
map 10,3: 0 -> 23' ] || fail "the merged map: $(cat "$T/out")"
[ -z "$(git status --porcelain)" ] || fail "after a clean merge: $(git status --porcelain)"

# One field changed differently: a conflict in that file, ours' value in it,
# theirs' other change taken.
git checkout -qb hit
set_fields DEMO.DAT '{"ships": [{"number": 12, "damage": 30, "fuel": 50}]}'
commit "Ship 12 hit, and low on fuel"
git checkout -q main
set_fields DEMO.DAT '{"ships": [{"number": 12, "damage": 40}]}'
commit "Ship 12 hit harder"
conflicted hit DEMO.DAT \
  'DEMO.DAT: CONFLICT ships 12 "Nanatsuiwa": damage: base 0, ours 40, theirs 30'
expect 1 "" -- "$MORLIT" diff "$T/OURS" DEMO.DAT
[ "$(cat "$T/out")" = 'ships 12 "Nanatsuiwa": fuel 180 -> 50' ] ||
  fail "the conflicted file: $(cat "$T/out")"
# Settled as the README says: the field fixed, git add, commit.
set_fields DEMO.DAT '{"ships": [{"number": 12, "damage": 35}]}'
git add DEMO.DAT && git commit -q --no-edit || fail "the settled merge did not commit"
[ -z "$(git status --porcelain)" ] || fail "after settling: $(git status --porcelain)"
expect 1 "" -- "$MORLIT" diff "$T/OURS" DEMO.DAT
[ "$(cat "$T/out")" = 'ships 12 "Nanatsuiwa": damage 40 -> 35
ships 12 "Nanatsuiwa": fuel 180 -> 50' ] || fail "the settled file: $(cat "$T/out")"

# The same for a map cell.
git checkout -qb reef
cell 5 5 2
commit "A reef"
git checkout -q main
cell 5 5 1
commit "Shallows"
conflicted reef DEMO.MAP 'DEMO.MAP: CONFLICT map 5,5: base 0, ours 1, theirs 2'
cmp -s DEMO.MAP "$T/OURS" || fail "the conflicted map is not ours"
git merge --abort

ls -A | grep -q '^\.merge_file\|^\..*\.DAT\.\|\.bak$' && fail "left behind: $(ls -A)"
[ "$fails" = 0 ] || { echo "$fails failed"; exit 1; }
echo "merge in git: all passed"
