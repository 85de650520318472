#include "edi/edi_facturacao_electronica.h"

#include "core/errors/error_reporter.h"
#include "core/session/session_state.h"
#include "edi/common/edi_consultas.h"

namespace wd::edi {

Variant EDI_FacturacaoElectronica::Elimina_Registo_EDI_MovTerceiro(const QString &strTipo, const QString &strNumero,
                                                                   const QString &strAno, bool blnDocFicaAberto,
                                                                   ado::Connection &conn)
{
    try {
        const QList<Variant> documento{strTipo, strNumero, strAno};
        executa(conn, QStringLiteral("Delete from EDI_MovTerceiro where Tipo=? and Numero=? and Ano=?"), documento);
        if (blnDocFicaAberto)
            executa(conn,
                    QStringLiteral("Update EDI_MovProduto set Fechado='N',Numero='',Ano='' where Tipo=? and Numero=? "
                                   "and Ano=?"),
                    documento);
        else
            executa(conn, QStringLiteral("Delete from EDI_MovProduto where Tipo=? and Numero=? and Ano=?"), documento);
    } catch (const std::exception &e) {
        Erros(e, QStringLiteral("Eliminação no EDI Mov. Terceiros"), QStringLiteral("Elimina EDI Mov. Terceiros"));
    }
    return {};
}

Variant EDI_FacturacaoElectronica::Elimina_Registo_EDI_MovEnc(const QString &strCliFor, const QString &strNumero,
                                                              const QString &)
{
    try {
        executa(gConnEmpresa(), QStringLiteral("Delete from EDI_MovEnc where CliFor=? and Numero=?"),
                {strCliFor, strNumero});
        executa(gConnEmpresa(), QStringLiteral("Delete from EDI_LinEnc where CliFor=? and Numero=?"),
                {strCliFor, strNumero});
    } catch (const std::exception &e) {
        Erros(e, QStringLiteral("Eliminação do EDI Mov. Encomendas"), QStringLiteral("Elimina EDI Mov. Enc."));
    }
    return {};
}

} // namespace wd::edi
