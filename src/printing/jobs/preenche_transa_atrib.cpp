/*
 * Fills TransaAtrib with one row for each document a receipt settles, showing its total, its
 * balance and the amount attributed to it. PreencheTransaAtrib counts the receipt's LinRec lines:
 * if there are some, porLinhas writes the rows from them, otherwise porLigacoes runs twice over
 * Atribui, once for each side the receipt can be on. Both write through one Destino, which empties
 * the table when constructed, so it must be created once per fill and shared. Reads go mainly
 * through a LigacaoLateral, while the written recordset stays open on gConnEmpresa.
 */
#include "printing/jobs/impressoes.h"

#include "core/session/session_state.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/run_time.h"
#include "printing/device/step_errors.h"
#include "printing/jobs/receipt_fill.h"

namespace wd::printing {

namespace preenche_transa_atrib_cpp {

using namespace receipt_fill;

// Matches a document by its own key in MovCliente or MovFornece. It is not interchangeable with
// condicaoLinhas, which matches lines by the receipt they belong to (tiporec, numrec, anorec).
QString chaveDocumento(const QString &tipo, const QString &numero, const QString &ano)
{
    return QStringLiteral("tipo=") + db::sqlQuote(tipo) + QStringLiteral(" and numero=") + db::sqlQuote(numero)
           + QStringLiteral(" and ano=") + db::sqlQuote(ano);
}

// The key columns every row starts with.
struct Recibo {
    // lado is "C" or "F", never empty, because PreencheTransaAtrib returns first in that case. The
    // other three are the caller's values, untrimmed.
    QString lado, tipo, numero, ano;
};

class Destino {
public:
    Destino()
    {
        // Emptying comes with construction, so a receipt that settles nothing still leaves the
        // table without the previous receipt's rows. A second Destino in the same fill would
        // delete the rows written through the first.
        gConnEmpresa().Execute(QStringLiteral("delete from TransaAtrib"), nullptr, ado::adExecuteNoRecords);
        forms::doEvents();
        m_rs.Open(QStringLiteral("TransaAtrib"), gConnEmpresa(), ado::adOpenDynamic, ado::adLockOptimistic,
                  ado::adCmdTable);
    }
    ~Destino()
    {
        // The state is checked because Close on a recordset that is not open is an error in ADO,
        // and a destructor must not let one out.
        ignoringErrors([&] {
            if (m_rs.State() != 0)
                m_rs.Close();
        });
    }
    Destino(const Destino &) = delete;
    Destino &operator=(const Destino &) = delete;
    ado::Recordset &rs() { return m_rs; }
    void poe(const char *coluna, const Variant &v) { m_rs(QLatin1String(coluna)).setValue(v); }

private:
    ado::Recordset m_rs;
};

void porLinhas(LigacaoLateral &lateral, Destino &destino, const Recibo &r)
{
    // The inner join drops lines whose type has no row in TabTipoMov. The "LinRec." prefix ties
    // the receipt's key columns to that table within the join.
    ado::Recordset linhas = lateral.le(
        QStringLiteral("Select LinRec.clifor,LinRec.tipo,LinRec.data,LinRec.Ano,LinRec.Num,LinRec.datafor,"
                       "LinRec.numerofor,LinRec.valor,LinRec.Processado,MTipoDescricao=IsNull(TabTipoMov.Descricao,'') "
                       " from LinRec With (NoLock)  Inner join TabTipoMov on TabTipoMov.Codigo=LinRec.Tipo  where ")
        + condicaoLinhas(r.tipo, r.numero, r.ano, QStringLiteral("LinRec."))
        + QStringLiteral(" order by LinRec.data,LinRec.tipo,LinRec.num "));
    const QString tabela = r.lado == QLatin1String("C") ? QStringLiteral("movcliente") : QStringLiteral("movfornece");
    for (; !linhas.Eof(); linhas.MoveNext()) {
        // Reads from the line the loop is on, so its values are valid only until the next
        // MoveNext.
        const auto de = [&](const char *c) { return linhas(QLatin1String(c)).Value(); };
        runStep([&] {
            destino.rs().AddNew();
            destino.poe("clifor", de("clifor"));
            destino.poe("anorec", r.ano);
            destino.poe("tiporec", r.tipo);
            destino.poe("numrec", r.numero);
            destino.poe("DescTipo", de("MTipoDescricao"));
            destino.poe("data", de("data"));
            // The type is trimmed for the table, but the document lookup below uses it as the line
            // holds it.
            destino.poe("tipo", de("tipo").toStringOrEmpty().trimmed());
            destino.poe("numero", de("Num"));
            destino.poe("datafor", de("datafor"));
            destino.poe("numerofor", de("numerofor"));
            // The lookup is a step within the row's step: its early return leaves only the inner
            // lambda, so a line whose document is not found is still written, with TotalDoc and
            // SaldoDoc not set.
            runStep([&] {
                ado::Recordset doc = lateral.le(QStringLiteral("SELECT TOTALDOC,SALDODOC FROM ") + tabela
                                                + QStringLiteral(" With (NoLock) WHERE TIPO=")
                                                + db::sqlQuote(de("tipo").toStringOrEmpty()) + QStringLiteral(" AND NUMERO=")
                                                + db::sqlQuote(de("Num").toStringOrEmpty()) + QStringLiteral(" AND ANO=")
                                                + db::sqlQuote(de("Ano").toStringOrEmpty()));
                if (doc.Eof())
                    return;
                const Variant saldo = doc(QStringLiteral("SALDODOC")).Value();
                const Variant valor = de("valor");
                // The balance less this line's value: a balance of 100 and a line of 40 give 60. A
                // null on either side makes the result null instead of treating it as zero.
                const Variant reduzido =
                    saldo.isNull() || valor.isNull() ? Variant::null() : Variant(saldo.toCurrency() - valor.toCurrency());
                bool reduz = false;
                if (r.lado == QLatin1String("C")) {
                    // For a customer the line itself decides: "N" in Processado means the reduced
                    // balance is shown, and any other value means the balance as stored.
                    reduz = de("Processado").toStringOrEmpty() == QLatin1String("N");
                } else {
                    // For a supplier the receipt decides: without a MovFornece header of its own,
                    // the reduced balance is shown. With the numbers above, SaldoDoc is 60 without
                    // the header and 100 with it.
                    ado::Recordset proprio = gConnEmpresa().Execute(
                        QStringLiteral("select saldodoc from MovFornece With (NoLock) where ")
                        + chaveDocumento(r.tipo, r.numero, r.ano));
                    reduz = proprio.Eof();
                }
                destino.poe("TotalDoc", doc(QStringLiteral("TOTALDOC")).Value());
                destino.poe("SaldoDoc", reduz ? reduzido : saldo);
            });
            destino.poe("ValAtrib", de("valor"));
            destino.poe("utilizador", gUtilizador());
            destino.rs().Update();
        });
    }
}

// The links in which the receipt is on side `proprio` ("0" or "1"); the
// settled document is on the other side.
void porLigacoes(LigacaoLateral &lateral, Destino &destino, const Recibo &r, const QString &proprio)
{
    // The side digit is part of the column names. With proprio "0" the query filters on tipo0,
    // num0 and ano0 and takes the settled document from tipo1, num1 and ano1; with "1" it is the
    // reverse.
    const QString outro = proprio == QLatin1String("0") ? QStringLiteral("1") : QStringLiteral("0");
    ado::Recordset ligacoes = lateral.le(
        QStringLiteral("Select Atribui.* ,MTipoDescricao=IsNull(TabTipoMov.Descricao,'')  from Atribui With (NoLock) "
                       " Inner join TabTipoMov on TabTipoMov.Codigo=Atribui.tipo")
        + outro + QStringLiteral("  where Atribui.tipo") + proprio + u'=' + db::sqlQuote(r.tipo)
        + QStringLiteral(" and Atribui.num") + proprio + u'=' + db::sqlQuote(r.numero) + QStringLiteral(" and Atribui.ano")
        + proprio + u'=' + db::sqlQuote(r.ano) + QStringLiteral(" order by Atribui.data") + outro
        + QStringLiteral(",Atribui.tipo") + outro + QStringLiteral(",Atribui.num") + outro);
    const bool cliente = r.lado == QLatin1String("C");
    for (; !ligacoes.Eof(); ligacoes.MoveNext()) {
        const auto de = [&](const QString &c) { return ligacoes(c).Value(); };
        runStep([&] {
            const QString tipo = de(QStringLiteral("tipo") + outro).toStringOrEmpty();
            const QString numero = de(QStringLiteral("num") + outro).toStringOrEmpty();
            const QString ano = de(QStringLiteral("ano") + outro).toStringOrEmpty();
            // The customer query supplies empty MNumeroFor and MDataFor columns so that both sides
            // return the same names and the loop below needs no distinction.
            ado::Recordset doc = lateral.le(
                (cliente ? QStringLiteral("select codigo,totaldoc,saldodoc,MNumeroFor='',MDataFor='' from MovCliente "
                                          "With (NoLock) where ")
                         : QStringLiteral("select codigo,totaldoc,saldodoc,MNumeroFor=NumeroFor,MDataFor=DataFor from "
                                          "MovFornece With (NoLock) where "))
                + chaveDocumento(tipo, numero, ano));
            // The row is added inside this loop, so a link whose document is not found writes
            // nothing, unlike a line in porLinhas.
            for (; !doc.Eof(); doc.MoveNext()) {
                destino.rs().AddNew();
                destino.poe("clifor", r.lado);
                destino.poe("anorec", r.ano);
                destino.poe("tiporec", r.tipo);
                destino.poe("numrec", r.numero);
                destino.poe("DescTipo", de(QStringLiteral("MTipoDescricao")));
                destino.poe("data", de(QStringLiteral("data") + outro));
                destino.poe("tipo", tipo.trimmed());
                destino.poe("numero", de(QStringLiteral("num") + outro));
                destino.poe("datafor", doc(QStringLiteral("MDataFor")).Value());
                destino.poe("numerofor", doc(QStringLiteral("MNumeroFor")).Value());
                destino.poe("TotalDoc", doc(QStringLiteral("totaldoc")).Value());
                // The balance is stored as read; the reduction porLinhas can make does not apply
                // to links.
                destino.poe("SaldoDoc", doc(QStringLiteral("saldodoc")).Value());
                destino.poe("ValAtrib", de(QStringLiteral("avalor")));
                destino.poe("utilizador", gUtilizador());
                destino.rs().Update();
            }
        });
    }
}

} // namespace preenche_transa_atrib_cpp

void PreencheTransaAtrib(const QString &strTipo, const QString &strNumero, const QString &strAno)
{
    using namespace preenche_transa_atrib_cpp;
    const Recibo r{ladoDoTipo(strTipo), strTipo, strNumero, strAno};
    if (r.lado.isEmpty())
        return;
    forms::setMousePointer(forms::MousePointer::Hourglass);
    // The destructor restores the pointer on every way out of the function, exceptions included.
    // It is declared before lateral and therefore runs after the side connection has closed.
    struct PointerBack {
        ~PointerBack() { forms::setMousePointer(forms::MousePointer::Default); }
    } pointerBack;
    LigacaoLateral lateral;
    long linhas = 0;
    runStep([&] {
        // This only chooses the source. It counts LinRec without the TabTipoMov join, and linhas
        // stays zero if no count is read, which leads to the links.
        ado::Recordset rs = lateral.le(QStringLiteral("Select TotReg=Count(*) from LinRec With (NoLock) where ")
                                       + condicaoLinhas(strTipo, strNumero, strAno));
        if (!rs.Eof())
            linhas = rs(QStringLiteral("TotReg")).Value().toLong();
    });
    runStep([&] {
        Destino destino;
        if (linhas > 0) {
            runStep([&] { porLinhas(lateral, destino, r); });
        } else {
            // The receipt may be recorded on either side of a link, so both are searched; the
            // second pass adds its rows after those of the first.
            runStep([&] { porLigacoes(lateral, destino, r, QStringLiteral("0")); });
            runStep([&] { porLigacoes(lateral, destino, r, QStringLiteral("1")); });
        }
    });
}

} // namespace wd::printing
