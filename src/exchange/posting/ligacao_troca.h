#pragma once

// A connection to the exchange database "QueltComNet" of the company's
// settings (Ravo.Abre_Conn_QueltComNet_bln), closed on every way out.

#include "platform/db/ado/connection.h"

namespace wd::exchange {

class LigacaoTroca {
public:
    // blnMostraMensagem as the opener takes it: whether a failure is shown.
    explicit LigacaoTroca(bool blnMostraMensagem);
    ~LigacaoTroca();
    LigacaoTroca(const LigacaoTroca &) = delete;
    LigacaoTroca &operator=(const LigacaoTroca &) = delete;

    bool aberta() const { return m_aberta; }
    // RtError 3709 when it did not open.
    void exigeAberta() const;
    ado::Connection &conn() { return m_conn; }

private:
    ado::Connection m_conn;
    bool m_aberta = false;
};

} // namespace wd::exchange
