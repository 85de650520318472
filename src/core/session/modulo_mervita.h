#pragma once

// Whether the company uses the agricultural module (department, programme and
// means of document lines); set when the main window's background loads.

namespace wd {

inline bool &gModuloMervita()
{
    static bool emUso = false;
    return emUso;
}

} // namespace wd
