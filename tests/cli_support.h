#pragma once

#include <string>
#include <vector>

// Runs the command line in memory, as `morlit ARGS...` would, with its
// output and messages caught.
namespace morlit::test {

struct CliRun {
  int status = -1;  // -1: the command line asked for the editor instead
  std::string out, err;
  std::string scenario;  // what the editor was asked to open
  bool noBackup = false;
};

CliRun runCli(const std::vector<std::string>& args);

}  // namespace morlit::test
