// Command-line options that pick a back end or a fixture: --cloud picks the cloud store over the
// settings file's choice; the kit's two fixtures are the headless runner's, and a windowed bench's so it
// can measure the kit's dialogs; a plain window refuses them by name. Any bad value is an error naming it.
#include "app/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zentrip::app {
namespace {

std::optional<Options> parse(std::vector<std::string> args, std::string& error) {
  args.insert(args.begin(), "zentrip");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  return parse_options(static_cast<int>(argv.size()), argv.data(), error);
}

TEST(CloudOption, NamesTheBackEndOrIsAnError) {
  std::string error;
  EXPECT_EQ(parse({}, error)->cloud, std::nullopt);
  EXPECT_EQ(parse({"--cloud", "parse"}, error)->cloud, CloudBackend::Parse);
  EXPECT_EQ(parse({"--cloud", "embedded"}, error)->cloud, CloudBackend::Embedded);
  EXPECT_FALSE(parse({"--cloud", "sqlite"}, error));
  EXPECT_NE(error.find("--cloud"), std::string::npos);
  EXPECT_FALSE(parse({"--cloud"}, error));
}

TEST(KitFixtureOptions, TakenHeadlessOrInABenchRefusedInAPlainWindow) {
  struct Case {
    std::string option, value;
  };
  for (const Case& c : {Case{"--kit-responder", "s.json:default"}, Case{"--asset-override", "/tmp/o"}}) {
    std::string error;
    EXPECT_TRUE(parse({"--headless", c.option, c.value}, error)) << c.option << ": " << error;
    EXPECT_TRUE(parse({"--bench", c.option, c.value}, error)) << c.option << ": " << error;
    error.clear();
    EXPECT_FALSE(parse({c.option, c.value}, error)) << c.option;
    EXPECT_NE(error.find(c.option), std::string::npos) << error;
  }
  std::string error;
  EXPECT_FALSE(parse({"--bench", "--kit-simulate-login"}, error));
}

}  // namespace
}  // namespace zentrip::app
