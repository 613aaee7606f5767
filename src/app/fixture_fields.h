// The runner's marked test fixtures: `set main.FIELD VALUE` and `set net.FIELD VALUE` by name.
#pragma once

#include <string>

namespace zentrip {
class GameContext;
}

namespace zentrip::app {

// False with `error` when the field is unknown or the value does not fit its type.
bool set_fixture_field(GameContext& game, const std::string& name, const std::string& value, std::string& error);

}  // namespace zentrip::app
