/*
 * Writes shell completion scripts out of the CLI11 definitions. describeForCompletion copies the
 * app into a tree of CompletedCommand, and the three generators work from that tree alone, so they
 * never touch CLI11. The bash and fish scripts are tables keyed by command path plus a fixed
 * engine that replays the words typed so far to find the command and positional at the cursor. The
 * zsh script has one function per command and leaves that replay to _arguments. addCompletion ties
 * it together: its callback describes the app when the command runs and prints the chosen script.
 */
#include "cli/completion.h"

#include <functional>
#include <memory>
#include <sstream>
#include <string_view>

namespace morlit::cli {

namespace {

// CLI11 keeps the set an IsMember check accepts only inside the check, and
// gives it back as the check's description, "{json,csv,text}" (the same text
// its help and its "not in" message show).
bool readChoices(const std::string& description, std::vector<std::string>& out) {
  // The size test comes first because front(), back() and the size() - 2 below need both braces to
  // be there. Any other description leaves `out` as it was, so the caller can try its next check
  // with the same vector.
  if (description.size() < 2 || description.front() != '{' || description.back() != '}')
    return false;
  out.clear();
  std::string_view rest(description);
  rest = rest.substr(1, rest.size() - 2);
  // "json,csv,text" gives "json" (comma at 4, five characters dropped), then "csv", then "text",
  // where no comma is left and the loop ends. Empty items are dropped, so "{}" succeeds with no
  // choices.
  while (!rest.empty()) {
    const auto comma = rest.find(',');
    const std::string_view item = rest.substr(0, comma);
    if (!item.empty()) out.emplace_back(item);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return true;
}

// The tests run from the most certain to the least: a flag takes nothing, a set of choices is
// exact, and the type name is the fallback when no check yields a set.
CompletedValue valueOf(CLI::Option& opt) {
  CompletedValue value;
  // The default value is kNothing, which the generators read as "the next word is not this
  // option's value".
  if (opt.get_expected_max() == 0) return value;  // a flag
  value.repeats = opt.get_items_expected_max() > 1;
  // CLI11 has no count of an option's checks: the index past the last throws.
  for (int i = 0;; ++i) {
    CLI::Validator* check = nullptr;
    try {
      check = opt.get_validator(i);
    } catch (const CLI::OptionNotFound&) {
      break;
    }
    // The first active check that reads as a set decides; later checks are not looked at.
    if (check->get_active() && readChoices(check->get_description(), value.choices)) {
      value.offer = Offer::kChoice;
      return value;
    }
  }
  // Text without fixed choices is a file name on this command line; numbers
  // and the like have nothing to suggest.
  const std::string type = opt.get_type_name().substr(0, opt.get_type_name().find(':'));
  // CLI11 appends the checks' descriptions to the type after a colon, so "TEXT:FILE" has been cut
  // to "TEXT" here. Without a colon, find gives npos and the whole name is kept.
  value.offer = type == "TEXT" || type == "FILE" || type == "PATH" ? Offer::kFile : Offer::kText;
  return value;
}

// Quoted for a POSIX shell, zsh and bash alike: '...' with ' as '\''.
std::string shQuote(std::string_view s) {
  // A single-quoted string cannot hold its own quote, so each one closes the string, adds an
  // escaped quote and opens it again: it's becomes 'it'\''s'.
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Quoted for fish, whose single quotes take \\ and \'.
std::string fishQuote(std::string_view s) {
  // The backslash must be escaped along with the quote, or one at the end of the text would
  // swallow the closing quote. Here it's becomes 'it\'s'.
  std::string out = "'";
  for (char c : s) {
    if (c == '\\' || c == '\'') out += '\\';
    out += c;
  }
  return out + "'";
}

// The readers of these lists (compgen -W, fish's -a, zsh's exclusion lists) split them at blanks,
// so the words themselves must hold none.
std::string join(const std::vector<std::string>& words) {
  std::string out;
  for (std::size_t i = 0; i < words.size(); ++i) out += (i == 0 ? "" : " ") + words[i];
  return out;
}

std::vector<std::string> commandNames(const CompletedCommand& c) {
  std::vector<std::string> names;
  for (const CompletedCommand& sub : c.commands) names.push_back(sub.name);
  return names;
}

// The path of subcommand `name` of the command at `path`.
std::string below(const std::string& path, const std::string& name) {
  // The top command has the empty path, and its subcommands get no leading blank: "" and "map"
  // give "map", "a" and "b" give "a b". The bash and fish engines build their command string the
  // same way, which is what makes the table keys match.
  return path.empty() ? name : path + ' ' + name;
}

// A path with `separator` between its names, for a function's or a context's name.
std::string spell(std::string path, char separator) {
  for (char& c : path)
    if (c == ' ') c = separator;
  return path;
}

// A command and every one below it, each with its path of names ("" for the
// top, "a b" for subcommand b of a).
void eachCommand(const CompletedCommand& c, const std::string& path,
                 const std::function<void(const CompletedCommand&, const std::string&)>& visit) {
  // Parents are visited before their subcommands, and siblings in the order they were added.
  visit(c, path);
  for (const CompletedCommand& sub : c.commands) eachCommand(sub, below(path, sub.name), visit);
}

// ---- bash ----

// "file", "text", "choice WORD..." as the bash script's tables write them.
std::string bashOffer(const CompletedValue& v) {
  // These words must agree with the patterns in _morlit_offer. "text" matches none of them and so
  // suggests nothing, but it is not empty: the engine still sees that the option waits for a value
  // and does not count that value as a positional.
  switch (v.offer) {
    case Offer::kNothing:
      return "";
    case Offer::kFile:
      return "file";
    case Offer::kText:
      return "text";
    case Offer::kChoice:
      return "choice " + join(v.choices);
  }
  return "";
}

// For `morlit diff --format json old n`, "diff" becomes the command, "--format" sets `want`,
// "json" clears it and "old" raises n to 1, so the cursor is at the second positional. `reply` and
// `takes` are locals of _morlit that the table functions fill through bash's dynamic scoping;
// renaming one means renaming it in bashCompletion too. _morlit_offer appends to COMPREPLY, since
// a command's first word may be a subcommand as well as a positional's value.
constexpr std::string_view kBashEngine = R"(
# What is offered for a value: "file", "choice WORD...", nothing for "text".
_morlit_offer() {
  case $1 in
  file)
    compopt -o filenames 2>/dev/null
    mapfile -t -O "${#COMPREPLY[@]}" COMPREPLY < <(compgen -f -- "$2")
    ;;
  'choice '*)
    mapfile -t -O "${#COMPREPLY[@]}" COMPREPLY < <(compgen -W "${1#choice }" -- "$2")
    ;;
  esac
}

_morlit() {
  local cur=${COMP_WORDS[COMP_CWORD]} cmd='' word want='' only='' n=0 i reply
  local -a takes
  COMPREPLY=()
  # The command the words so far are in, how many positionals they gave it,
  # and whether the last one waits for a value.
  for ((i = 1; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    if [[ -n $want ]]; then
      # Where "=" breaks words, --format=csv comes as three.
      [[ $word == = ]] || want=''
    elif [[ -z $only && $word == -- ]]; then
      only=1
    elif [[ -z $only && $word == -?* ]]; then
      if [[ $word != *=* ]]; then
        _morlit_value "$cmd $word"
        want=$reply
      fi
    else
      _morlit_commands "$cmd"
      if [[ -z $only && " $reply " == *" $word "* ]]; then
        cmd=${cmd:+$cmd }$word
        n=0
      else
        n=$((n + 1))
      fi
    fi
  done
  if [[ -n $want ]]; then
    [[ $cur == = ]] && cur=''
    _morlit_offer "$want" "$cur"
    return 0
  fi
  if [[ -z $only && $cur == -* ]]; then
    _morlit_options "$cmd"
    mapfile -t COMPREPLY < <(compgen -W "$reply" -- "$cur")
    return 0
  fi
  if ((n == 0)) && [[ -z $only ]]; then
    _morlit_commands "$cmd"
    mapfile -t COMPREPLY < <(compgen -W "$reply" -- "$cur")
  fi
  _morlit_positionals "$cmd"
  local last=$((${#takes[@]} - 1)) what=''
  if ((n <= last)); then
    what=${takes[n]}
  elif ((last >= 0)) && [[ ${takes[last]} == '*'* ]]; then
    what=${takes[last]}
  fi
  _morlit_offer "${what#'*'}" "$cur"
  return 0
}

complete -F _morlit morlit
)";

// ---- zsh ----

// Text inside an _arguments entry's [explanation] or :message:.
std::string zshSpecText(std::string_view s) {
  // Unescaped, a "]" would end the explanation early and a ":" would start the next field of the
  // entry. This escaping is for _arguments; the finished entry still needs shQuote for the shell
  // itself.
  std::string out;
  for (char c : s) {
    if (c == '\\' || c == '[' || c == ']' || c == ':') out += '\\';
    out += c;
  }
  return out;
}

// The action of an _arguments entry for a value.
std::string zshAction(const CompletedValue& v) {
  // A lone blank tells _arguments that a value is expected but has no matches, so the word after
  // the option is still taken as its value.
  switch (v.offer) {
    case Offer::kNothing:
    case Offer::kText:
      return " ";
    case Offer::kFile:
      return "_files";
    case Offer::kChoice: {
      std::string words;
      for (const std::string& c : v.choices) {
        std::string w;
        for (char ch : c) {
          if (ch == ' ' || ch == '(' || ch == ')' || ch == '\\' || ch == ':') w += '\\';
          w += ch;
        }
        words += (words.empty() ? "" : " ") + w;
      }
      return "(" + words + ")";
    }
  }
  return " ";
}

// "a b" gives _morlit_a_b. Both the definition of a function and the call in its parent's function
// take the name from here, so they cannot drift apart.
std::string zshFunction(const std::string& path) {
  return path.empty() ? "_morlit" : "_morlit_" + spell(path, '_');
}

// What zsh shows above an option's values: its long name, or what it takes.
std::string zshMessage(const CompletedOption& o) {
  for (const std::string& name : o.names)
    if (name.rfind("--", 0) == 0) return name.substr(2);
  return o.value.offer == Offer::kFile ? "file" : "value";
}

// One _arguments entry a line for each option and positional of `c`.
std::string zshSpecs(const CompletedCommand& c, bool positionals) {
  // An option -o, --output that takes a file gives two entries, (-o
  // --output)-o+[help]:output:_files and the same with --output=. Each entry starts with a
  // backslash and a newline, so the result can directly follow "_arguments -S".
  std::ostringstream out;
  for (const CompletedOption& o : c.options) {
    for (const std::string& name : o.names) {
      std::string entry;
      // The list in parentheses stops zsh from offering an option again under its other name. A
      // repeatable option gets "*" instead, as the exclusion would forbid the repetition.
      if (o.value.repeats)
        entry = "*";
      else if (o.names.size() > 1)
        entry = "(" + join(o.names) + ")";
      entry += name;
      const bool takesValue = o.value.offer != Offer::kNothing;
      if (takesValue) entry += name.rfind("--", 0) == 0 ? "=" : "+";
      entry += "[" + zshSpecText(o.help) + "]";
      if (takesValue) entry += ":" + zshSpecText(zshMessage(o)) + ":" + zshAction(o.value);
      out << " \\\n    " << shQuote(entry);
    }
  }
  // A command with subcommands passes false: its first word goes to the "command" state, where
  // zshFirstPositional adds the positional's values.
  if (positionals)
    for (const CompletedPositional& p : c.positionals)
      out << " \\\n    "
          << shQuote(std::string(p.value.repeats ? "*" : "") + ":" + zshSpecText(p.name) + ":" +
                     zshAction(p.value));
  return out.str();
}

// The first positional of a command that also has subcommands, as code.
std::string zshFirstPositional(const CompletedCommand& c) {
  // The code runs right after _describe in the "command" state, so its matches join the subcommand
  // names. `ret` becomes 0 only if something matched.
  if (c.positionals.empty()) return "";
  const CompletedValue& v = c.positionals.front().value;
  switch (v.offer) {
    case Offer::kFile:
      return "      _files && ret=0\n";
    case Offer::kChoice: {
      std::string words;
      for (const std::string& w : v.choices) words += ' ' + shQuote(w);
      return "      compadd --" + words + " && ret=0\n";
    }
    case Offer::kNothing:
    case Offer::kText:
      break;
  }
  return "";
}

// A command without subcommands is a single _arguments call. One with subcommands dispatches:
// "*::" narrows $words to the remaining words, so $words[1] is the subcommand and its function
// sees a line that starts with its own name.
void zshCommand(std::ostringstream& out, const CompletedCommand& c, const std::string& path) {
  const std::string function = zshFunction(path);
  if (c.commands.empty()) {
    out << function << "() {\n  _arguments -S" << zshSpecs(c, true) << "\n}\n\n";
    return;
  }
  // The first word is a subcommand or the first positional; the words after
  // a subcommand are its own.
  out << function << "() {\n"
      << "  local curcontext=$curcontext state line ret=1\n"
      << "  typeset -A opt_args\n"
      << "  _arguments -C -S" << zshSpecs(c, false) << " \\\n"
      << "    ': :->command' \\\n"
      << "    '*:: :->argument' && ret=0\n"
      << "  case $state in\n"
      << "    command)\n"
      << "      local -a commands=(\n";
  // _describe splits each entry at the first unescaped colon, so the name is escaped while the
  // help after it can stay as it is.
  for (const CompletedCommand& sub : c.commands)
    out << "        " << shQuote(zshSpecText(sub.name) + ":" + sub.help) << "\n";
  out << "      )\n"
      << "      _describe -t commands command commands && ret=0\n"
      << zshFirstPositional(c) << "      ;;\n"
      << "    argument)\n"
      << "      case $words[1] in\n";
  for (const CompletedCommand& sub : c.commands) {
    const std::string subPath = below(path, sub.name);
    out << "        " << shQuote(sub.name) << ")\n"
        << "          curcontext=${curcontext%:*:*}:morlit-" << spell(subPath, '-') << ":\n"
        << "          " << zshFunction(subPath) << " && ret=0\n"
        << "          ;;\n";
  }
  out << "      esac\n"
      << "      ;;\n"
      << "  esac\n"
      << "  return ret\n"
      << "}\n\n";
}

// ---- fish ----

// The -n condition of a completion in command `path`, at a positional if given.
std::string fishCondition(const std::string& path, const std::string& position = "") {
  // Two layers of quoting: fishQuote protects the path when fish runs the condition, and the loop
  // protects that text inside the double quotes when the script is loaded. The top command at
  // position 0 gives "__morlit_at '' 0".
  std::string out = "\"";
  for (char c : "__morlit_at " + fishQuote(path) + (position.empty() ? "" : " " + position)) {
    if (c == '\\' || c == '"' || c == '$') out += '\\';
    out += c;
  }
  return out + '"';
}

// -r -F, -x -a '...' or -x: what fish offers for a value.
std::string fishValue(const CompletedValue& v) {
  // -F is needed because the script turns file names off for morlit as a whole; -x requires a
  // value and keeps files out.
  switch (v.offer) {
    case Offer::kNothing:
      return "";
    case Offer::kFile:
      return " -r -F";
    case Offer::kText:
      return " -x";
    case Offer::kChoice:
      return " -x -a " + fishQuote(join(v.choices));
  }
  return "";
}

// The exit status is the answer. After `morlit diff old `, cmd is "diff" and n is 1, so
// "__morlit_at 'diff' 1" succeeds and position 0 fails; "1+" would accept 1, 2 and so on. The
// functions __morlit_commands and __morlit_takes_value it calls are the tables fishCompletion
// writes.
constexpr std::string_view kFishEngine = R"(
# Whether the word being completed is in command $argv[1] and, given
# $argv[2], whether it is that command's positional number $argv[2] (from 0;
# "N+": N or any later).
function __morlit_at
    set -l words (commandline -opc)
    set -e words[1]
    set -l cmd ''
    set -l n 0
    set -l want 0
    set -l only 0
    for word in $words
        if test $want = 1
            set want 0
        else if test $only = 0 -a "x$word" = x--
            set only 1
        else if test $only = 0; and string match -q -- '-?*' $word
            if not string match -q -- '*=*' $word; and __morlit_takes_value "$cmd" $word
                set want 1
            end
        else if test $only = 0; and contains -- $word (__morlit_commands "$cmd")
            if test -z "$cmd"
                set cmd $word
            else
                set cmd "$cmd $word"
            end
            set n 0
        else
            set n (math $n + 1)
        end
    end
    test "$cmd" = "$argv[1]"; or return 1
    set -q argv[2]; or return 0
    if string match -q -- '*+' $argv[2]
        test $n -ge (string replace -- + '' $argv[2])
    else
        test $n = $argv[2]
    end
end
)";

}  // namespace

// The order of definition is kept, and for positionals it matters: the scripts find them by index.
CompletedCommand describeForCompletion(CLI::App& app) {
  CompletedCommand c;
  c.name = app.get_name();
  c.help = app.get_description();
  for (CLI::Option* opt : app.get_options()) {
    if (opt->get_group().empty()) continue;  // hidden
    // An option that has both a dashed name and a positional one is listed as an option only.
    if (opt->nonpositional()) {
      CompletedOption o;
      for (const std::string& s : opt->get_snames()) o.names.push_back("-" + s);
      for (const std::string& l : opt->get_lnames()) o.names.push_back("--" + l);
      o.help = opt->get_description();
      o.value = valueOf(*opt);
      c.options.push_back(std::move(o));
    } else if (opt->get_positional()) {
      c.positionals.push_back({opt->get_name(), opt->get_description(), valueOf(*opt)});
    }
  }
  // The filter accepts everything, yet it is needed: without one, CLI11 returns the subcommands
  // found on the command line, not those defined. A hidden subcommand is left out with its whole
  // subtree.
  for (CLI::App* sub : app.get_subcommands([](CLI::App*) { return true; }))
    if (!sub->get_group().empty()) c.commands.push_back(describeForCompletion(*sub));
  return c;
}

// One walk fills four tables of `case` branches. A command or option without a branch falls to the
// "*)" default, which gives an empty answer.
std::string bashCompletion(const CompletedCommand& top) {
  std::ostringstream commands, options, values, positionals;
  eachCommand(top, "", [&](const CompletedCommand& c, const std::string& path) {
    if (!c.commands.empty())
      commands << "  " << shQuote(path) << ") reply=" << shQuote(join(commandNames(c))) << " ;;\n";
    std::vector<std::string> names;
    for (const CompletedOption& o : c.options) {
      names.insert(names.end(), o.names.begin(), o.names.end());
      // A flag must stay out of the value table, or the engine would swallow the word after it.
      // For the top command the key starts with a blank (" --name"), just as the engine's "$cmd
      // $word" does when cmd is empty, so below() would be wrong here.
      if (o.value.offer == Offer::kNothing) continue;
      for (const std::string& name : o.names)
        values << "  " << shQuote(path + ' ' + name) << ") reply=" << shQuote(bashOffer(o.value))
               << " ;;\n";
    }
    options << "  " << shQuote(path) << ") reply=" << shQuote(join(names)) << " ;;\n";
    // This return skips just the positionals table; whatever is written for each command has to
    // come before it.
    if (c.positionals.empty()) return;
    positionals << "  " << shQuote(path) << ") takes=(";
    for (std::size_t i = 0; i < c.positionals.size(); ++i) {
      const CompletedValue& v = c.positionals[i].value;
      // The engine looks for "*" on the last entry alone, so a last positional that repeats and
      // takes files is written '*file', and an earlier one counts as a single word.
      positionals << (i == 0 ? "" : " ")
                  << shQuote((v.repeats && i + 1 == c.positionals.size() ? "*" : "") +
                             bashOffer(v));
    }
    positionals << ") ;;\n";
  });
  std::ostringstream out;
  out << "# bash completion for morlit, written by 'morlit completion bash' from the\n"
         "# command line's own definitions. Load it with\n"
         "#   source <(morlit completion bash)\n"
         "# or keep it as bash-completion/completions/morlit, as the package does.\n"
         "\n"
         "# By command (\"\" for morlit itself, \"a b\" for subcommand b of a): its\n"
         "# subcommands, its options, what an option's value is (\"file\", \"text\",\n"
         "# \"choice WORD...\"; nothing for a flag) and what its positionals are, in\n"
         "# order, the last marked \"*\" when it takes every later word.\n"
      << "_morlit_commands() {\n  case $1 in\n"
      << commands.str() << "  *) reply='' ;;\n  esac\n}\n\n"
      << "_morlit_options() {\n  case $1 in\n"
      << options.str() << "  *) reply='' ;;\n  esac\n}\n\n"
      << "_morlit_value() {\n  case $1 in\n"
      << values.str() << "  *) reply='' ;;\n  esac\n}\n\n"
      << "_morlit_positionals() {\n  case $1 in\n"
      << positionals.str() << "  *) takes=() ;;\n  esac\n}\n"
      << kBashEngine;
  return out.str();
}

std::string zshCompletion(const CompletedCommand& top) {
  std::ostringstream out;
  out << "#compdef morlit\n"
         "# zsh completion for morlit, written by 'morlit completion zsh' from the\n"
         "# command line's own definitions. Load it after compinit with\n"
         "#   source <(morlit completion zsh)\n"
         "# or keep it as _morlit in a folder of $fpath, as the package does.\n\n";
  eachCommand(top, "", [&](const CompletedCommand& c, const std::string& path) {
    if (!path.empty()) zshCommand(out, c, path);
  });
  // On the first autoloaded call this definition replaces the _morlit whose body is the file, and
  // the closing lines call the new one with the same arguments, so that first completion already
  // works.
  zshCommand(out, top, "");
  // Autoloaded from $fpath, the file is the body of _morlit; sourced, it
  // registers itself.
  out << "if [[ ${zsh_eval_context[-1]} == loadautofunc ]]; then\n"
         "  _morlit \"$@\"\n"
         "else\n"
         "  compdef _morlit morlit\n"
         "fi\n";
  return out.str();
}

std::string fishCompletion(const CompletedCommand& top) {
  std::ostringstream commands, takesValue, lines;
  eachCommand(top, "", [&](const CompletedCommand& c, const std::string& path) {
    if (!c.commands.empty()) {
      // printf puts each name on its own line because fish splits a command substitution at
      // newlines, and the engine's `contains` needs separate words.
      commands << "        case " << fishQuote(path) << "\n            printf '%s\\n'";
      for (const std::string& name : commandNames(c)) commands << ' ' << fishQuote(name);
      commands << "\n";
    }
    // Position "0" offers subcommands until a positional has been given.
    for (const CompletedCommand& sub : c.commands)
      lines << "complete -c morlit -n " << fishCondition(path, "0") << " -a " << fishQuote(sub.name)
            << " -d " << fishQuote(sub.help) << "\n";
    // The names of an option share one `complete` line, such as -s 'o' -l 'output', while
    // takesValue gets a key for each name, since the engine looks up the word as typed.
    for (const CompletedOption& o : c.options) {
      lines << "complete -c morlit -n " << fishCondition(path);
      for (const std::string& name : o.names) {
        const bool isLong = name.rfind("--", 0) == 0;
        lines << (isLong ? " -l " : " -s ") << fishQuote(name.substr(isLong ? 2 : 1));
        if (o.value.offer != Offer::kNothing) takesValue << ' ' << fishQuote(path + ' ' + name);
      }
      lines << fishValue(o.value) << " -d " << fishQuote(o.help) << "\n";
    }
    for (std::size_t i = 0; i < c.positionals.size(); ++i) {
      const CompletedPositional& p = c.positionals[i];
      const bool last = i + 1 == c.positionals.size();
      // A repeating last positional at index 1 gives "1+", any other gives "1". Text positionals
      // get no line below, as there is nothing to suggest for them.
      const std::string at = std::to_string(i) + (p.value.repeats && last ? "+" : "");
      if (p.value.offer == Offer::kFile)
        lines << "complete -c morlit -n " << fishCondition(path, at) << " -F\n";
      else if (p.value.offer == Offer::kChoice)
        lines << "complete -c morlit -n " << fishCondition(path, at) << " -a "
              << fishQuote(join(p.value.choices)) << " -d " << fishQuote(p.help) << "\n";
    }
  });
  std::ostringstream out;
  out << "# fish completion for morlit, written by 'morlit completion fish' from the\n"
         "# command line's own definitions. Load it with\n"
         "#   morlit completion fish | source\n"
         "# or keep it as vendor_completions.d/morlit.fish, as the package does.\n\n"
         "# The subcommands of command $argv[1] (\"\" for morlit itself).\n"
         "function __morlit_commands\n    switch \"$argv[1]\"\n"
      << commands.str() << "    end\nend\n\n"
      << "# Whether option $argv[2] of command $argv[1] takes a value.\n"
         "function __morlit_takes_value\n";
  // With no option that takes a value there would be a `case` without patterns, so the switch is
  // left out and the function just returns 1.
  if (!takesValue.str().empty())
    out << "    switch \"$argv[1] $argv[2]\"\n        case" << takesValue.str()
        << "\n            return 0\n    end\n";
  // The erase has to precede the other `complete` lines, which it would otherwise remove; it also
  // keeps a second load from doubling them.
  out << "    return 1\nend\n"
      << kFishEngine << "\n"
      << "complete -c morlit -e\n"
         "# File names only where a file is taken.\n"
         "complete -c morlit -f\n"
      << lines.str();
  return out.str();
}

namespace {
struct Shell {
  const char* name;
  std::string (*script)(const CompletedCommand&);
};
// The table supplies both the accepted words and the dispatch, but the help texts in addCompletion
// spell the shells out and must be changed by hand.
constexpr Shell kShells[] = {
    {"bash", bashCompletion},
    {"zsh", zshCompletion},
    {"fish", fishCompletion},
};
}  // namespace

// The callback runs during the parse, after this function has returned. Its copy of the shared
// pointer keeps the string CLI11 writes to alive, while `app` and `status` are held by reference
// and must outlive the parse.
void addCompletion(CLI::App& app, Streams io, int& status) {
  auto shell = std::make_shared<std::string>();
  std::vector<std::string> names;
  for (const Shell& s : kShells) names.emplace_back(s.name);
  CLI::App* cmd =
      app.add_subcommand("completion", "Print a completion script for bash, zsh or fish");
  // valueOf reads this check back too, so the scripts complete the shell names of this very
  // command.
  cmd->add_option("SHELL", *shell, "The shell: bash, zsh or fish")
      ->required()
      ->check(CLI::IsMember(names));
  cmd->footer(
      "Load it in the running shell with 'source <(morlit completion bash)', 'source\n"
      "<(morlit completion zsh)' (after compinit) or 'morlit completion fish | source'.\n"
      "The package installs all three where the shells look for them.");
  cmd->callback([&app, shell, io, &status] {
    for (const Shell& s : kShells)
      if (*shell == s.name) io.out << s.script(describeForCompletion(app));
    status = kOk;
  });
}

}  // namespace morlit::cli
