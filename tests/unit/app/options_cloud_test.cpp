// --cloud picks the cloud store over the settings file's choice; any other value is an error naming it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/options.h"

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

}  // namespace
}  // namespace zentrip::app
