// Saving the profile record.
#include "online/cloud_save.h"

#include "engine/log.h"
#include "state/player_record.h"

namespace zentrip::online {

namespace {
constexpr std::string_view kAlphabet = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr const char* kClass = "MainData";
}  // namespace

std::string StringUtils::GeneratePassword(int length, const RandomBytes& random) {
  std::string out;
  // Bytes of 252 and above are drawn again: 252 = 7 x 36, so every symbol is equally likely.
  while (static_cast<int>(out.size()) < length) {
    unsigned char b[32];
    random(b, sizeof b);
    for (unsigned char c : b) {
      if (c < 252 && static_cast<int>(out.size()) < length) out += kAlphabet[c % kAlphabet.size()];
    }
  }
  return out;
}

void CloudSave::save() {
  if (busy_) {
    again_ = true;
    return;
  }
  if (cloud_ == nullptr) {
    log_.info("[MainData] no cloud store: the profile stays local");
    return;
  }
  busy_ = true;
  if (record_.get_string("MyID") != kNoCloudId) {
    MySave();
  } else {
    record_.set_string("MyID", StringUtils::GeneratePassword(16, random_));
    save1st();
  }
}

void CloudSave::finished() {
  busy_ = false;
  if (again_) {
    again_ = false;
    save();
  }
}

void CloudSave::save1st() {
  log_.info("初回セーブ処理");
  CloudQuery probe;
  probe.class_name = kClass;
  probe.limit = 1;
  probe.keys = {"rank"};
  cloud_->find(probe, [this](const CloudFindResult& r) {
    if (!r.ok) {
      log_.info("しっぱい");
      finished();
      return;
    }
    log_.info("せいこう");
    create();
  });
}

void CloudSave::create() {
  cloud_->save(kClass, "", saveclass(), [this](const CloudSaveResult& r) {
    log_.info(r.ok ? "書き換え成功！" : "書き換えエラー");
    finished();
  });
}

void CloudSave::MySave() {
  // This installation's own records, by their owner; the id then picks the current one among them
  // here (the backend keeps ids from other players, so it takes no query on them).
  CloudQuery own;
  own.class_name = kClass;
  own.own_only = true;
  own.limit = 100;
  cloud_->find(own, [this](const CloudFindResult& r) {
    if (!r.ok) {
      log_.info("検索しっぱい！");
      finished();
      return;
    }
    log_.info("検索せーこう！");
    const std::string id = record_.get_string("MyID");
    writes_left_ = 0;
    for (const CloudObject& o : r.objects) {
      const auto my = o.fields.find("MyID");
      if (my != o.fields.end() && my->is_string() && my->get<std::string>() == id) {
        ++writes_left_;
        save2(o.id);
      }
    }
    // A first save that failed, or a record deleted since: made again under the same id.
    if (writes_left_ == 0) {
      log_.info("[MainData] no record carries this id yet: it is created");
      writes_left_ = 1;
      cloud_->save(kClass, "", saveclass(), [this](const CloudSaveResult& s) {
        log_.info(s.ok ? "書き換え成功！" : "書き換えエラー");
        if (--writes_left_ == 0) finished();
      });
    }
  });
}

void CloudSave::save2(const std::string& object_id) {
  log_.info("２回目セーブ処理");
  cloud_->save(kClass, object_id, saveclass(), [this](const CloudSaveResult& r) {
    log_.info(r.ok ? "書き換え成功！" : "書き換えエラー");
    if (--writes_left_ == 0) finished();
  });
}

nlohmann::json CloudSave::saveclass() {
  state::PlayerRecord& r = record_;
  nlohmann::json f = nlohmann::json::object();
  f["MyID"] = r.get_string("MyID");
  f["coinPP"] = r.get_int("coinPP");
  f["name"] = r.get_string("name");
  f["rank"] = r.get_int("rank");
  f["exp"] = r.get_int("exp");
  f["data2"] = r.get_int("data2");
  f["win"] = r.get_int("win");
  f["lose"] = r.get_int("lose");
  f["draw"] = r.get_int("draw");
  f["jiki"] = r.get_string("jiki");
  log_.info("保存してください！！！！！");
  return f;
}

void CloudSave::syokika() { record_.set_string("MyID", kNoCloudId); }

}  // namespace zentrip::online
