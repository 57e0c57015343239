// What the completion scripts are written from: the command line read back
// from CLI11, each value with what a shell offers for it.
#include "cli/completion.h"

#include <gtest/gtest.h>

namespace morlit {
namespace {

using cli::Offer;

// Finds an option by any one of its names, short or long. The result points into c.options, so c
// must outlive it and stay unchanged; it is null when no option has that name.
const cli::CompletedOption* option(const cli::CompletedCommand& c, const std::string& name) {
  for (const auto& o : c.options)
    for (const auto& n : o.names)
      if (n == name) return &o;
  return nullptr;
}

// A command line of every kind of value, as a subcommand still to come might
// add them.
TEST(Completion, ReadsEachKindOfValueFromTheApp) {
  CLI::App app{"", "morlit"};
  std::string text;
  std::vector<std::string> many;
  int number = 0;
  bool flag = false;
  app.add_option("SCENARIO", text);
  CLI::App* sub = app.add_subcommand("tool", "A tool");
  sub->add_option("-o,--out", text, "Where to");
  sub->add_option("--count", number);
  sub->add_option("--kind", text)->check(CLI::IsMember({"alpha", "beta"}));
  sub->add_flag("--dry", flag);
  // In CLI11 an empty group name hides an option or a subcommand from the help. The description
  // must leave it out too, as the checks on "--secret" and on the number of commands show.
  sub->add_option("--secret", text)->group("");
  sub->add_option("--map", many);
  sub->add_option("FILES", many);
  sub->add_subcommand("deeper", "Further down")
      ->add_option("WHAT", text)
      ->check(CLI::IsMember({"x"}));
  app.add_subcommand("hidden", "Not shown")->group("");

  // By default a string value is offered files, a number plain text, and a flag nothing. An
  // IsMember check turns the value into a choice, and a vector makes it repeat.
  const cli::CompletedCommand top = cli::describeForCompletion(app);
  ASSERT_EQ(top.commands.size(), 1u);
  EXPECT_EQ(top.positionals.size(), 1u);
  EXPECT_EQ(top.positionals[0].value.offer, Offer::kFile);
  const cli::CompletedCommand& tool = top.commands[0];
  EXPECT_EQ(tool.name, "tool");
  EXPECT_EQ(tool.help, "A tool");

  // The "--help" row was not added above: CLI11 gives it to each subcommand by itself.
  struct Case {
    const char* name;
    Offer offer;
    std::vector<std::string> choices;
    bool repeats;
  } cases[] = {
      {"--out", Offer::kFile, {}, false},
      {"--count", Offer::kText, {}, false},
      {"--kind", Offer::kChoice, {"alpha", "beta"}, false},
      {"--dry", Offer::kNothing, {}, false},
      {"--map", Offer::kFile, {}, true},
      {"--help", Offer::kNothing, {}, false},
  };
  for (const Case& c : cases) {
    const cli::CompletedOption* o = option(tool, c.name);
    // A missing option must end the test here, as the lines below read through the pointer.
    ASSERT_NE(o, nullptr) << c.name;
    EXPECT_EQ(o->value.offer, c.offer) << c.name;
    EXPECT_EQ(o->value.choices, c.choices) << c.name;
    EXPECT_EQ(o->value.repeats, c.repeats) << c.name;
  }
  EXPECT_EQ(option(tool, "-o")->names, (std::vector<std::string>{"-o", "--out"}));
  EXPECT_EQ(option(tool, "--secret"), nullptr);

  ASSERT_EQ(tool.positionals.size(), 1u);
  EXPECT_EQ(tool.positionals[0].name, "FILES");
  EXPECT_TRUE(tool.positionals[0].value.repeats);
  ASSERT_EQ(tool.commands.size(), 1u);
  // The "deeper" command sits two levels down, so this fails unless subcommands are described
  // recursively.
  EXPECT_EQ(tool.commands[0].positionals[0].value.choices, std::vector<std::string>{"x"});
}

}  // namespace
}  // namespace morlit
