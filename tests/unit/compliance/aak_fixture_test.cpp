// Kit store fixtures: what the tool writes is what the kit reads back.
#include "aak/aak_fixture.h"

#include <gtest/gtest.h>

#include "compliance/scrambler.h"
#include "compliance/user_service.h"
#include "platform/null/memory_durable_files.h"

namespace zentrip::aak {
namespace {

// JSON descriptions of players go through the fixture writer into an in-memory file store, and the
// kit's own preferences and user service read them back. Writer and reader must share the same
// directory and scrambler key, which is why one key serves the whole file. Descriptions of the
// wrong shape must be refused with an error text.
const std::string kKey(kBuiltInScramblerKey);

TEST(AakFixture, WritesPlayersAndTheCurrentToken) {
  MemoryDurableFiles files;
  const Log log;
  std::string error;
  ASSERT_TRUE(write_aak_fixture(
      R"({"current": "c41d0003000000000000000000000000", "users": [
          {"token": "c41d0003000000000000000000000000", "accountType": 3, "age": 17},
          {"token": "ad0175e1000000000000000000000000", "accountType": 4}]})",
      "/f", kKey, files, log, error))
      << error;
  SharedPreferences store(files, log, "/f", kKey);
  UserService users(store, log, nullptr);
  EXPECT_EQ(users.getLastestToken(), "c41d0003000000000000000000000000");
  const auto minor = users.getUserData(users.getLastestToken());
  ASSERT_TRUE(minor);
  EXPECT_EQ(minor->accountType, 3);
  EXPECT_EQ(minor->age, 17);
  EXPECT_EQ(users.getUserData("ad0175e1000000000000000000000000")->accountType, 4);
  EXPECT_NE(read_aak_model("/f", kKey, files, error).find("aak.userToken"), std::string::npos);
  // An account type given as a string is not refused: the write succeeds and the player reads back
  // with type 0, not 3.
  ASSERT_TRUE(write_aak_fixture(R"({"users": [{"token": "t", "accountType": "3"}]})", "/f", kKey, files, log, error));
  EXPECT_EQ(users.getUserData("t").value_or(UserData("x")).accountType, 0);
}

TEST(AakFixture, RefusesDescriptionsItCannotUse) {
  // In order: the top level is not an object, users is not an array, a user has no token, current
  // is not a string, and the JSON is cut short.
  for (const char* bad : {"[]", R"({"users": {}})", R"({"users": [{"age": 3}]})", R"({"current": 5})", "{"}) {
    MemoryDurableFiles files;
    std::string error;
    EXPECT_FALSE(write_aak_fixture(bad, "/f", kKey, files, Log(), error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

}  // namespace
}  // namespace zentrip::aak
