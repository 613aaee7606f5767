// The language holder `genngo`: the seven labels that follow the language setting, the subtitle
// `sabutai` the share text starts with, the notification strings, and the language panel's moves.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "engine/handle.h"

namespace zentrip {
class Engine;
}

namespace zentrip::state {
class PlayerRecord;
struct SoundRequests;
struct FadeRequests;
}  // namespace zentrip::state

namespace zentrip::menus {

struct GenngoLinks {
  Engine* engine = nullptr;
  state::PlayerRecord* record = nullptr;
  state::SoundRequests* se = nullptr;
  state::FadeRequests* fades = nullptr;
  // Runs after the player picks a language: our own words on every screen follow it.
  std::function<void(const std::string& language)> on_language;
};

class Genngo {
 public:
  static constexpr int kLabels = 7;
  // The language panel and where each label lives, by path.
  static constexpr const char* kPanel = "Language/Panel";
  static const std::array<const char*, kLabels> kLabelPaths;

  explicit Genngo(const GenngoLinks& links) : l_(links) {}

  // Finds the panel and the labels once their layouts are mounted (the name panel's two come with
  // their own panel; missing ones are logged and left out), then starts the holder: the stored
  // language is applied.
  void bind();
  void register_operations();

  // Applies the stored language to the labels, `sabutai` and the notification strings.
  void genngohannei();
  // Shows `sabutai` on label 6.
  void sabutaisettei();
  // A language button: stores `name` and applies it.
  void genngo(const std::string& name);
  // Opens and closes the language panel.
  void genngoGo();
  void genngoModo();

  const std::string& sabutai() const { return sabutai_; }
  const std::string& tuuti1() const { return tuuti1_; }
  const std::string& tuuti2() const { return tuuti2_; }

 private:
  void say(int label, std::string_view text, std::string_view font_lang);
  void keep(std::string& field, std::string_view value, const char* name);

  GenngoLinks l_;
  Handle panel_;
  std::array<Handle, kLabels> labels_{};
  std::string sabutai_;
  std::string tuuti1_;
  std::string tuuti2_;
  std::string sabutai_lang_;
};

}  // namespace zentrip::menus
