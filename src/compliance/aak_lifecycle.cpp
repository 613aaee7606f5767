// The kit's lifecycle forwarder.
#include "compliance/aak_lifecycle.h"

#include <string>

#include "compliance/anti_addiction_core.h"

namespace zentrip::aak {

// Remembers the latest pause and focus reports and logs both after each. Only a focus report
// reaches the kit: while isPause_ is set, focus true calls onResume and focus false calls onPause.
void AAKLifecycle::log_flags(const char* what) const {
  log_.info(std::string("[AAKLifecycle] ") + what + " isPause:" + (isPause_ ? "True" : "False") +
            " isFocus:" + (isFocus_ ? "True" : "False"));
}

void AAKLifecycle::OnApplicationPause(bool pause) {
  isPause_ = pause;
  log_flags("pause");
}

void AAKLifecycle::OnApplicationFocus(bool focus) {
  isFocus_ = focus;
  log_flags("focus");
  if (focus && isPause_) kit_.onResume();
  if (!focus && isPause_) kit_.onPause();
}

}  // namespace zentrip::aak
