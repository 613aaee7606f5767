// The cloud profile until the cloud backend is wired: a save is logged and traced, nothing leaves
// the machine, and the round goes on as after a failed save.
#pragma once

#include "engine/log.h"
#include "engine/trace.h"
#include "state/cloud_profile.h"

namespace zentrip::online {

class OfflineCloudProfile : public state::CloudProfile {
 public:
  OfflineCloudProfile(const Log& log, Trace& trace) : log_(log), trace_(trace) {}
  void save() override {
    log_.info("[MainData] no cloud backend in this build: the profile stays local");
    trace_.emit(TraceEvent("cloud").add("save", "skipped"));
  }

 private:
  const Log& log_;
  Trace& trace_;
};

}  // namespace zentrip::online
