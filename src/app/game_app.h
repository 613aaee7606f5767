// The composition root's core: the package, the key store, the engine and the game, wired together.
// The desktop loop and the headless runner both drive one GameApp frame by frame.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/options.h"
#include "engine/engine.h"
#include "framework/resources/package_index.h"
#include "framework/resources/package_resource_source.h"
#include "game/game_context.h"
#include "platform/null/null_backends.h"
#include "platform/posix/posix_files.h"

namespace zentrip::app {

class GameApp {
 public:
  GameApp(const Options& options, const Log& log);
  ~GameApp();

  // Opens the package and the store and builds the game screen. On failure `error` says why and
  // `fatal` whether the game cannot go on (no package).
  bool open(const std::string& package_path, const std::string& data_dir, std::string& error);
  // Applies the typed --set entries; a bad one is an error naming it.
  bool apply_sets(std::string& error);
  // The game screen starts with the output size of this moment; false when its layouts are broken.
  bool start(SizeI screen, std::string& error);
  void frame(float dt, int64_t wall_ms);

  // The device language the opening screen sees (--lang, else the locale; headless: English).
  std::string system_language() const;
  bool engine_ready() const { return static_cast<bool>(engine_); }
  Engine& engine() { return *engine_; }
  GameContext& game() { return *game_; }
  KvStore& store() { return *store_; }
  ResourceSource& resources() { return *resources_; }
  Audio& audio() { return *audio_; }

 private:
  void apply_anchors();

  const Options& options_;
  const Log& log_;
  PosixFileSystem files_;
  std::optional<PackageIndex> package_;
  std::unique_ptr<PackageResourceSource> resources_;
  std::unique_ptr<KvStore> store_;
  // The window plays through the mixer; headless runs stay silent (the players still trace).
  std::unique_ptr<Audio> audio_;
  NullHaptics haptics_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<GameContext> game_;
};

}  // namespace zentrip::app
