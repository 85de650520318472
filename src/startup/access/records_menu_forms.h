#pragma once

namespace wd::startup {

// The record windows of the menu (the product duplication) join the menu
// registry with their buttons.
void registaFormulariosMenuRegistos();

} // namespace wd::startup
