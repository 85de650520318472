/*
 * Builds the one row of the recibos table that stands for a receipt. PreencheRecibos finds the
 * party side of the type, collects a Recibo from the header in MovCliente or MovFornece, turns to
 * the linrec lines for what the header lacks, and hands the result to escreve. The reads share one
 * LigacaoLateral, which is gone before escreve replaces the table's content on gConnEmpresa. A
 * null never overwrites a field, so where two queries fill the same field their order decides
 * which value wins.
 */
#include "printing/jobs/impressoes.h"

#include "core/parameters/parametros_gerais.h"
#include "core/session/session_state.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/run_time.h"
#include "printing/device/step_errors.h"
#include "printing/jobs/receipt_fill.h"


namespace wd::printing {

namespace preenche_recibos_cpp {

using namespace receipt_fill;

// The receipt's row of RECIBOS as it is read.
struct Recibo {
    // A field that no query fills keeps its default and is written like that, except armazem and
    // utilizador, for which escreve has fallbacks. dataPrint and totalGeralPrint are read for side
    // "C" only.
    QString terceiro, deferencia, nometerceiro, morada, local, codigopostal, contribuinte, pais, armazem,
        observa, data, utilizador, dataPrint;
    Currency totaliliq, totaldesc, totaliva, totalgeral, totalGeralPrint;
};

// encontrado reports that a header row exists, not that its columns hold anything: it is set
// before they are read, so a header full of nulls still counts as found.
void leCabecalho(LigacaoLateral &lateral, const QString &lado, const QString &chave, Recibo &r, bool &encontrado)
{
    const QString colunas = QStringLiteral(
        "select deferencia,codigo,descricao,morada,Local,CodPostal,Armazem,Contribuinte,Pais,Observa,Valor,"
        "Desconto,Iva,Data,TotalDoc,Utilizador,");
    const QString sql = lado == QLatin1String("C")
                            ? colunas + QStringLiteral("DataPrint,TotalDocPrint from MovCliente With (NoLock) where ")
                            : colunas + QStringLiteral("NumeroFor,DataFor from MovFornece With (NoLock) where ");
    ado::Recordset rs = lateral.le(sql + chave);
    encontrado = !rs.Eof();
    if (!encontrado)
        return;
    leTexto(rs, QStringLiteral("codigo"), r.terceiro);
    leTexto(rs, QStringLiteral("deferencia"), r.deferencia);
    leTexto(rs, QStringLiteral("descricao"), r.nometerceiro);
    leTexto(rs, QStringLiteral("morada"), r.morada);
    leTexto(rs, QStringLiteral("Local"), r.local);
    leTexto(rs, QStringLiteral("CodPostal"), r.codigopostal);
    leTexto(rs, QStringLiteral("Contribuinte"), r.contribuinte);
    leTexto(rs, QStringLiteral("Pais"), r.pais);
    leTexto(rs, QStringLiteral("Armazem"), r.armazem);
    leTexto(rs, QStringLiteral("Observa"), r.observa);
    leData(rs, QStringLiteral("Data"), r.data);
    leValor(rs, QStringLiteral("Valor"), r.totaliliq);
    leValor(rs, QStringLiteral("Desconto"), r.totaldesc);
    leValor(rs, QStringLiteral("Iva"), r.totaliva);
    leValor(rs, QStringLiteral("TotalDoc"), r.totalgeral);
    leTexto(rs, QStringLiteral("Utilizador"), r.utilizador);
    // Only the MovCliente query selects these two columns; for a supplier, escreve derives both
    // values from the date and the total.
    if (lado == QLatin1String("C")) {
        leData(rs, QStringLiteral("DataPrint"), r.dataPrint);
        leValor(rs, QStringLiteral("TotalDocPrint"), r.totalGeralPrint);
    }
}

// A supplier payment without a header: totals and address from its lines.
void lePagamentoSemCabecalho(LigacaoLateral &lateral, const QString &linhas, Recibo &r)
{
    // The lines fall into two groups by what they affect, D+ with C- and D- with C+. Each group is
    // summed by its own query, and the receipt's total is the distance between the two sums.
    Currency totalA, descA, totalB, descB;
    runStep([&] {
        ado::Recordset rs = lateral.le(
            QStringLiteral("select MTotal=IsNull(Sum(Valor),0),MDescontoPP=IsNull(Sum(DescontoPP),0) from linrec "
                           "With (NoLock) where ")
            + linhas + QStringLiteral(" and (afecta='D+' or Afecta='C-')"));
        leValor(rs, QStringLiteral("MTotal"), totalA);
        leValor(rs, QStringLiteral("MDescontoPP"), descA);
    });
    // Sum(Valor) has no IsNull here, so without matching lines it is null; leValor then leaves
    // totalB at its initial zero, the same result the first query gets through IsNull.
    runStep([&] {
        ado::Recordset rs = lateral.le(
            QStringLiteral("select MTotal=Sum(Valor),MDescontoPP=IsNull(Sum(DescontoPP),0) from linrec With (NoLock) "
                           "where ")
            + linhas + QStringLiteral(" and (afecta='D-' or Afecta='C+')"));
        leValor(rs, QStringLiteral("MTotal"), totalB);
        leValor(rs, QStringLiteral("MDescontoPP"), descB);
    });
    const Currency diferenca = totalA - totalB;
    // The total is kept positive whichever group is larger: sums of 100 and 130 give -30, stored
    // as 30. The discount below keeps its sign, so 5 against 8 gives -3.
    r.totalgeral = diferenca < Currency() ? -diferenca : diferenca;
    r.totaldesc = descA - descB;

    // This has to come before the supplier query, which looks up fornece by the r.terceiro read
    // here. Only the first row returned is used, since the le helpers do not move the recordset.
    runStep([&] {
        ado::Recordset rs = lateral.le(
            QStringLiteral("select terceiro,datarec,obsgerais,armazem,Utilizador from linrec With (NoLock) where ")
            + linhas);
        leTexto(rs, QStringLiteral("terceiro"), r.terceiro);
        leData(rs, QStringLiteral("datarec"), r.data);
        leTexto(rs, QStringLiteral("obsgerais"), r.observa);
        leTexto(rs, QStringLiteral("armazem"), r.armazem);
        leTexto(rs, QStringLiteral("Utilizador"), r.utilizador);
    });
    // The supplier's own record gives the name and address first; the next step may replace them
    // with what the lines carry.
    runStep([&] {
        ado::Recordset rs = lateral.le(
            QStringLiteral("select deferencia,descricao,morada,Local,codpost,contribuinte,Pais from fornece With "
                           "(NoLock) where codigo=")
            + db::sqlQuote(r.terceiro));
        leTexto(rs, QStringLiteral("deferencia"), r.deferencia);
        leTexto(rs, QStringLiteral("descricao"), r.nometerceiro);
        leTexto(rs, QStringLiteral("morada"), r.morada);
        leTexto(rs, QStringLiteral("Local"), r.local);
        leTexto(rs, QStringLiteral("codpost"), r.codigopostal);
        leTexto(rs, QStringLiteral("contribuinte"), r.contribuinte);
        leTexto(rs, QStringLiteral("Pais"), r.pais);
    });
    // An address stored on the line takes precedence over the one from fornece, so this step must
    // stay last.
    runStep([&] {
        ado::Recordset rs = lateral.le(
            QStringLiteral("select deferencia,MORADA,local,nometerceiro,codpostal,Contribuinte,Pais from linrec With "
                           "(NoLock) where ")
            + linhas);
        if (rs.Eof())
            return;
        const auto naoVazio = [&](const char *c) { return !rs(QLatin1String(c)).Value().toStringOrEmpty().isEmpty(); };
        // One filled column of the three is enough to take the line's address. All seven columns
        // are then read together: a null keeps the fornece value, while an empty string that is
        // not null replaces it.
        if (!naoVazio("deferencia") && !naoVazio("MORADA") && !naoVazio("local"))
            return;
        leTexto(rs, QStringLiteral("deferencia"), r.deferencia);
        leTexto(rs, QStringLiteral("MORADA"), r.morada);
        leTexto(rs, QStringLiteral("local"), r.local);
        leTexto(rs, QStringLiteral("nometerceiro"), r.nometerceiro);
        leTexto(rs, QStringLiteral("codpostal"), r.codigopostal);
        leTexto(rs, QStringLiteral("Contribuinte"), r.contribuinte);
        leTexto(rs, QStringLiteral("Pais"), r.pais);
    });
}

void escreve(const Recibo &r, const QString &lado, const QString &strTipo, const QString &strNumero,
             const QString &strAno)
{
    // The delete has no condition, so the table holds a single receipt afterwards, whoever wrote
    // the earlier one. That is why the lock described in receipt_lock.h has to be held around the
    // fill and the print.
    gConnEmpresa().Execute(QStringLiteral("delete from recibos"), nullptr, ado::adExecuteNoRecords);
    forms::doEvents();
    ado::Recordset rs;
    rs.Open(QStringLiteral("recibos"), gConnEmpresa(), ado::adOpenDynamic, ado::adLockOptimistic, ado::adCmdTable);
    rs.AddNew();
    const auto poe = [&](const char *coluna, const Variant &v) { rs(QLatin1String(coluna)).setValue(v); };
    poe("terceiro", r.terceiro);
    poe("deferencia", r.deferencia);
    poe("nometerceiro", r.nometerceiro);
    poe("morada", r.morada);
    poe("local", r.local);
    poe("codigopostal", r.codigopostal);
    poe("Contribuinte", r.contribuinte);
    poe("Pais", r.pais);
    // A receipt without a warehouse gets the one from the general parameters.
    poe("Armazem", r.armazem.isEmpty() ? parametrosGerais().gArmazem : r.armazem);
    poe("Observa", r.observa);
    poe("clifor", lado);
    poe("Data", r.data);
    // Only the stored type is trimmed; the queries before this used strTipo exactly as it was
    // passed.
    poe("tipo", strTipo.trimmed());
    poe("numero", strNumero);
    poe("ano", strAno);
    poe("totaliliq", r.totaliliq);
    poe("totaldesc", r.totaldesc);
    poe("totaliva", r.totaliva);
    poe("totaldesp", Currency());
    poe("totalgeral", r.totalgeral);
    // A user made only of spaces counts as missing and is replaced by the session's user; any
    // other value is stored untrimmed.
    poe("utilizador", r.utilizador.trimmed().isEmpty() ? gUtilizador() : r.utilizador);
    // MovFornece is not asked for print values, so a supplier receipt repeats its document date
    // here and its total in the next column.
    poe("DataPrint", lado == QLatin1String("C") ? r.dataPrint : r.data);
    poe("TotalGeralPrint", lado == QLatin1String("C") ? r.totalGeralPrint : r.totalgeral);
    rs.Update();
    rs.Close();
}

} // namespace preenche_recibos_cpp

void PreencheRecibos(const QString &strTipo, const QString &strNumero, const QString &strAno)
{
    using namespace preenche_recibos_cpp;
    // A type that belongs to neither side returns before anything is deleted, so recibos keeps its
    // previous content.
    const QString lado = ladoDoTipo(strTipo);
    if (lado.isEmpty())
        return;
    Recibo r;
    {
        // The block limits the side connection to the reads: it closes at the brace, before
        // escreve starts.
        LigacaoLateral lateral;
        const QString chave = QStringLiteral("tipo=") + db::sqlQuote(strTipo) + QStringLiteral(" and numero= ")
                              + db::sqlQuote(strNumero) + QStringLiteral(" and ano= ") + db::sqlQuote(strAno);
        const QString linhas = condicaoLinhas(strTipo, strNumero, strAno);
        bool encontrado = false;
        runStep([&] { leCabecalho(lateral, lado, chave, r, encontrado); });
        // A zero discount in a found header may still be present on the lines, so it is summed
        // from there; a discount other than zero is kept as it is.
        if (encontrado && r.totaldesc == Currency()) {
            runStep([&] {
                ado::Recordset rs = lateral.le(
                    QStringLiteral("select MDescontoPP=IsNull(Sum(DescontoPP),0) from linrec With (NoLock) where ")
                    + linhas);
                leValor(rs, QStringLiteral("MDescontoPP"), r.totaldesc);
            });
        } else if (!encontrado && lado == QLatin1String("F")) {
            // Only suppliers have this substitute. A customer receipt without a header goes on to
            // escreve with its keys, the fallbacks and otherwise default values.
            lePagamentoSemCabecalho(lateral, linhas, r);
        }
    }
    runStep([&] { escreve(r, lado, strTipo, strNumero, strAno); });
}

} // namespace wd::printing
