#!/usr/bin/env bash
# `morlit schema` against a real validator (Debian's python3-jsonschema, draft
# 2020-12): every export validates, and the schema and import agree on what a
# document may hold: what the schema refuses import refuses, and the values at
# the edge of a field that the schema takes, import takes too. Every forces
# document validates against `morlit schema forces`.
# shellcheck source=lib/expect.bash
source "$(dirname "$0")/lib/expect.bash"
expect_out() { [ "$(cat "$T/out")" = "$1" ] || fail "printed: $(cat "$T/out")"; }

# Debian's interpreter, whose jsonschema is the package setup installs.
PY=/usr/bin/python3
"$PY" -c 'import jsonschema' 2>/dev/null || {
  echo "FAIL: no python3-jsonschema (tools/setup.sh installs it)"
  exit 1
}
# validate DOC: the validator's findings, one a line as the place and the
# keyword that refused it; status 0 when there are none.
validate() {
  "$PY" - "$T/schema.json" "$1" <<'EOF'
import json, sys
import jsonschema
schema = json.load(open(sys.argv[1]))
validator = jsonschema.Draft202012Validator(schema)
errors = sorted(validator.iter_errors(json.load(open(sys.argv[2]))), key=lambda e: list(map(str, e.absolute_path)))
for e in errors:
    print("/" + "/".join(map(str, e.absolute_path)) + ": " + e.validator)
sys.exit(1 if errors else 0)
EOF
}

cd "$T" || exit 1
"$MAKE_DEMO" "$T" >/dev/null || { echo "make_demo failed"; exit 1; }

expect 0 "" -- "$MORLIT" schema
cp "$T/out" schema.json
expect 0 "" -- "$MORLIT" schema
cmp -s "$T/out" schema.json || fail "two runs of morlit schema differ"
"$PY" -c 'import json, sys, jsonschema
jsonschema.Draft202012Validator.check_schema(json.load(open(sys.argv[1])))' schema.json ||
  fail "the schema is no valid draft 2020-12 schema"

# Every export validates: the demo, blank and random files, each way of export.
"$MORLIT" new BLANK.DAT --map BLANK.MAP
"$PY" -c 'import random, sys
random.seed(18)
sys.stdout.buffer.write(bytes(random.randrange(256) for _ in range(39160)))' >RANDOM.DAT
head -c 8000 RANDOM.DAT >RANDOM.MAP
for scenario in DEMO BLANK RANDOM; do
  for args in "" "--all" "--map $scenario.MAP" "--all --map $scenario.MAP" "--region ships" \
    "--region date" "--all --region aircraft"; do
    # shellcheck disable=SC2086  # the words of $args are the options
    expect 0 "" -- "$MORLIT" export $scenario.DAT $args
    cp "$T/out" export.json
    validate export.json >findings || fail "export $scenario.DAT $args: $(head -3 findings)"
  done
done

# case EXPECTED-VALIDATION IMPORT-STATUS DOCUMENT: the validator's first
# finding (empty: valid) and import's status on the same document.
check_case() {
  local want=$1 status=$2 doc=$3
  printf '%s' "$doc" >case.json
  validate case.json >findings
  [ "$(head -1 findings)" = "$want" ] || fail "$doc: validator said: $(cat findings)"
  "$MORLIT" import case.json DEMO.DAT --map DEMO.MAP --dry-run >/dev/null 2>&1
  [ $? = "$status" ] || fail "$doc: import's status is not $status"
}
check_case "/ships/0/damage: maximum" 1 \
  '{"ships": [{"number": 1, "damage": 256}]}'
check_case "/ships/0/damage: minimum" 1 \
  '{"ships": [{"number": 1, "damage": -1}]}'
check_case "" 0 '{"ships": [{"number": 1, "damage": 255}]}'
check_case "/bases/0/fuel: maximum" 1 \
  '{"bases": [{"number": 1, "fuel": 32768}]}'
check_case "" 0 '{"bases": [{"number": 1, "fuel": -32768}]}'
check_case "/ships/0: additionalProperties" 1 \
  '{"ships": [{"number": 1, "speed": 3}]}'
check_case "/: additionalProperties" 1 '{"fleet": []}'
check_case "/date: additionalProperties" 1 \
  '{"date": {"day": 1, "number": 1}}'
check_case "/map: additionalProperties" 1 \
  '{"map": {"depth": 1}}'
check_case "/ships/0/number: maximum" 1 '{"ships": [{"number": 500}]}'
check_case "/ships/0: required" 1 '{"ships": [{"damage": 1}]}'
check_case "/map/rows/0/0: maximum" 1 '{"map": {"rows": [[256]]}}'
check_case "/map/width: const" 1 '{"map": {"width": 99}}'
check_case "/version: const" 1 '{"version": 2}'
# Names count glyphs, one byte each in the file, not UTF-8 bytes: a ship's
# slot holds 15, an aircraft type's 14 (the entry keeps 13; import warns).
check_case "/ships/0/name: maxLength" 1 \
  '{"ships": [{"number": 1, "name": "ABCDEFGHIJKLMNOP"}]}'
check_case "" 0 '{"ships": [{"number": 1, "name": "ÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉ"}]}'
check_case "/aircraft/0/name: maxLength" 1 \
  '{"aircraft": [{"number": 1, "name": "ABCDEFGHIJKLMNO"}]}'
check_case "" 0 '{"aircraft": [{"number": 1, "name": "ABCDEFGHIJKLM░"}]}'
check_case "/ship_classes/0/name: maxLength" 1 \
  '{"ship_classes": [{"number": 1, "name": "ABCDEFGHIJKLMN"}]}'
# A document that points at its schema imports as one that does not.
check_case "" 0 '{"$schema": "./morlit.schema.json", "format": "morlit-scenario", "version": 1,
  "date": {"day": 3}}'

# The forces document: every one validates against `morlit schema forces`,
# and one that lacks a member, has one more, or a count below 0 does not.
expect 0 "" -- "$MORLIT" schema forces
cp "$T/out" forces-schema.json
"$PY" -c 'import json, sys, jsonschema
jsonschema.Draft202012Validator.check_schema(json.load(open(sys.argv[1])))' forces-schema.json ||
  fail "the forces schema is no valid draft 2020-12 schema"
cp forces-schema.json schema.json
for scenario in DEMO BLANK RANDOM; do
  expect 0 "" -- "$MORLIT" forces $scenario.DAT --format json
  cp "$T/out" forces.json
  validate forces.json >findings || fail "forces $scenario.DAT: $(head -3 findings)"
done
"$MORLIT" forces DEMO.DAT --format json >demo-forces.json
# forces_case EXPECTED-VALIDATION PYTHON-EDIT: the validator's first finding
# on the demo's forces after the edit of `doc`.
forces_case() {
  "$PY" -c 'import json, sys
doc = json.load(open("demo-forces.json"))
exec(sys.argv[1])
json.dump(doc, open("case.json", "w"))' "$2"
  validate case.json >findings
  [ "$(head -1 findings)" = "$1" ] || fail "$2: validator said: $(cat findings)"
}
forces_case "" 'pass'
forces_case "/sides: required" 'del doc["sides"]["none"]'
forces_case "/sides/Axis/ships: required" 'del doc["sides"]["Axis"]["ships"]["later"]'
forces_case "/sides/Allied: additionalProperties" 'doc["sides"]["Allied"]["ports"] = 1'
forces_case "/sides/Axis/carriers/0/aircraft: minimum" 'doc["sides"]["Axis"]["carriers"][0]["aircraft"] = -1'
forces_case "/by_month/0/month: pattern" 'doc["by_month"][0]["month"] = "January"'
forces_case "/format: const" 'doc["format"] = "morlit-scenario"'

[ "$fails" = 0 ] || { echo "$fails failed"; exit 1; }
echo "schema: all passed"
