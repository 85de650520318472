#include "service/rental/movimentos.h"

#include "core/ediv/ediv.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/runtime/rt_error.h"
#include "rules/ravo/ravo.h"

namespace wd::service::Aluguer {

namespace {

// The next number of a series of `digitos` digits: the largest stored number
// of that length (and of the extra condition) plus one, zero-padded. A number
// that would need one digit more is refused rather than stored cut.
QString proximoDaSerie(ado::Connection &conn, const QString &strTabela, const QString &strCampo, int digitos,
                       const QString &strCondicao, const QString &strSerie)
{
    const QString condicao = QStringLiteral(" and len(") + strCampo + QStringLiteral(")=") + QString::number(digitos)
                             + u' ' + strCondicao;
    const QString proximo = gRavo().GetProximoCodigo(conn, strTabela, strCampo, condicao);
    // GetProximoCodigo answers "1" also when its read fails: a series that
    // has numbers above zero must not start again.
    if (proximo.trimmed() == u"1") {
        ado::Recordset rs = conn.Execute(QStringLiteral("Select Total=Count(*) from ") + strTabela
                                         + QStringLiteral(" With (NoLock) Where ") + strCampo
                                         + QStringLiteral(" not like '%[^0-9]%' and ") + strCampo
                                         + QStringLiteral(" like '%[1-9]%' ") + condicao);
        if (rs.Eof() || rs(QStringLiteral("Total")).Value().toLong() != 0)
            throw RtError(-2147467259, QStringLiteral("Não foi possível ler a numeração ") + strSerie
                                           + QStringLiteral(".\r\nNada foi gravado."));
    }
    if (proximo.trimmed().size() > digitos)
        throw RtError(Ravo::ErroNumeracaoEsgotada,
                      QStringLiteral("A numeração ") + strSerie + QStringLiteral(" atingiu o último número possível (")
                          + QString(digitos, QLatin1Char('9')) + QStringLiteral(").\r\nNada foi gravado."));
    return gEDiv().Zerar(proximo, digitos);
}

} // namespace

void BloqueiaNumeracaoServico(ado::Connection &conn)
{
    if (!conn.inTransaction())
        throw RtError(rterr::InvalidProcedureCall,
                      QStringLiteral("A numeração dos serviços só pode ser bloqueada dentro de uma transacção."));
    // Without its row the update locks nothing, and two workstations would
    // draw the same number: refused, as the guide refuses without its lock row.
    long bloqueadas = 0;
    conn.Execute(QStringLiteral("Update LockServico Set Tmp=1"), &bloqueadas, ado::adExecuteNoRecords);
    if (bloqueadas < 1)
        throw RtError(0, QStringLiteral("Não é possível numerar o registo: a tabela de bloqueio LockServico não tem o "
                                        "seu registo.\r\nContacte o responsável pelo sistema."));
}

QString ProximoNumProcesso(ado::Connection &conn)
{
    return proximoDaSerie(conn, QStringLiteral("MovOcorrencias"), QStringLiteral("NumProcesso"), 10, {},
                          QStringLiteral("dos processos de ocorrências"));
}

QString ProximoNumMovimentoManual(ado::Connection &conn, const QString &strMovimento)
{
    return proximoDaSerie(conn, QStringLiteral("MovAluguerProdutos"), QStringLiteral("NumProcesso"), 8,
                          QStringLiteral(" and Movimento=") + db::sqlQuote(strMovimento) + u' ',
                          QStringLiteral("dos movimentos ") + strMovimento);
}

} // namespace wd::service::Aluguer
