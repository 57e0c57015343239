#!/usr/bin/env bash
# `morlit forces` held to a count of our own: the JSON expected is computed
# here, in Python, from `morlit export --format json` of the same file (which
# lists exactly the records that are not blank), for the demo, random bytes,
# and random scenarios imported into a blank one so that every side rule,
# blank and unnamed records, sunk ships, type 0 and unknown codes and
# overloaded carriers come up. The CSV, text and SVG forms must show the
# same numbers, and the SVG must be well-formed XML with its title and desc.
# shellcheck source=lib/expect.bash
source "$(dirname "$0")/lib/expect.bash"
PY=/usr/bin/python3
cd "$T" || exit 1
"$MAKE_DEMO" "$T" >/dev/null || { echo "make_demo failed"; exit 1; }

cat >oracle.py <<'EOF'
"""The forces document of an export: python3 oracle.py EXPORT.json."""
import json
import sys

SIDES = ["Axis", "Allied", "none"]
# The ship types as the class editor words them, 1..19.
TYPES = ["CV", "CVL", "CVE", "BB", "BC", "CA", "CL", "CLAA", "CS", "DD", "DE", "PC",
         "APD", "AO", "AP", "LST", "MCS", "TK", "SS"]
SUNK = 222


def nationality_side(n):
    return "Axis" if n in (1, 2) else "Allied" if 3 <= n <= 12 else "none"


def task_force_side(t):
    return "Axis" if 1 <= t <= 49 else "Allied" if 51 <= t <= 99 else "none"


def owner_side(o):
    return {0: "Axis", 10: "Axis", 1: "Allied", 11: "Allied"}.get(o, "none")


def month(v):
    return f"{v % 12 + 1}/{1942 + min(v // 12, 8)}"


def type_key(t):
    return TYPES[t - 1] if 1 <= t <= 19 else str(t)


doc = json.load(open(sys.argv[1]))
classes = {c["number"]: c for c in doc["ship_classes"]}
aircraft_names = {a["number"]: a["name"] for a in doc["aircraft"]}
side = {s: {"in_use": 0, "sunk": 0, "at_start": 0, "later": 0, "types": {}, "arrivals": {},
            "ready": 0, "damaged": 0, "aircraft": {}, "carriers": [], "active": 0,
            "inactive": 0, "task_forces": []} for s in SIDES}

aboard = {}
for u in doc["air_units"]:
    f = side[nationality_side(u["nationality"])]
    f["ready"] += u["ready"]
    f["damaged"] += u["damaged"]
    t = f["aircraft"].setdefault(u["aircraft"], [0, 0])
    t[0] += u["ready"]
    t[1] += u["damaged"]
    aboard[u["base"] - 100] = aboard.get(u["base"] - 100, 0) + u["ready"] + u["damaged"]

task_forces = {}
for s in doc["ships"]:
    f = side[nationality_side(s["nationality"])]
    f["in_use"] += 1
    t = s["task_force"] - 50
    if 1 <= t <= 99:
        task_forces[t] = task_forces.get(t, 0) + 1
    if s["available"] == SUNK:
        f["sunk"] += 1
        continue
    if s["available"] == 0:
        f["at_start"] += 1
    else:
        f["later"] += 1
        f["arrivals"][s["available"]] = f["arrivals"].get(s["available"], 0) + 1
    cls = classes.get(s["class"])
    kind = cls["type"] if cls else 0
    f["types"][kind] = f["types"].get(kind, 0) + 1
    if kind in (1, 2, 3):
        f["carriers"].append({"ship": s["number"], "name": s["name"], "class": s["class"],
                              "capacity": cls["capacity"],
                              "aircraft": aboard.get(s["number"], 0)})

for b in doc["bases"]:
    f = side[owner_side(b["owner"])]
    if b["owner"] in (0, 1):
        f["active"] += 1
    if b["owner"] in (10, 11):
        f["inactive"] += 1
for t in sorted(task_forces):
    side[task_force_side(t)]["task_forces"].append({"number": t, "ships": task_forces[t]})

out = {"format": "morlit-forces", "version": 1, "sides": {}}
for name in SIDES:
    f = side[name]
    out["sides"][name] = {
        "ships": {"in_use": f["in_use"], "sunk": f["sunk"], "at_start": f["at_start"],
                  "later": f["later"],
                  "by_type": {type_key(t): f["types"][t]
                              for t in sorted(f["types"], key=lambda t: (not 1 <= t <= 19, t))}},
        "arrivals": [{"available": v, "month": month(v), "ships": n}
                     for v, n in sorted(f["arrivals"].items())],
        "aircraft": {"ready": f["ready"], "damaged": f["damaged"],
                     "by_type": [{"aircraft": a, "name": aircraft_names.get(a, ""),
                                  "ready": r, "damaged": d}
                                 for a, (r, d) in sorted(f["aircraft"].items())]},
        "carriers": f["carriers"],
        "bases": {"active": f["active"], "inactive": f["inactive"]},
        "task_forces": f["task_forces"],
    }
months = sorted({0} | set(side["Axis"]["arrivals"]) | set(side["Allied"]["arrivals"]))
out["by_month"] = [
    dict({"available": m, "month": month(m)},
         **{s: side[s]["at_start"] + sum(n for v, n in side[s]["arrivals"].items() if v <= m)
            for s in SIDES})
    for m in months]
sys.stdout.write(json.dumps(out, indent=2, ensure_ascii=False) + "\n")
EOF

# The other forms read back: each must give the JSON's numbers.
cat >forms.py <<'EOF'
"""python3 forms.py FORCES.json FORCES.csv FORCES.txt FORCES.svg NAME: what differs."""
import csv
import io
import json
import sys
import xml.etree.ElementTree as ET

doc = json.load(open(sys.argv[1]))
SIDES = ["Axis", "Allied", "none"]
faults = []

# CSV: the sections rebuilt into the document.
tables = {}
text = open(sys.argv[2], newline="").read()
for block in text.split("\r\n\r\n"):
    rows = list(csv.reader(io.StringIO(block, newline="")))
    tables[rows[0][0]] = [dict(zip(rows[1], r)) for r in rows[2:]]
rebuilt = {"format": "morlit-forces", "version": 1, "sides": {}}
for s in SIDES:
    ships = next(r for r in tables["ships"] if r["side"] == s)
    aircraft = next(r for r in tables["aircraft"] if r["side"] == s)
    bases = next(r for r in tables["bases"] if r["side"] == s)
    mine = lambda name: [r for r in tables[name] if r["side"] == s]
    rebuilt["sides"][s] = {
        "ships": {k: int(ships[k]) for k in ("in_use", "sunk", "at_start", "later")}
        | {"by_type": {r["type"]: int(r["ships"]) for r in mine("ships.by_type")}},
        "arrivals": [{"available": int(r["available"]), "month": r["month"],
                      "ships": int(r["ships"])} for r in mine("arrivals")],
        "aircraft": {"ready": int(aircraft["ready"]), "damaged": int(aircraft["damaged"]),
                     "by_type": [{"aircraft": int(r["aircraft"]), "name": r["name"],
                                  "ready": int(r["ready"]), "damaged": int(r["damaged"])}
                                 for r in mine("aircraft.by_type")]},
        "carriers": [{"ship": int(r["ship"]), "name": r["name"], "class": int(r["class"]),
                      "capacity": int(r["capacity"]), "aircraft": int(r["aircraft"])}
                     for r in mine("carriers")],
        "bases": {"active": int(bases["active"]), "inactive": int(bases["inactive"])},
        "task_forces": [{"number": int(r["number"]), "ships": int(r["ships"])}
                        for r in mine("task_forces")],
    }
rebuilt["by_month"] = [{"available": int(r["available"]), "month": r["month"]}
                       | {s: int(r[s]) for s in SIDES} for r in tables["by_month"]]
if rebuilt != doc:
    faults.append("csv: the sections give another document")

# Text: the totals' rows and the months', a number a side.
lines = open(sys.argv[3], encoding="utf-8").read().split("\n")
if max(len(l) for l in lines) >= 80:
    faults.append("text: a line of 80 columns or more")
def row(label, after):
    start = lines.index(after)
    line = next(l for l in lines[start:] if l.startswith(label + " "))
    return [int(n) for n in line[22:].split()]
for label, after, key in [("  in use", "Ships", ("ships", "in_use")),
                          ("  sunk", "Ships", ("ships", "sunk")),
                          ("  at start", "Ships", ("ships", "at_start")),
                          ("  later", "Ships", ("ships", "later")),
                          ("  ready", "Aircraft", ("aircraft", "ready")),
                          ("  damaged", "Aircraft", ("aircraft", "damaged")),
                          ("  active", "Bases", ("bases", "active")),
                          ("  inactive", "Bases", ("bases", "inactive"))]:
    want = [doc["sides"][s][key[0]][key[1]] for s in SIDES]
    heading = next(l for l in lines if l.startswith(after + " "))
    if row(label, heading) != want:
        faults.append(f"text: {label.strip()}: {row(label, heading)}, not {want}")
heading = next(l for l in lines if l.startswith("By month "))
months = [[int(n) for n in l.split()[:1] + l[22:].split()] for l in lines[lines.index(heading) + 1:] if l]
want = [[m["available"]] + [m[s] for s in SIDES] for m in doc["by_month"]]
if months != want:
    faults.append("text: by month differs")

# SVG: well-formed, its title and desc, a step line a side in the editor's
# colours, and a point a month with its number.
NS = "{http://www.w3.org/2000/svg}"
root = ET.parse(sys.argv[4]).getroot()
if root.tag != NS + "svg":
    faults.append("svg: the root is " + root.tag)
title, desc = root.find(NS + "title"), root.find(NS + "desc")
if title is None or title.text != "Ships by month: " + sys.argv[5]:
    faults.append("svg: title")
if desc is None or not desc.text:
    faults.append("svg: no desc")
for s, colour in (("Axis", "#ff0000"), ("Allied", "#5c5cff")):
    g = root.find(f".//{NS}g[@class='{s}']")
    if g is None or g.get("stroke") != colour or len(g.findall(NS + "path")) != 1:
        faults.append(f"svg: no step line of {colour} for {s}")
        continue
    points = [c.find(NS + "title").text for c in g.findall(NS + "circle")]
    if points != [f"{s}, {m['month']}: {m[s]}" for m in doc["by_month"]]:
        faults.append(f"svg: the points of {s}")
texts = [t.text for t in root.iter(NS + "text")]
for label in ("Axis", "Allied", "Month available", "Ships in use, not sunk"):
    if label not in texts:
        faults.append(f"svg: no text {label!r}")
print("\n".join(faults))
sys.exit(1 if faults else 0)
EOF

# check_file FILE LABEL: forces against the oracle, byte for byte, and the
# other forms against the JSON; both read the file as export does.
check_file() {
  local file=$1 label=$2
  "$MORLIT" export "$file" --format json >export.json 2>export.err
  "$PY" oracle.py export.json >expected.json || { fail "$label: the oracle failed"; return; }
  expect 0 "$(cat export.err)" -- "$MORLIT" forces "$file" --format json
  cmp -s "$T/out" expected.json || fail "$label: $(diff expected.json "$T/out" | head -8)"
  for form in csv text svg; do
    "$MORLIT" forces "$file" --format $form -o "forces.$form" 2>/dev/null ||
      fail "$label: --format $form failed"
  done
  "$PY" forms.py expected.json forces.csv forces.text forces.svg "$file" >faults ||
    fail "$label: $(head -3 faults)"
  checked=$((checked + 1))
  cp expected.json "expected-$checked.json"
}
checked=0

check_file DEMO.DAT demo
# Any bytes at all.
for seed in 1 2 3; do
  "$PY" -c 'import random, sys
random.seed(int(sys.argv[1]))
sys.stdout.buffer.write(bytes(random.randrange(256) for _ in range(39160)))' $seed >RANDOM.DAT
  check_file RANDOM.DAT "random bytes $seed"
done
head -c 25000 RANDOM.DAT >SHORT.DAT
check_file SHORT.DAT "a short file"

# Scenarios with the codes that matter drawn at random, records left blank,
# some named and some not; imported into a blank file.
for seed in 1 2 3 4 5 6; do
  "$PY" - $seed >random.json <<'EOF'
import json, random, sys
r = random.Random(int(sys.argv[1]))
names = ["", "", "Kaga", "Ré", "Long Island", "X"]
def maybe(records):
    return [x for x in records if r.random() < 0.7]
doc = {
    # Classes 1 to 3 a CV, a CVL and a CVE, always.
    "ship_classes": [{"number": c, "name": r.choice(names), "type": c,
                      "capacity": r.randrange(0, 40)} for c in (1, 2, 3)]
    + maybe({"number": c, "name": r.choice(names),
             "type": r.choice([0, 1, 2, 3, 4, 10, 19, 20, 200]),
             "capacity": r.randrange(0, 40)} for c in range(4, 13)),
    "aircraft": maybe({"number": a, "name": r.choice(names), "role": r.randrange(8)}
                      for a in range(1, 9)),
    "ships": maybe({"number": s, "name": r.choice(names),
                    "class": r.choice(list(range(0, 15)) + [200, 255]),
                    "nationality": r.choice([0, 1, 2, 3, 7, 12, 13, 255]),
                    "available": r.choice([0, 0, 0, 1, 5, 11, 12, 30, 96, 108, 222, 222, 223, 250]),
                    "task_force": r.choice([0, 1, 50, 51, 75, 99, 100, 101, 149, 150, 255]),
                    "fuel": r.choice([0, 0, 30])} for s in range(1, 90)),
    "bases": maybe({"number": b, "name": r.choice(names),
                    "owner": r.choice([0, 1, 2, 10, 11, 12, 255]),
                    "capacity": r.choice([0, 5])} for b in range(1, 50)),
    "air_units": maybe({"number": u, "name": r.choice(names),
                        "aircraft": r.choice(list(range(0, 12)) + [99, 200]),
                        "base": r.choice([0, 3] + list(range(101, 120)) + [150, 160, 250]),
                        "ready": r.randrange(0, 30), "damaged": r.randrange(0, 6),
                        "nationality": r.choice([0, 1, 2, 3, 12, 13, 255])}
                       for u in range(1, 120)),
}
json.dump(doc, sys.stdout)
EOF
  rm -f DRAWN.DAT
  "$MORLIT" new DRAWN.DAT >/dev/null
  "$MORLIT" import random.json DRAWN.DAT --no-backup >/dev/null 2>&1 || fail "seed $seed: import failed"
  check_file DRAWN.DAT "drawn scenario $seed"
done

# The files above, between them, hit every rule at least once.
"$PY" - expected-*.json >coverage <<'EOF'
import json, sys
docs = [json.load(open(f)) for f in sys.argv[1:]]
sides = [d["sides"][s] for d in docs for s in ("Axis", "Allied", "none")]
carriers = [c for s in sides for c in s["carriers"]]
types = [k for s in sides for k in s["ships"]["by_type"]]
aircraft = [t for s in sides for t in s["aircraft"]["by_type"]]
seen = {
    "ships of each side": all(any(d["sides"][s]["ships"]["in_use"] for d in docs)
                              for s in ("Axis", "Allied", "none")),
    "sunk ships": any(s["ships"]["sunk"] for s in sides),
    "later arrivals": any(s["arrivals"] for s in sides),
    "a ship type past SS": any(k.isdigit() and k != "0" for k in types),
    "ship type 0": "0" in types,
    "air units of type 0": any(t["aircraft"] == 0 for t in aircraft),
    "aircraft types with no name": any(t["name"] == "" and t["aircraft"] > 0 for t in aircraft),
    "a carrier over its capacity": any(c["aircraft"] > c["capacity"] for c in carriers),
    "a carrier within it": any(c["aircraft"] <= c["capacity"] for c in carriers),
    "a carrier of no side": any(d["sides"]["none"]["carriers"] for d in docs),
    "inactive bases": any(s["bases"]["inactive"] for s in sides),
    "task force 50": any(t["number"] == 50 for d in docs for t in d["sides"]["none"]["task_forces"]),
    "a month only ships of no side arrive in": any(
        {a["available"] for a in d["sides"]["none"]["arrivals"]}
        - {m["available"] for m in d["by_month"]} for d in docs),
}
for k, v in seen.items():
    if not v:
        print(k)
EOF
[ -s coverage ] && fail "no file had: $(paste -sd, coverage)"

# What the file cannot give: status 2, nothing on standard output.
expect 2 "morlit: NONE.DAT: No such file or directory" -- "$MORLIT" forces NONE.DAT
[ -s "$T/out" ] && fail "a missing file printed: $(cat "$T/out")"

[ "$fails" = 0 ] || { echo "$fails failed"; exit 1; }
echo "forces: all passed"
