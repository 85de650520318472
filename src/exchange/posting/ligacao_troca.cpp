/*
 * Opens the exchange connection on construction and closes it on destruction, even after a failed
 * opening; exigeAberta turns that failure into an error.
 */
#include "exchange/posting/ligacao_troca.h"

#include "platform/runtime/rt_error.h"
#include "rules/ravo/ravo.h"

namespace wd::exchange {

LigacaoTroca::LigacaoTroca(bool blnMostraMensagem)
    : m_aberta(gRavo().Abre_Conn_QueltComNet_bln(m_conn, blnMostraMensagem))
{
}

LigacaoTroca::~LigacaoTroca()
{
    gRavo().Fecha_Conneccao(m_conn);
}

void LigacaoTroca::exigeAberta() const
{
    if (!m_aberta)
        throw RtError(3709, QStringLiteral("Não foi possível a ligação à base de dados QueltComNet!"));
}

} // namespace wd::exchange
