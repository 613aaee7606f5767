// Review helpers over a painted output folder: a contact sheet of every character and prop,
// and a mock game scene (backdrop, press with one opening, floor, two runners) at world scale.
#pragma once

#include <filesystem>
#include <string>

#include "paint/image.h"

namespace zentrip::paint {

// Characters one page (id letter) per row, frames side by side, then every Sprites/ image.
// A non-empty `prefix` shows only the ids starting with it; "Sprites" shows only the props.
Image contact_sheet(const std::filesystem::path& out_dir, const std::string& prefix);

// The play field at 12 art pixels per world unit, the press at its warning height.
Image mock_scene(const std::filesystem::path& out_dir);

}  // namespace zentrip::paint
