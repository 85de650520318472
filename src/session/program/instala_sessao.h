#pragma once

namespace wd::session {

// Installs the road to a session: the company commands and the documents
// database, the login window, the company chooser, and the chooser as the
// program's first window (after the demonstration server's first-use work).
// Once, before start-up runs.
void instalaSessao();

} // namespace wd::session
