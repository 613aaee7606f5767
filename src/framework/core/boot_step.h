// One start-up step run through a hook the composition root binds: its outcome, and a runner that keeps
// a failing step from stopping the ones after it.
#pragma once

#include <functional>
#include <string_view>

#include "engine/log.h"

namespace zentrip {

enum class StepOutcome { Ok, Failed, Absent };

// False means the step failed (its own code says why in the log).
using BootHook = std::function<bool()>;

std::string_view step_outcome_name(StepOutcome outcome);

// Runs `hook`: Absent when none is bound, Failed when it returns false or throws (the exception's
// message is logged as an error under `what`), else Ok.
StepOutcome run_boot_hook(const BootHook& hook, const Log& log, std::string_view what);

}  // namespace zentrip
