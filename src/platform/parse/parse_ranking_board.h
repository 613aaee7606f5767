// The ranking boards on a Parse Server: a class per board ("Board0" ...), one row per player that the
// server keeps at its best value. The player's row goes through the cloud store (which holds the
// session); the top rows and the count above the player are public reads over HTTP.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/log.h"
#include "platform/cloud_store.h"
#include "platform/http.h"
#include "platform/parse/parse_config.h"
#include "platform/ranking_board.h"

namespace zentrip {

class ParseRankingBoard final : public RankingBoard {
 public:
  // `http` and `store` are polled by their owner; both outlive this board.
  ParseRankingBoard(Http& http, CloudStore& store, const Log& log, ParseConfig config);
  ~ParseRankingBoard() override;
  ParseRankingBoard(const ParseRankingBoard&) = delete;
  ParseRankingBoard& operator=(const ParseRankingBoard&) = delete;

  Id send(int board, int32_t value, const std::string& name, std::function<void(const BoardSendResult&)> done) override;
  Id view(int board, int top, std::function<void(const BoardView&)> done) override;
  void cancel(Id id) override;
  void poll() override;
  std::size_t in_flight() const override { return ops_.size(); }

  static std::string class_of(int board) { return "Board" + std::to_string(board); }

 private:
  struct Op {
    std::function<void(const BoardSendResult&)> send_done;
    std::function<void(const BoardView&)> view_done;
    BoardView view;
    BoardSendResult sent;
    bool finished = false;
  };
  void own_row(Id id, int board, std::function<void(Id, const CloudFindResult&)> then);
  void get(Id id, const std::string& target, std::function<void(Id, const HttpResponse&)> then);
  void fail(Id id, const std::string& why);
  void finish(Id id);

  Http& http_;
  CloudStore& store_;
  const Log& log_;
  ParseConfig config_;
  Id next_id_ = 1;
  std::map<Id, Op> ops_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zentrip
