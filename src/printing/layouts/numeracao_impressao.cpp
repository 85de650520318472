/*
 * Gives out print numbers under a row lock. Both public functions follow the same order inside
 * numaTransaccao: lock the layout's PDocumentos row, read the next number, call the optional
 * pause, write. The lock must come before the read, or two runs could read the same number. Since
 * both lock the same row, counter and history numbering of one layout also wait for each other.
 */
#include "printing/layouts/numeracao_impressao.h"

#include "core/ediv/ediv.h"
#include "platform/db/sql_quote.h"
#include "printing/layouts/consultas_ligadas.h"
#include "printing/layouts/erros_passados.h"
#include "rules/ravo/ravo.h"

namespace wd::printing::layouts {

namespace numeracao_impressao_cpp {

std::function<void()> &pausa()
{
    static std::function<void()> p;
    return p;
}

// Runs the work in a transaction of its own, unless the connection is in one.
template <class Trabalho> auto numaTransaccao(ado::Connection &conn, Trabalho &&trabalho)
{
    if (conn.inTransaction())
        return trabalho();
    conn.BeginTrans();
    try {
        auto resultado = trabalho();
        conn.CommitTrans();
        return resultado;
    } catch (...) {
        // A rollback that fails as well must not replace the error that caused it.
        passaErro([&] { conn.RollbackTrans(); });
        throw;
    }
}

// Holds the layout's row until the transaction ends: a second run of the
// same layout waits here until the first has written its number.
void bloqueiaLayout(const ado::Connection &conn, const QString &layout)
{
    // The value does not change; the update is there for its row lock, which outlasts the
    // statement only inside a transaction. A code without a row locks nothing.
    executaLigado(conn, QStringLiteral("Update PDocumentos set Contador=Contador where Codigo=?"), {Variant(layout)});
}

void pausaEntreLeituraEEscrita()
{
    if (pausa())
        pausa()();
}

} // namespace numeracao_impressao_cpp

QString aumentaContadorLayout(ado::Connection &conn, const QString &layout, const QString &condicaoMovCliente)
{
    using namespace numeracao_impressao_cpp;
    return numaTransaccao(conn, [&] {
        bloqueiaLayout(conn, layout);
        // The next number is padded to eight digits: after 41 comes "00000042".
        const QString contador = gEDiv().Zerar(
            gRavo().GetProximoCodigo(conn, QStringLiteral("PDocumentos"), QStringLiteral("Contador"),
                                     QStringLiteral(" and Codigo=") + db::sqlQuote(layout)),
            8, {}, true);
        pausaEntreLeituraEEscrita();
        executaLigado(conn, QStringLiteral("Update PDocumentos set Contador=? where Codigo=?"),
                      {Variant(contador), Variant(layout)});
        // A blank condition skips MovCliente, as the statement would otherwise end in a bare
        // "where". The condition is joined as SQL text, without the word itself.
        if (!condicaoMovCliente.trimmed().isEmpty())
            executaLigado(conn, QStringLiteral("Update MovCliente set NumDocPsico=? where ") + condicaoMovCliente,
                          {Variant(contador)});
        return contador;
    });
}

QString registaHistoricoImpressao(ado::Connection &conn, const QString &tipo, const QString &numero,
                                  const QString &ano, const QString &data, const QString &layout)
{
    using namespace numeracao_impressao_cpp;
    // The return type is spelled out because the empty return below gives the compiler nothing to
    // deduce it from.
    return numaTransaccao(conn, [&]() -> QString {
        bloqueiaLayout(conn, layout);
        // Looked up only after the lock, so a run that had to wait sees the row the first one
        // wrote and returns empty instead of adding a second.
        ado::Recordset existe = abreLigado(
            conn,
            QStringLiteral(
                "Select top 1 NumRegisto from MovHistPrintDoc where Tipo=? and Numero=? and Ano=? and DocPrint=?"),
            {Variant(tipo), Variant(numero), Variant(ano), Variant(layout)});
        if (!existe.Eof())
            return {};
        existe.Close();
        const QString numeroHistorico = gEDiv().Zerar(
            gRavo().GetProximoCodigo(conn, QStringLiteral("MovHistPrintDoc"), QStringLiteral("DocNumero"),
                                     QStringLiteral(" and DocPrint=") + db::sqlQuote(layout)),
            8, {}, true);
        pausaEntreLeituraEEscrita();
        executaLigado(conn,
                      QStringLiteral("Insert Into MovHistPrintDoc (Tipo,Numero,Ano,Data,DocPrint,DocNumero) values "
                                     "(?,?,?,?,?,?)"),
                      {Variant(tipo), Variant(numero), Variant(ano), Variant(data), Variant(layout),
                       Variant(numeroHistorico)});
        return numeroHistorico;
    });
}

// Passing an empty function removes the pause, since it is tested before each call.
void definePausaNumeracao(std::function<void()> p) { numeracao_impressao_cpp::pausa() = std::move(p); }

} // namespace wd::printing::layouts
