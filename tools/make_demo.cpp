// Writes the demo scenario and map into a folder, keeping any demo file that
// is already there: `make run` calls it before every start of the editor.

#include <cstdio>
#include <cstring>

#include "demo.h"

namespace {
void usage(std::FILE* to) {
  std::fprintf(to,
               "Usage: make_demo DIR\n"
               "Writes DIR/%s and DIR/%s where they are missing; never replaces one.\n",
               morlit::demo::kScenarioName, morlit::demo::kMapName);
}
}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    usage(stdout);
    return 0;
  }
  if (argc != 2 || argv[1][0] == '\0' || argv[1][0] == '-') {
    usage(stderr);
    return 2;
  }
  const morlit::demo::WriteReport report = morlit::demo::writeDemo(argv[1]);
  if (!report.error.empty()) {
    std::fprintf(stderr, "make_demo: %s\n", report.error.c_str());
    return 1;
  }
  return 0;
}
