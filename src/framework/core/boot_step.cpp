// Boot hooks: outcome names and the guarded call.
#include "framework/core/boot_step.h"

#include <exception>
#include <string>

namespace zentrip {

// Runs an optional start-up hook and sorts the result into three outcomes, each with a short name.
std::string_view step_outcome_name(StepOutcome outcome) {
  switch (outcome) {
    case StepOutcome::Ok:
      return "ok";
    case StepOutcome::Failed:
      return "failed";
    case StepOutcome::Absent:
      return "absent";
  }
  return "failed";
}

StepOutcome run_boot_hook(const BootHook& hook, const Log& log, std::string_view what) {
  // Calling an empty std::function throws, which the catch below would report as Failed, so an
  // unbound hook is told apart first.
  if (!hook) return StepOutcome::Absent;
  try {
    return hook() ? StepOutcome::Ok : StepOutcome::Failed;
  } catch (const std::exception& e) {
    log.error(std::string(what) + " failed: " + e.what());
    return StepOutcome::Failed;
  }
}

}  // namespace zentrip
