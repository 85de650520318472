#pragma once

// The receipt scratch tables are shared by every user of a company
// database: a receipt print holds an application lock of the database
// ("sp_getapplock") from before it empties them until its print returns.

namespace wd::db {
class EmbeddedEngine;
}

namespace wd::printing {

// The lock on gConnEmpresa, asked for at construction and released at the end.
class BloqueioRecibos {
public:
    BloqueioRecibos();
    ~BloqueioRecibos();
    BloqueioRecibos(const BloqueioRecibos &) = delete;
    BloqueioRecibos &operator=(const BloqueioRecibos &) = delete;
    // False when another receipt held it for the whole wait.
    bool obtido() const { return m_obtido; }

    // How long to wait for it (30 s; tests shorten it).
    static int esperaMs();
    static void setEsperaMs(int ms);

private:
    bool m_obtido = false;
};

// sp_getapplock and sp_releaseapplock on the embedded engine: an exclusive
// lock per database file and resource that processes share (a lock file in
// the server's owner-only folder "applocks", held by the session until
// released or the process ends). -999 when it cannot be made.
void registerAppLock(db::EmbeddedEngine &engine);

} // namespace wd::printing
