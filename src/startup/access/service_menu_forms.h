#pragma once

namespace wd::startup {

// The service program's menu forms (the tables' lists, the pole distances and
// the occurrence map) join the menu registry with their buttons.
void registaFormulariosMenuServico();

} // namespace wd::startup
