// The Parse store's costs. Client side: reading a search reply of 20 and 2000 profiles next to a bare
// nlohmann parse of the same bytes (the floor), and the longest poll of the same reply read a slice a
// poll. Round trips (median and p99) of the versus search and of a profile overwrite, the longest frame
// of a 100-player search, and a frame's cloud step with 20 searches kept in flight, all through the real
// HTTP client, against a loopback stand-in and against the server whose settings file
// ZENTRIP_PARSE_SETTINGS names (deploy/backend/start prints it).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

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

// The reply as the store reads it: a slice of results per poll; the time is the longest poll.
void BM_ReadSearchReplyLongestPoll(benchmark::State& state) {
  const std::string body = reply_of(static_cast<int>(state.range(0)));
  const ParseClass& cls = *find_parse_class("MainData");
  bench::Samples samples;
  std::size_t polls = 0;
  for (auto _ : state) {
    ParseFindReader reader(body, cls);
    double longest = 0.0;
    for (bool done = false; !done; ++polls) {
      const auto start = bench::Clock::now();
      done = reader.step(ParseCloudStore::kResultsPerPoll);
      longest = std::max(longest, std::chrono::duration<double>(bench::Clock::now() - start).count());
    }
    ParseFindReply r = reader.take();
    benchmark::DoNotOptimize(r);
    samples.record(longest, state);
  }
  state.counters["polls"] = benchmark::Counter(static_cast<double>(polls), benchmark::Counter::kAvgIterations);
  samples.report(state);
}
BENCHMARK(BM_ReadSearchReplyLongestPoll)->Arg(20)->Arg(2000)->UseManualTime()->Unit(benchmark::kMicrosecond);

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

// A stand-in that answers like the server: a log-in, creates, overwrites and searches of 20 or 2000 profiles.
testing::CannedReply stand_in(const testing::SeenRequest& r) {
  static const std::string search = reply_of(20);
  static const std::string hundred = reply_of(2000);
  if (r.method == "GET" && r.target.find("limit=2000") != std::string::npos) return canned(200, hundred);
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

// The store on a backend, with the client and the folder it needs.
struct Client {
  explicit Client(Backend b) : backend(std::move(b)), store(http, files, log, backend.config, dir.path()) {}
  void poll() {
    http.poll();
    store.poll();
  }

  const Log log;
  Backend backend;
  bench::BenchDir dir{"zentrip_cloud_bench"};
  PosixDurableFiles files;
  CurlHttp http{log};
  ParseCloudStore store;
};

// Null (and the benchmark skipped) when the server is asked for and no settings file names one.
std::unique_ptr<Client> client(benchmark::State& state, bool real) {
  Backend b = backend(real);
  if (b.label.empty()) {
    state.SkipWithError("no server: ZENTRIP_PARSE_SETTINGS names no settings file of deploy/backend/start");
    return nullptr;
  }
  state.SetLabel(b.label);
  return std::make_unique<Client>(std::move(b));
}

// One request through store and client, polled without pause until it reports.
template <class Start>
bool wait_for(Client& c, Start start) {
  bool done = false;
  bool ok = false;
  start(done, ok);
  while (!done) c.poll();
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

CloudQuery versus_query() {
  CloudQuery q;
  q.class_name = "MainData";
  q.equal_to = std::pair{std::string("rank"), json(5)};
  q.order_descending = "updateDate";
  q.limit = 20;
  q.keys = {"name", "rank", "win", "lose", "draw", "data2", "jiki"};
  return q;
}

CloudQuery hundred_query() {
  CloudQuery q;
  q.class_name = "MainData";
  q.order_descending = "updateDate";
  q.limit = 2000;
  q.keys = {"name", "rank", "win", "lose", "draw", "data2", "jiki"};
  return q;
}

void round_trip(benchmark::State& state, bool save) {
  const auto c = client(state, state.range(0) == 1);
  if (!c) return;
  ParseCloudStore& store = c->store;
  // Rivals to find, and this installation's own record to overwrite (the log-in happens here too).
  std::string own;
  for (int i = 0; i < 25; ++i) {
    const bool ok = wait_for(*c, [&](bool& done, bool& result) {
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
  const CloudQuery versus = versus_query();
  bench::Samples samples;
  std::size_t found = 0;
  for (auto _ : state) {
    const auto start = bench::Clock::now();
    const bool ok = wait_for(*c, [&](bool& done, bool& result) {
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

// Makes sure the class holds at least `want` profiles, saving the missing ones 20 at a time.
bool fill_class(Client& c, std::size_t want) {
  CloudStore& store = c.store;
  bool done = false;
  bool ok = false;
  std::size_t have = 0;
  store.find(hundred_query(), [&](const CloudFindResult& r) {
    done = true;
    ok = r.ok;
    have = r.objects.size();
  });
  while (!done) c.poll();
  if (!ok) return false;
  std::size_t started = have;
  std::size_t finished = have;
  bool failed = false;
  while (finished < started || (started < want && !failed)) {
    while (!failed && started < want && started - finished < 20) {
      store.save("MainData", "", record(1 + static_cast<int>(started % 12), static_cast<int>(started)),
                 [&](const CloudSaveResult& r) {
                   ++finished;
                   failed = failed || !r.ok;
                 });
      ++started;
    }
    c.poll();
  }
  return !failed;
}

constexpr auto kFrame = std::chrono::microseconds(16'667);

// A 100-player search from the call to its delivery, one poll a 60 Hz frame; the time is the longest
// frame's cloud step (the frame of the call includes the call), in wall and in this thread's CPU time.
void BM_HundredSearchLongestFrame(benchmark::State& state) {
  const auto c = client(state, state.range(0) == 1);
  if (!c) return;
  ParseCloudStore& store = c->store;
  if (!fill_class(*c, 2000)) {
    state.SkipWithError("the backend refused the set-up");
    return;
  }
  bench::Samples samples;
  bench::Samples cpu;
  std::size_t found = 0;
  std::size_t frames = 0;
  for (auto _ : state) {
    bool done = false;
    bool ok = false;
    auto next = bench::Clock::now();
    double longest = 0.0;
    double longest_cpu = 0.0;
    for (bool first = true; !done; first = false, ++frames) {
      std::this_thread::sleep_until(next);
      next += kFrame;
      const double start_cpu = bench::thread_cpu_s();
      const auto start = bench::Clock::now();
      if (first) {
        store.find(hundred_query(), [&](const CloudFindResult& r) {
          done = true;
          ok = r.ok;
          found = r.objects.size();
        });
      }
      c->poll();
      longest = std::max(longest, std::chrono::duration<double>(bench::Clock::now() - start).count());
      longest_cpu = std::max(longest_cpu, bench::thread_cpu_s() - start_cpu);
    }
    samples.record(longest, state);
    cpu.keep(longest_cpu);
    if (!ok) {
      state.SkipWithError("the search failed");
      return;
    }
  }
  samples.report(state);
  cpu.report(state, "cpu_");
  state.counters["records"] = static_cast<double>(found);
  state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HundredSearchLongestFrame)->Arg(0)->Arg(1)->UseManualTime()->Iterations(40)->Unit(benchmark::kMicrosecond);

// A frame's cloud step (client and store polled) at 60 Hz with N versus searches kept in flight on the
// server: each one answered is sent again at once. The time is one frame's step; N = 0 is the same
// frame with none.
void BM_FrameWithSearchesInFlight(benchmark::State& state) {
  const auto c = client(state, true);
  if (!c) return;
  ParseCloudStore& store = c->store;
  const auto n = static_cast<std::size_t>(state.range(0));
  std::size_t answered = 0;
  std::size_t failed = 0;
  std::function<void()> send = [&] {
    store.find(versus_query(), [&](const CloudFindResult& r) {
      ++answered;
      failed += r.ok ? 0 : 1;
      send();
    });
  };
  for (std::size_t i = 0; i < n; ++i) send();
  bench::Samples samples;
  bench::Samples cpu;
  auto next = bench::Clock::now();
  for (auto _ : state) {
    std::this_thread::sleep_until(next);
    next += kFrame;
    const double start_cpu = bench::thread_cpu_s();
    const auto start = bench::Clock::now();
    c->poll();
    samples.time(start, state);
    cpu.keep(bench::thread_cpu_s() - start_cpu);
  }
  samples.report(state);
  cpu.report(state, "cpu_");
  state.counters["answered"] = static_cast<double>(answered);
  state.counters["failed"] = static_cast<double>(failed);
  state.counters["in_flight"] = static_cast<double>(store.in_flight());
}
BENCHMARK(BM_FrameWithSearchesInFlight)
    ->Arg(0)
    ->Arg(20)
    ->UseManualTime()
    ->Iterations(600)
    ->Unit(benchmark::kMicrosecond);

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
  const CloudQuery versus = versus_query();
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
