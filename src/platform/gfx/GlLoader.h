#pragma once
// Loads libepoxy, through which the GL device reaches GL and EGL; once per
// process, on the first device. Internal to the graphics layer.

#include <string>

namespace platform::gfx::gl {

// False, with what failed, when libepoxy or an entry of it is missing.
bool LoadEpoxy(std::string* error);

} // namespace platform::gfx::gl
