#pragma once

namespace wd {

// True when the company uses the agricultural module (a line's department,
// programme and means); set by Ravo::ModuloMervita, False until it runs.
bool &gModuloMervita();

} // namespace wd
