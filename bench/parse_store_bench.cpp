// The Parse store's costs. Client side: reading a search reply of 20 and 2000 profiles next to a bare
// nlohmann parse of the same bytes (the floor). Round trips (median and p99) of the versus search and
// of a profile overwrite through the real HTTP client, against a loopback stand-in and against the
// server whose settings file ZENTRIP_PARSE_SETTINGS names (deploy/backend/start prints it).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "bench_support.h"
#include "engine/log.h"
#include "platform/curl/curl_http.h"
#include "platform/parse/parse_cloud_store.h"
#include "platform/parse/parse_query.h"
#include "platform/parse/parse_replies.h"
#include "platform/posix/durable_files_posix.h"
#include "unit/http/loopback_server.h"

namespace zentrip {
namespace {

using nlohmann::json;

json profile(int i) {
  return {{"objectId", "obj" + std::to_string(100000 + i)},
          {"MyID", "k2j4h5g6f7d8s9a" + std::to_string(i % 10)},
          {"name", "Runwick" + std::to_string(i % 100)},
          {"rank", 5},
          {"win", 40 + i % 17},
          {"lose", 30 + i % 13},
          {"draw", 5 + i % 7},
          {"data2", 20 + i % 5},
          {"jiki", "hh"},
          {"createdAt", "2026-01-01T00:00:00.000Z"},
          {"updatedAt", "2026-01-02T03:04:05.000Z"}};
}

std::string reply_of(int n) {
  json results = json::array();
  for (int i = 0; i < n; ++i) results.push_back(profile(i));
  return json{{"results", results}}.dump();
}

void BM_ReadSearchReply(benchmark::State& state) {
  const std::string body = reply_of(static_cast<int>(state.range(0)));
  const ParseClass& cls = *find_parse_class("MainData");
  for (auto _ : state) {
    ParseFindReply r = parse_find_reply(body, cls);
    benchmark::DoNotOptimize(r);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_ReadSearchReply)->Arg(20)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_BareJsonParse(benchmark::State& state) {
  const std::string body = reply_of(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    json doc = json::parse(body);
    benchmark::DoNotOptimize(doc);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_BareJsonParse)->Arg(20)->Arg(2000)->Unit(benchmark::kMicrosecond);

testing::CannedReply canned(int status, std::string body) {
  testing::CannedReply r;
  r.status = status;
  r.body = std::move(body);
  return r;
}

// A stand-in that answers like the server: a log-in, creates, overwrites and searches of 20 profiles.
testing::CannedReply stand_in(const testing::SeenRequest& r) {
  static const std::string search = reply_of(20);
  if (r.method == "POST" && r.target == "/parse/users") return canned(201, R"({"objectId":"u1","sessionToken":"r:s"})");
  if (r.method == "POST") return canned(201, R"({"objectId":"obj1","createdAt":"2026-01-01T00:00:00.000Z"})");
  if (r.method == "PUT") return canned(200, R"({"updatedAt":"2026-01-01T00:00:00.000Z"})");
  return canned(200, search);
}

struct Backend {
  std::unique_ptr<testing::LoopbackServer> stub;
  ParseConfig config;
  std::string label;
};

// The real server when asked for and named; else the stand-in.
Backend backend(bool real) {
  Backend b;
  const char* path = std::getenv("ZENTRIP_PARSE_SETTINGS");
  if (real && path && *path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    const json s = json::parse(text.str(), nullptr, false);
    if (s.is_object() && s.contains("parse") && s["parse"].is_object()) {
      const json& p = s["parse"];
      b.config = {p.value("url", ""), p.value("app_id", ""), p.value("client_key", ""), 12.0};
      b.label = "parse server";
      return b;
    }
  }
  if (real) return b;
  b.stub = std::make_unique<testing::LoopbackServer>(stand_in);
  b.config = {b.stub->url("/parse"), "app", "key", 12.0};
  b.label = "loopback stand-in";
  return b;
}

// One request through store and client, polled without pause until it reports.
template <class Start>
bool wait_for(CurlHttp& http, CloudStore& store, Start start) {
  bool done = false;
  bool ok = false;
  start(done, ok);
  while (!done) {
    http.poll();
    store.poll();
  }
  return ok;
}

json record(int rank, int i) {
  return {{"MyID", "bench" + std::to_string(i)},
          {"coinPP", 0},
          {"name", "Bench"},
          {"rank", rank},
          {"exp", 0},
          {"data2", 20},
          {"win", 10},
          {"lose", 5},
          {"draw", 1},
          {"jiki", "hh"}};
}

void round_trip(benchmark::State& state, bool save) {
  const Log log;
  Backend b = backend(state.range(0) == 1);
  if (b.label.empty()) {
    state.SkipWithError("no server: ZENTRIP_PARSE_SETTINGS names no settings file of deploy/backend/start");
    return;
  }
  state.SetLabel(b.label);
  bench::BenchDir dir("zentrip_cloud_bench");
  PosixDurableFiles files;
  CurlHttp http(log);
  ParseCloudStore store(http, files, log, b.config, dir.path());
  // Rivals to find, and this installation's own record to overwrite (the log-in happens here too).
  std::string own;
  for (int i = 0; i < 25; ++i) {
    const bool ok = wait_for(http, store, [&](bool& done, bool& result) {
      store.save("MainData", "", record(5, i), [&](const CloudSaveResult& r) {
        done = true;
        result = r.ok;
        if (own.empty()) own = r.object_id;
      });
    });
    if (!ok) {
      state.SkipWithError("the backend refused the set-up saves");
      return;
    }
  }
  CloudQuery versus;
  versus.class_name = "MainData";
  versus.equal_to = std::pair{std::string("rank"), json(5)};
  versus.order_descending = "updateDate";
  versus.limit = 20;
  versus.keys = {"name", "rank", "win", "lose", "draw", "data2", "jiki"};
  bench::Samples samples;
  std::size_t found = 0;
  for (auto _ : state) {
    const auto start = bench::Clock::now();
    const bool ok = wait_for(http, store, [&](bool& done, bool& result) {
      if (save) {
        store.save("MainData", own, record(5, 0), [&](const CloudSaveResult& r) {
          done = true;
          result = r.ok;
        });
      } else {
        store.find(versus, [&](const CloudFindResult& r) {
          done = true;
          result = r.ok;
          found = r.objects.size();
        });
      }
    });
    samples.time(start, state);
    if (!ok) {
      state.SkipWithError("a request failed");
      return;
    }
  }
  samples.report(state);
  if (!save) state.counters["records"] = static_cast<double>(found);
}

void BM_VersusSearchRoundTrip(benchmark::State& state) { round_trip(state, false); }
void BM_SaveRoundTrip(benchmark::State& state) { round_trip(state, true); }
// Arg 0: the loopback stand-in (the client's own share); 1: the server.
BENCHMARK(BM_VersusSearchRoundTrip)->Arg(0)->Arg(1)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveRoundTrip)->Arg(0)->Arg(1)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);

// What a frame pays in step 3 while N searches wait on a server that has not answered yet.
void BM_PollWithSearchesInFlight(benchmark::State& state) {
  const Log log;
  testing::LoopbackServer silent([](const testing::SeenRequest&) {
    testing::CannedReply r;
    r.hold = true;
    return r;
  });
  bench::BenchDir dir("zentrip_cloud_bench");
  PosixDurableFiles files;
  CurlHttp http(log);
  ParseCloudStore store(http, files, log, ParseConfig{silent.url("/parse"), "app", "key", 600.0}, dir.path());
  CloudQuery versus;
  versus.class_name = "MainData";
  versus.equal_to = std::pair{std::string("rank"), json(5)};
  versus.order_descending = "updateDate";
  versus.limit = 20;
  const auto n = static_cast<std::size_t>(state.range(0));
  for (std::size_t i = 0; i < n; ++i) store.find(versus, [](const CloudFindResult&) {});
  // Every request connected and sent before the measured polls.
  const auto until = bench::Clock::now() + std::chrono::seconds(5);
  while (silent.seen().size() < n && bench::Clock::now() < until) http.poll();
  for (auto _ : state) {
    http.poll();
    store.poll();
  }
  state.counters["in_flight"] = static_cast<double>(store.in_flight());
}
BENCHMARK(BM_PollWithSearchesInFlight)->Arg(0)->Arg(20)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zentrip
