/*
 * Records product movements in MovAluguerProdutos and decides how each kind of movement counts.
 * SinalMovimento turns the movement code into a factor that Lanca_MovAluguerProdutos stores beside
 * the quantity. StockAluguerProduto later sums quantity times factor, so the stock depends on the
 * sign written here and not on the code.
 */
#include "service/rental/movimentos.h"

#include "core/logs/log_geral.h"
#include "core/session/session_state.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "rules/ravo/ravo.h"
#include "service/rental/escrita_falhada.h"
#include "service/rental/falha_escrita_movimento.h"

namespace wd::service::Aluguer {

// A reversal carries the opposite sign of what it undoes: "E+" 10, "S+" 3 and "S-" 1 give 10 - 3 +
// 1 = 8.
qint16 SinalMovimento(const QString &strMovimento)
{
    // Exact comparison: "e+" or "TR" are stored but not counted.
    if (strMovimento == u"E+" || strMovimento == u"S-")
        return 1;
    if (strMovimento == u"S+" || strMovimento == u"E-")
        return -1;
    return 0;
}

// Pairs of code and label, each closed by a semicolon. The reversals "E-" and "S-" are not
// offered, though SinalMovimento counts them.
QString ListaMovimentosAluguer()
{
    return QStringLiteral("E+:Entrada;") + QStringLiteral("S+:Saída;");
}

bool Lanca_MovAluguerProdutos(ado::Connection &conn, const QString &strCaption, qint32 lngNumRegisto,
                              const QString &strNumProcesso, const QString &strData, const QString &strHora,
                              const QString &strMovimento, const QString &strEstado, Currency curQuantidade,
                              const QString &strPolo, const QString &strProduto, const QString &strObservacao)
{
    QString accao;
    try {
        // Inside the try and ahead of the recordset, so an exception from it ends as a reported
        // failure with nothing written.
        verificaFalhaEscritaMovimento(strMovimento, strProduto);
        ado::Recordset rs;
        rs.Open(QStringLiteral("Select * from MovAluguerProdutos Where NumRegisto=")
                    + db::sqlNumber(qint64(lngNumRegisto)),
                conn, ado::adOpenDynamic, ado::adLockOptimistic);
        // NumRegisto just finds the row and is not written: a number without a row adds a record,
        // and lngNumRegisto does not become that record's number.
        if (rs.Eof()) {
            rs.AddNew();
            accao = QStringLiteral("N");
        } else {
            accao = QStringLiteral("A");
        }
        rs(QStringLiteral("NumProcesso")).setValue(strNumProcesso);
        rs(QStringLiteral("Data")).setValue(strData);
        rs(QStringLiteral("Hora")).setValue(strHora);
        rs(QStringLiteral("Movimento")).setValue(strMovimento);
        rs(QStringLiteral("Estado")).setValue(strEstado);
        // The sign is fixed in the row at save time. A later change to SinalMovimento would not
        // alter the stock from movements already stored, until they are saved again.
        rs(QStringLiteral("Sinal")).setValue(Variant::fromInteger(SinalMovimento(strMovimento)));
        rs(QStringLiteral("Quantidade")).setValue(curQuantidade);
        rs(QStringLiteral("Polo")).setValue(strPolo);
        rs(QStringLiteral("Produto")).setValue(strProduto);
        rs(QStringLiteral("Observacao")).setValue(strObservacao);
        rs(QStringLiteral("Utilizador")).setValue(gUtilizador());
        rs(QStringLiteral("DataSys")).setValue(gRavo().Get_DataSysServer(gConnEmpresa()));
        rs.Update();
        rs.Close();
    } catch (...) {
        reportaEscritaFalhada(strCaption, QStringLiteral("Lanca_MovAluguerProdutos"));
        return false;
    }
    QString utilizador = gUtilizador();
    bool forcar = false;
    RegistaLogGeral(QStringLiteral("TB"), accao, {}, {}, strData.left(4), strProduto, {},
                    QStringLiteral("Nº ") + strNumProcesso + QStringLiteral(" // Pólo: ") + strPolo, strCaption,
                    Currency(), utilizador, conn, forcar);
    return true;
}

} // namespace wd::service::Aluguer
