// Construction and binding of the game's screens.
#include "game/game_context.h"

#include "engine/engine.h"
#include "round/space_sweep.h"

namespace zentrip {

namespace {
round::RoundLinks links(const GameServices& s, round::PlayerRecord& record, round::SoundRequests& se,
                        round::MusicRequests& bgm, collection::CoinCounter& gatya, collection::CharacterScreen& kyara,
                        round::StageMode& stage, online::VersusNet& net) {
  round::RoundLinks l;
  l.engine = s.engine;
  l.record = &record;
  l.se = &se;
  l.bgm = &bgm;
  l.gatya = &gatya;
  l.kyara = &kyara;
  l.stage = &stage;
  l.net = &net;
  l.haptics = s.haptics;
  l.platform = s.platform;
  l.app_version = s.app_version;
  return l;
}
}  // namespace

GameContext::GameContext(const GameServices& services)
    : s_(services),
      record_(*services.store, services.engine->trace(), services.engine->log()),
      round_(links(services, record_, se_, bgm_, gatya_, kyara_, stage_, net_)),
      gatya_(round_.coin, record_, services.engine->scene()),
      kyara_(*services.engine),
      sound_(se_, *services.audio, record_, services.engine->trace()),
      music_(bgm_, *services.audio, record_, services.engine->trace()) {}

bool GameContext::load_game_screen(std::string& error) {
  Engine& e = *s_.engine;
  e.layouts().add_behaviour("dest", [this, &e](Handle h) {
    return std::make_unique<round::SpaceSweep>(e, round_, h);
  });
  e.add_scene(kGameScreen, "layout/game");
  if (!e.load_scene(kGameScreen, error)) return false;
  round::RoundObjects objects;
  if (!objects.bind(e.scene(), e.log())) {
    error = "the game screen's layouts lack objects the round drives (see the log)";
    return false;
  }
  round_.bind(objects);
  gatya_.bind(objects.coin_label);
  kyara_.bind(objects.preview);
  round_.register_operations();
  kyara_.register_operations();
  e.add_update(UpdateSlot::Round, &round_);
  e.add_update(UpdateSlot::Players, &sound_);
  e.add_update(UpdateSlot::Players, &music_);
  return true;
}

void GameContext::start(SizeI screen) { round_.screen_start(screen); }

}  // namespace zentrip
