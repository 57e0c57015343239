/*
 * Merges two changed versions of a file with their common base, and runs the command that reads,
 * merges, writes and reports. merge starts from ours' bytes and goes from coarse to fine: first
 * the length, then whole fields from the two change lists, then each byte that no changed field
 * covered. The settled flags carry the result of the field step into the byte step, so the order
 * matters. What cannot be decided without a favour keeps ours' value and becomes a Conflict, which
 * conflictText and conflictJson render for runMerge.
 */
#include "cli/merge.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "cli/files.h"
#include "scenario/atomic_write.h"
#include "scenario/layout.h"

namespace morlit::cli {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Whether `side` holds other bytes than `base` from `from` to `to`; both hold
// them all.
bool differs(const Bytes& side, const Bytes& base, std::size_t from, std::size_t to) {
  return !std::equal(side.begin() + static_cast<std::ptrdiff_t>(from),
                     side.begin() + static_cast<std::ptrdiff_t>(to),
                     base.begin() + static_cast<std::ptrdiff_t>(from));
}

struct Length {
  std::size_t value;
  bool conflict;  // left for the user
};

// The length, merged as a field. A side that cut the file short conflicts
// with the other's changes in what it cut off: taking the cut would lose them
// without a word.
Length mergeLength(const Bytes& b, const Bytes& o, const Bytes& t, Favour favour) {
  // With base and ours 100 bytes long and theirs cut to 80, the length becomes 80 unless ours
  // changed a byte from 80 to 99, which makes a conflict. Both differs calls meet its
  // precondition, since the uncut side is as long as base. An unsettled conflict keeps ours'
  // length; a favour picks the length and clears the flag.
  const std::size_t lb = b.size(), lo = o.size(), lt = t.size();
  const bool oursChanged = lo != lb, theirsChanged = lt != lb;
  bool conflict = oursChanged && theirsChanged && lo != lt;
  if (theirsChanged && !oursChanged && lt < lb) conflict = differs(o, b, lt, lb);
  if (oursChanged && !theirsChanged && lo < lb) conflict = differs(t, b, lo, lb);
  if (conflict) return {favour == Favour::kTheirs ? lt : lo, favour == Favour::kNone};
  return {oursChanged ? lo : lt, false};
}

// The kinds with a field, an offset and values of their own. merge handles the length and the
// unowned bytes separately, so their entries in the change lists are passed over.
bool isValue(const Change& c) {
  return c.kind == Change::Kind::kField || c.kind == Change::Kind::kCell;
}

// changes is the diff that knows the file's layout, and is the one thing that differs between
// scenarios and maps. The length taken is always that of ours or theirs, so r is at least as long
// as common and the writes below common stay inside it.
Merged merge(const Image& base, const Image& ours, const Image& theirs, Favour favour,
             std::vector<Change> (*changes)(const Image&, const Image&)) {
  const Bytes& o = ours.bytes;
  const Bytes& t = theirs.bytes;
  Merged m;
  Bytes& r = m.result.bytes;
  const Length length = mergeLength(base.bytes, o, t, favour);
  // Past the shorter side's end the bytes are the length's: the side whose
  // length is taken holds them all.
  r.assign(o.begin(), o.begin() + static_cast<std::ptrdiff_t>(std::min(o.size(), length.value)));
  // Only theirs' length can be greater. With ours 100 bytes and theirs 110 taken, r gets ours' 100
  // bytes and then bytes 100 to 109 of theirs.
  if (length.value > o.size())
    r.insert(r.end(), t.begin() + static_cast<std::ptrdiff_t>(o.size()),
             t.begin() + static_cast<std::ptrdiff_t>(length.value));
  // Before it both sides hold every byte, and fields and bytes merge there.
  const std::size_t common = std::min(o.size(), t.size());

  // A field's slot comes whole from the side whose value is taken. The two
  // diffs from base are joined on the slot's offset, in diff's order.
  const std::vector<Change> oursChanged = changes(base, ours);
  const std::vector<Change> theirsChanged = changes(base, theirs);
  // Theirs' changes looked up by offset. The pointers go into theirsChanged, which must not be
  // altered while they are in use.
  std::vector<const Change*> theirsAt(common, nullptr);
  std::vector<bool> settled(common, false);
  for (const Change& c : theirsChanged)
    if (isValue(c) && c.at() < common) theirsAt[c.at()] = &c;
  // Marks a slot as decided, and copies it from theirs if asked; otherwise r already holds ours'
  // bytes. A slot that crosses the shorter side's end is clipped: offset 200 and width 4 with
  // common 202 settles bytes 200 and 201 only.
  const auto settle = [&](const Change& c, bool takeTheirs) {
    const std::size_t end = std::min<std::size_t>(c.at() + c.field->width, common);
    for (std::size_t i = c.at(); i < end; ++i) {
      settled[i] = true;
      if (takeTheirs) r[i] = t[i];
    }
  };
  // Each field that ours changed is settled here, whether theirs left it, changed it alike or
  // changed it differently. Only the last case is a conflict, and only under kTheirs does the slot
  // come from theirs.
  for (const Change& c : oursChanged) {
    if (!isValue(c) || c.at() >= common) continue;
    const Change* their = theirsAt[c.at()];
    const bool conflict =
        their != nullptr && (their->newValue != c.newValue || their->newName != c.newName);
    settle(c, conflict && favour == Favour::kTheirs);
    // A favour has already decided the value above, so only kNone leaves something to report.
    if (conflict && favour == Favour::kNone)
      m.conflicts.push_back({c, their->newValue, their->newName});
  }
  // What remains are fields that theirs alone changed. Those changed by both are marked settled
  // and must not be taken again, or theirs would overwrite the choice made above.
  for (const Change& c : theirsChanged)
    if (isValue(c) && c.at() < common && !settled[c.at()]) settle(c, true);

  // Every other byte on its own: record-0 slots, gaps, a name's slot after
  // its terminator where no side changed the name, bytes past the layout.
  Change unowned;
  unowned.kind = Change::Kind::kUnowned;
  for (std::size_t i = 0; i < common; ++i) {
    if (settled[i]) continue;
    // With base 5: ours 5 and theirs 7 give 7; ours 6 and theirs 5 give 6; 6 on both sides stays
    // 6. Ours 6 and theirs 7 clash: kTheirs takes 7, the others keep 6, and only kNone counts the
    // byte.
    const std::uint8_t was = base.byteAt(static_cast<std::uint32_t>(i));
    if (o[i] == was) {
      r[i] = t[i];
    } else if (t[i] != was && t[i] != o[i]) {
      if (favour == Favour::kTheirs) r[i] = t[i];
      if (favour != Favour::kNone) continue;
      // All clashing bytes share one conflict. Clashes at offsets 10 and 14 give count 2, first 10
      // and last 14, though the bytes between them may have merged.
      if (unowned.count++ == 0) unowned.first = static_cast<std::uint32_t>(i);
      unowned.last = static_cast<std::uint32_t>(i);
    }
  }
  if (unowned.count > 0) m.conflicts.push_back({unowned, 0, {}});
  // Reported last, with ours' length as the new value and theirs' beside it.
  if (length.conflict) {
    Change c;
    c.kind = Change::Kind::kLength;
    c.oldValue = static_cast<long long>(base.bytes.size());
    c.newValue = static_cast<long long>(o.size());
    m.conflicts.push_back({c, static_cast<long long>(t.size()), {}});
  }
  return m;
}

std::string threeWay(const std::string& base, const std::string& ours, const std::string& theirs) {
  return "base " + base + ", ours " + ours + ", theirs " + theirs;
}

}  // namespace

Merged mergeScenarios(const Image& base, const Image& ours, const Image& theirs, Favour favour) {
  return merge(base, ours, theirs, favour, scenarioChanges);
}

Merged mergeMaps(const Image& base, const Image& ours, const Image& theirs, Favour favour) {
  return merge(base, ours, theirs, favour, mapChanges);
}

// For a field or cell the three values come from two places: base and ours from the change, theirs
// from the conflict. All pass through valueText with the same change, so they are worded alike.
std::string conflictText(const Conflict& k) {
  const Change& c = k.change;
  switch (c.kind) {
    case Change::Kind::kField:
    case Change::Kind::kCell:
      return "CONFLICT " + changePlace(c) + ": " +
             threeWay(valueText(c, c.oldValue, c.oldName), valueText(c, c.newValue, c.newName),
                      valueText(c, k.theirsValue, k.theirsName));
    case Change::Kind::kUnowned:
      return "CONFLICT unowned: " + std::to_string(c.count) + " bytes between offsets " +
             std::to_string(c.first) + " and " + std::to_string(c.last);
    case Change::Kind::kLength:
      return "CONFLICT length: " + threeWay(std::to_string(c.oldValue), std::to_string(c.newValue),
                                            std::to_string(k.theirsValue));
  }
  return {};
}

nlohmann::ordered_json conflictJson(const Conflict& k) {
  const Change& c = k.change;
  switch (c.kind) {
    case Change::Kind::kField:
    case Change::Kind::kCell: {
      nlohmann::ordered_json j = placeJson(c);
      j["base"] = valueJson(c, c.oldValue, c.oldName);
      j["ours"] = valueJson(c, c.newValue, c.newName);
      j["theirs"] = valueJson(c, k.theirsValue, k.theirsName);
      return j;
    }
    case Change::Kind::kUnowned:
      return unownedJson(c);
    case Change::Kind::kLength:
      return {{"region", "length"},
              {"base", c.oldValue},
              {"ours", c.newValue},
              {"theirs", k.theirsValue}};
  }
  return {};
}

int runMerge(const MergeOptions& o, Streams io) {
  // Options filled in without the command line do not pass the parser's own checks, so both
  // strings are tested here. An unknown favour would otherwise count as kNone.
  if (o.format != "text" && o.format != "json") {
    complain(io, o.format, "no such format (text or json)");
    return kTrouble;
  }
  if (!o.favour.empty() && o.favour != "ours" && o.favour != "theirs") {
    complain(io, o.favour, "no such side (ours or theirs)");
    return kTrouble;
  }
  const Favour favour = o.favour == "ours"     ? Favour::kOurs
                        : o.favour == "theirs" ? Favour::kTheirs
                                               : Favour::kNone;
  // For "-o -" target is "-", but it is then neither locked nor written as a file.
  const std::string& target = o.output.empty() ? o.ours : o.output;
  // "-o -": the result on standard output, and so the report on standard
  // error, apart from it.
  const bool toStdout = o.output == kStandardStream;
  std::ostream& report = toStdout ? io.err : io.out;
  // Held from the reads to the rename, so that no other writer's change
  // comes between.
  filelock::Lock lock;
  // The lock is on the file to be replaced, which is OUT when -o names one and OURS otherwise.
  if (!toStdout && !lockForChange(io, target, lock)) return kTrouble;
  Image base, ours, theirs;
  if (!loadImage(io, o.base, base) || !loadImage(io, o.ours, ours) ||
      !loadImage(io, o.theirs, theirs))
    return kTrouble;

  // git names the file the three temporary files stand for.
  const std::string prefix = o.name.empty() ? "" : o.name + ": ";
  const std::size_t size = o.map ? layout::kMapSize : layout::kScenarioSize;
  const std::pair<const std::string*, const Image*> files[] = {
      {&o.base, &base}, {&o.ours, &ours}, {&o.theirs, &theirs}};
  // A wrong length only warns: the merge goes on, and treats the length like any other value.
  for (const auto& [path, img] : files)
    if (img->bytes.size() != size) {
      io.err << prefix;
      warn(io, *path,
           "length " + std::to_string(img->bytes.size()) + " is not " + std::to_string(size));
    }

  const Merged m =
      o.map ? mergeMaps(base, ours, theirs, favour) : mergeScenarios(base, ours, theirs, favour);
  // Into ours only what changes it; -o always gets its file.
  if (toStdout) {
    io.out.write(reinterpret_cast<const char*>(m.result.bytes.data()),
                 static_cast<std::streamsize>(m.result.bytes.size()));
  } else if (!o.output.empty() || m.result.bytes != ours.bytes) {
    // A failed write returns before the report, so conflicts are listed only once the result has
    // been handed over.
    std::string error;
    if (!atomic::writeFile(target, m.result.bytes, atomic::Mode::kReplace, error)) {
      complain(io, target, error);
      return kTrouble;
    }
  }
  if (o.format == "json") {
    std::vector<nlohmann::ordered_json> items;
    for (const Conflict& c : m.conflicts) items.push_back(conflictJson(c));
    writeJsonArray(report, items);
  } else {
    for (const Conflict& c : m.conflicts) report << prefix << conflictText(c) << '\n';
  }
  // Conflicts give kFound although the result is written. A favour leaves the list empty, so such
  // a run ends with kOk.
  return m.conflicts.empty() ? kOk : kFound;
}

void addMerge(CLI::App& app, Streams io, int& status) {
  // Shared with the callback, which runs after this function has returned; the options that CLI11
  // fills must live until then.
  auto options = std::make_shared<MergeOptions>();
  CLI::App* cmd = app.add_subcommand(
      "merge", "Merge two versions of a scenario with their common ancestor, field by field");
  cmd->add_option("BASE", options->base, "The common ancestor")->required();
  cmd->add_option("OURS", options->ours, "Our version; the result replaces it")->required();
  cmd->add_option("THEIRS", options->theirs, "Their version")->required();
  cmd->add_flag("--map", options->map, "The three files are map files");
  cmd->add_option("-o", options->output,
                  "Write the result to this file and leave OURS alone; - writes it to standard "
                  "output, and the conflicts to standard error")
      ->option_text("OUT");
  cmd->add_option("--favour", options->favour, "Settle every conflict for ours or theirs")
      ->check(CLI::IsMember({"ours", "theirs"}));
  cmd->add_option("--name", options->name, "The file's name before each line (git's %P)");
  cmd->add_option("--format", options->format, "text (the default) or json")
      ->check(CLI::IsMember({"text", "json"}));
  cmd->footer(
      "A field that one side changed takes that side's value; one that both changed\n"
      "differently is a conflict, which keeps OURS' value and gets a CONFLICT line.\n"
      "As a git merge driver: morlit merge %O %A %B --name %P.\n"
      "Exit status: 0 merged clean, 1 conflicts left, 2 trouble (nothing written).");
  cmd->callback([options, io, &status] { status = runMerge(*options, io); });
}

}  // namespace morlit::cli
