// The Parse boards through the game's own client (board, cloud store and HTTP client): round trips
// (median and p99) of a board view (the top ten, the player's row, the count above it) and of a send
// (the player's row, then its overwrite). Arg 0 is a loopback stand-in, the client's own share; arg 1
// the server whose settings file ZENTRIP_PARSE_SETTINGS names (deploy/backend/start prints it).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "bench_support.h"
#include "engine/log.h"
#include "platform/curl/curl_http.h"
#include "platform/parse/parse_cloud_store.h"
#include "platform/parse/parse_ranking_board.h"
#include "platform/posix/durable_files_posix.h"
#include "unit/http/loopback_server.h"

namespace zentrip {
namespace {

using nlohmann::json;

constexpr int kBoard = 0;  // 0..499: the standings board every player sends to

json board_row(int i) {
  return {{"objectId", "row" + std::to_string(100000 + i)},
          {"name", "Runwick" + std::to_string(i % 100)},
          {"value", 499 - i},
          {"createdAt", "2026-01-01T00:00:00.000Z"},
          {"updatedAt", "2026-01-02T03:04:05.000Z"}};
}

testing::CannedReply canned(int status, std::string body) {
  testing::CannedReply r;
  r.status = status;
  r.body = std::move(body);
  return r;
}

// Answers like the server: a log-in, the count above a value, the player's one row, the top ten.
testing::CannedReply stand_in(const testing::SeenRequest& r) {
  static const std::string top = [] {
    json rows = json::array();
    for (int i = 0; i < 10; ++i) rows.push_back(board_row(i));
    return json{{"results", rows}, {"count", 5000}}.dump();
  }();
  static const std::string own = json{{"results", json::array({board_row(300)})}}.dump();
  if (r.method == "POST" && r.target == "/parse/users") return canned(201, R"({"objectId":"u1","sessionToken":"r:s"})");
  if (r.method == "POST") return canned(201, R"({"objectId":"row1","createdAt":"2026-01-01T00:00:00.000Z"})");
  if (r.method == "PUT") return canned(200, R"({"updatedAt":"2026-01-01T00:00:00.000Z"})");
  if (r.target.find("limit=0") != std::string::npos) return canned(200, R"({"results":[],"count":300})");
  if (r.target.find("limit=1") != std::string::npos && r.target.find("limit=10") == std::string::npos)
    return canned(200, own);
  return canned(200, top);
}

struct Backend {
  std::unique_ptr<testing::LoopbackServer> stub;
  ParseConfig config;
  std::string label;
};

Backend backend(bool real) {
  Backend b;
  if (!real) {
    b.stub = std::make_unique<testing::LoopbackServer>(stand_in);
    b.config = {b.stub->url("/parse"), "app", "key", 12.0};
    b.label = "loopback stand-in";
    return b;
  }
  const char* path = std::getenv("ZENTRIP_PARSE_SETTINGS");
  if (!path || !*path) return b;
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  const json s = json::parse(text.str(), nullptr, false);
  if (!s.is_object() || !s.contains("parse") || !s["parse"].is_object()) return b;
  const json& p = s["parse"];
  b.config = {p.value("url", ""), p.value("app_id", ""), p.value("client_key", ""), 12.0};
  b.label = "parse server";
  return b;
}

struct Client {
  explicit Client(const ParseConfig& config)
      : http(log), store(http, files, log, config, dir.path()), board(http, store, log, config) {}
  // Polled without pause until the board reports, as a frame loop would at a very high rate.
  template <class Start>
  bool run(Start start) {
    bool done = false;
    bool ok = false;
    start(done, ok);
    while (!done) {
      http.poll();
      store.poll();
      board.poll();
    }
    return ok;
  }
  bool send(int32_t value) {
    return run([&](bool& done, bool& ok) {
      board.send(kBoard, value, "Bench", [&](const BoardSendResult& r) {
        done = true;
        ok = r.ok;
      });
    });
  }

  Log log;
  bench::BenchDir dir{"zentrip_parse_board_bench"};
  PosixDurableFiles files;
  CurlHttp http;
  ParseCloudStore store;
  ParseRankingBoard board;
};

void round_trip(benchmark::State& state, bool view) {
  Backend b = backend(state.range(0) == 1);
  if (b.label.empty()) {
    state.SkipWithError("no server: ZENTRIP_PARSE_SETTINGS names no settings file of deploy/backend/start");
    return;
  }
  state.SetLabel(b.label);
  Client c(b.config);
  // The log-in and the player's row happen here, so every timed view also counts the rows above it.
  if (!c.send(250)) {
    state.SkipWithError("the backend refused the set-up send");
    return;
  }
  bench::Samples samples;
  int64_t place = 0;
  for (auto _ : state) {
    const auto start = bench::Clock::now();
    const bool ok = view ? c.run([&](bool& done, bool& result) {
      c.board.view(kBoard, 10, [&](const BoardView& v) {
        done = true;
        result = v.ok && v.own.has_value();
        place = v.own ? v.own->place : 0;
      });
    })
                         : c.send(250);
    samples.time(start, state);
    if (!ok) {
      state.SkipWithError("a board request failed");
      return;
    }
  }
  samples.report(state);
  if (view) state.counters["place"] = static_cast<double>(place);
}

void BM_ParseBoardViewRoundTrip(benchmark::State& state) { round_trip(state, true); }
void BM_ParseBoardSendRoundTrip(benchmark::State& state) { round_trip(state, false); }
BENCHMARK(BM_ParseBoardViewRoundTrip)->Arg(0)->Arg(1)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseBoardSendRoundTrip)->Arg(0)->Arg(1)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zentrip
