// Helpers for the embedded cloud store tests: a store over a scratch directory with a clock the test
// moves, seed profiles from memory, and finds or saves run to their completion.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/sqlite/sqlite_cloud_store.h"
#include "unit/engine/engine_fixture.h"
#include "unit/kv/kv_test_support.h"

namespace zentrip::cloudtest {

// One line of the store's text form.
std::string line(const std::string& cls, const std::string& id, const nlohmann::json& fields, int64_t update_date,
                 bool own);

struct CloudRig {
  kvtest::ScratchDir dir;
  kvtest::LogLines logs;
  test::MapResources package;
  int64_t clock = 1'700'000'000'000;

  // The store as the game makes it, with `seed` lines as the shipped profiles.
  std::unique_ptr<SqliteCloudStore> make(const std::string& fixture = "", int delay = 1);
  void set_seed(const std::vector<std::string>& lines);
};

// Runs a find or a save and polls until it is delivered (failing the test if it never is).
CloudFindResult find_all(SqliteCloudStore& store, const CloudQuery& query);
CloudSaveResult save_now(SqliteCloudStore& store, const std::string& id, const nlohmann::json& fields);
std::vector<std::string> ids_of(const CloudFindResult& r);
// Every object of "MainData", newest first.
CloudQuery everything();

}  // namespace zentrip::cloudtest
