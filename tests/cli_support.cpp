/*
 * Builds an argv from the given words, runs the command line against two string streams, and
 * gathers status, output and the editor request into one CliRun.
 */
#include "cli_support.h"

#include <sstream>

#include "cli/cli.h"

namespace morlit::test {

CliRun runCli(const std::vector<std::string>& args) {
  std::vector<std::string> words{"morlit"};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers go into words, which must not change size after this.
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  std::ostringstream out, err;
  cli::EditorRequest editor;
  CliRun run;
  const auto status = cli::run(static_cast<int>(words.size()), argv.data(), {out, err}, editor);
  run.status = status ? *status : -1;
  run.out = out.str();
  run.err = err.str();
  run.scenario = editor.scenario;
  run.noBackup = editor.noBackup;
  return run;
}

}  // namespace morlit::test
