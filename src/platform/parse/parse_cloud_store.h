// The cloud object store over a Parse Server's REST API, reached only through platform/http.h.
// Searches go out without a session; saves and own-object searches log in first as this installation's
// anonymous user, and once more with the same authData when the server says the session is gone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/log.h"
#include "platform/cloud_store.h"
#include "platform/durable_files.h"
#include "platform/http.h"
#include "platform/parse/parse_config.h"
#include "platform/parse/parse_find_reader.h"
#include "platform/parse/parse_identity.h"
#include "platform/retired_objects.h"

namespace zentrip {

class ParseCloudStore final : public CloudStore {
 public:
  // Parse's code for a session the server no longer knows.
  static constexpr int kInvalidSession = 209;
  // Search results read per poll, across all replies being read: a 2000-profile page spreads its
  // parsing over frames (a result costs a few µs); a small reply is read in the poll after it arrives.
  static constexpr std::size_t kResultsPerPoll = 80;
  // A reply this big starts being read one poll later: the frame it arrived in paid for receiving it.
  static constexpr std::size_t kBigReplyBytes = 32 * 1024;
  using Clock = std::function<double()>;  // seconds on a steady clock
  using MakeAuthId = std::function<std::string()>;

  // `http` is polled by its owner before this store's poll(); it outlives the store.
  ParseCloudStore(Http& http, DurableFiles& files, const Log& log, ParseConfig config, const std::string& data_dir,
                  MakeAuthId make_auth_id = random_auth_id, Clock clock = {});
  ~ParseCloudStore() override;
  ParseCloudStore(const ParseCloudStore&) = delete;
  ParseCloudStore& operator=(const ParseCloudStore&) = delete;

  Id find(const CloudQuery& query, std::function<void(const CloudFindResult&)> done) override;
  Id save(const std::string& class_name, const std::string& object_id, const nlohmann::json& fields,
          std::function<void(const CloudSaveResult&)> done) override;
  void cancel(Id id) override;
  void poll() override;
  std::size_t in_flight() const override { return ops_.size(); }

 private:
  struct Op {
    bool is_save = false;
    bool needs_session = false;
    bool retried = false;   // logged in again once already
    bool finished = false;  // its result waits for poll()
    double deadline = 0.0;
    std::optional<Http::Id> http_id;
    CloudQuery query;
    std::string class_name;
    std::string object_id;
    std::string body;
    std::function<void(const CloudFindResult&)> find_done;
    std::function<void(const CloudSaveResult&)> save_done;
    CloudFindResult find_result;
    CloudSaveResult save_result;
    std::unique_ptr<ParseFindReader> reading;  // a search reply that arrived and is being read
    uint64_t read_from = 0;                    // the first poll that reads it
  };

  Id add(Op op);
  void start(Id id);
  void dispatch(Id id);
  void on_reply(Id id, const HttpResponse& response);
  void fail(Id id, const std::string& why);
  void finish(Id id);
  void read_replies();
  void on_read(Id id, ParseFindReply reply);
  void log_in();
  void on_login(const HttpResponse& response);
  bool have_session();
  HttpRequest request(const std::string& method, const std::string& target, bool with_session) const;
  double now() const;

  Http& http_;
  const Log& log_;
  ParseConfig config_;
  ParseIdentityFile identity_file_;
  MakeAuthId make_auth_id_;
  Clock clock_;
  Id next_id_ = 1;
  std::map<Id, Op> ops_;
  std::deque<Id> finished_;
  std::deque<Id> reading_;  // in arrival order
  RetiredObjects retired_;
  uint64_t polls_ = 0;
  std::vector<Id> waiting_for_login_;
  std::optional<ParseIdentity> identity_;
  bool identity_loaded_ = false;
  std::optional<Http::Id> login_http_;
  // HTTP callbacks check it: a cancelled request's callback may run after this store is gone.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zentrip
