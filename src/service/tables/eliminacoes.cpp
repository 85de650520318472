#include "service/tables/eliminacoes.h"

#include "core/schema/schema_helpers.h"
#include "core/session/session_state.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/constants.h"
#include "platform/forms/prompt_service.h"
#include "platform/runtime/rt_error.h"

#include <initializer_list>

namespace wd::service::Eliminacoes {

namespace {

struct Referencia {
    const char *tabela;
    const char *campo;
};

// Every probe runs, also once one has found a row, so that each costs the same.
bool verificaReferencias(const QString &strCodigo, std::initializer_list<Referencia> referencias)
{
    bool pode = true;
    for (const Referencia &r : referencias)
        pode = PodeEliminarRegisto_bln(pode, QString::fromLatin1(r.tabela), QString::fromLatin1(r.campo), strCodigo);
    if (!pode)
        forms::msgBox(QString::fromUtf8(MensagemRegistoMovimentado), forms::vbOKOnly | forms::vbInformation);
    return pode;
}

} // namespace

bool PodeEliminarRegisto_bln(bool blnPodeEliminar, const QString &strTabela, const QString &strCampo,
                             const QString &strValor, const QString &strSQL_Adicional)
{
    // Table and column are the program's names; only the value is outside input.
    if (!nomeSimples(strTabela) || !nomeSimples(strCampo))
        throw RtError(5, QStringLiteral("Nome inválido: ") + strTabela + QLatin1Char('.') + strCampo);
    ado::Recordset rs;
    try {
        rs.Open(QStringLiteral("Select NumRegisto from ") + strTabela + QStringLiteral(" with (nolock) where ") + strCampo
                    + QLatin1Char('=') + db::sqlQuote(strValor) + strSQL_Adicional,
                gConnEmpresa(), ado::adOpenForwardOnly, ado::adLockReadOnly);
    } catch (const std::exception &) {
        // A table that does not exist holds no reference; any other failure is the caller's.
        if (!ExisteTabela(gConnEmpresa(), strTabela))
            return blnPodeEliminar;
        throw;
    }
    const bool resposta = rs.Eof() ? blnPodeEliminar : false;
    rs.Close();
    return resposta;
}

bool PodeEliminarOcorrencia_bln(const QString &strCodigo)
{
    return verificaReferencias(strCodigo, {{"MovOcorrencias", "Ocorrencia"}});
}

bool PodeEliminarIntervencao_bln(const QString &strCodigo)
{
    return verificaReferencias(strCodigo, {{"MovOcorrencias", "Intervencao"}});
}

bool PodeEliminarTecnico_bln(const QString &strCodigo)
{
    return verificaReferencias(strCodigo, {{"MovOcorrencias", "Tecnico"}});
}

bool PodeEliminarContrato_bln(const QString &strNumContrato)
{
    return verificaReferencias(strNumContrato, {{"MovOcorrencias", "NumContrato"}});
}

bool PodeEliminarPolo_bln(const QString &strCodigo)
{
    // Besides occurrences, base and support poles: the intervention pole of an
    // occurrence (the day-book joins it to its pole), the location ledger and
    // the contracts' poles.
    return verificaReferencias(strCodigo, {{"MovOcorrencias", "Polo"},
                                           {"TabTecnicos", "PoloDefault"},
                                           {"TabPolos", "PoloApoio"},
                                           {"MovOcorrencias", "PoloIntervencao"},
                                           {"MovAluguerProdutos", "Polo"},
                                           {"TabContratosPolos", "Polo"}});
}

} // namespace wd::service::Eliminacoes
