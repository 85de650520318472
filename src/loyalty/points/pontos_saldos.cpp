/*
 * Computes points and money balances from the movement history, moves one card's balance to
 * another card and deletes history. Each balance method builds a Condicao, whose text and bound
 * values grow together, and internos::saldoMaisMenos takes the sum of the '-' rows from that of
 * the '+' rows. The customer's points are added card by card over a side connection, leaving out
 * unusable cards; the other three balances are one sum on the company connection, with no card
 * test. SaldarPontos_Cartoes builds on the two customer balances and writes a debit and a credit
 * in one transaction.
 */
#include "loyalty/points/pontos.h"

#include "core/lookup/field_lookup.h"
#include "core/session/session_state.h"
#include "core/sql/comando_valores.h"
#include "core/text/vb_text.h"
#include "loyalty/points/pontos_internos.h"
#include "loyalty/points/pontos_tabelas.h"
#include "loyalty/vouchers/regras_vales.h"
#include "platform/db/ado/first_row.h"
#include "platform/db/ado/recordset.h"
#include "pricing/consultas.h"
#include "rules/ravo/ravo.h"

#include <QScopeGuard>

#include <QDebug>

namespace wd::loyalty {

namespace pontos_saldos_cpp {

using pricing::consultas::Condicao;

// The optional filters every balance shares, each only when not blank.
void filtrosOpcionais(Condicao &c, const QString &strNumCartao, const QString &strAfectaPontos,
                      const QString &strPDataInicial, const QString &strPDataFinal)
{
    // A condition and its value are added in the same step, because the placeholders are matched
    // to the values by position.
    if (!text::isBlank(strNumCartao))
        c.e(QStringLiteral("NumCartao=?"), {strNumCartao});
    // With "+" the balance is only what was added; with "-" it is what was taken off, as a
    // negative number, since saldoMaisMenos still subtracts those rows.
    if (!text::isBlank(strAfectaPontos))
        c.e(QStringLiteral("Afecta=?"), {strAfectaPontos});
    // Both limits belong to the range, and with only one given it stays open on the other side.
    if (!text::isBlank(strPDataInicial))
        c.e(QStringLiteral("Data>=?"), {strPDataInicial});
    if (!text::isBlank(strPDataFinal))
        c.e(QStringLiteral("Data<=?"), {strPDataFinal});
}

// A balance that reports no error: a failing read gives what it had, 0.
Currency saldoSemErro(const ado::Connection &conn, const QString &tabela, const QString &coluna, const Condicao &c)
{
    // The caller cannot tell a failed read from a true balance of 0; only the debug output shows
    // the difference.
    try {
        return internos::saldoMaisMenos(conn, tabela, coluna, c);
    } catch (const std::exception &e) {
        qDebug() << "saldo de pontos:" << tabela << e.what();
        return {};
    }
}

// The customer and number go on to the date test, the number also selects the card's history, and
// the situation is looked up in TabSituacao.
struct CartaoCliente {
    QString cliente;
    QString numero;
    QString situacao;
};

// The customer's cards (only the one asked for, when a card is given: the
// others would add nothing).
QList<CartaoCliente> cartoesDoCliente(const ado::Connection &conn, const QString &strTerceiro,
                                      const QString &strNumCartao)
{
    // Both conditions must hold, so a card that belongs to another customer gives an empty list
    // and, in the end, a balance of 0.
    Condicao c;
    c.e(QStringLiteral("Cliente=?"), {strTerceiro});
    if (!text::isBlank(strNumCartao))
        c.e(QStringLiteral("NumCartao=?"), {strNumCartao});
    std::vector<wd::db::BoundParameter> ligados = parametrosDosValores(c.valores);
    // NumRegisto>0 gives the where clause a first term, behind which the text of c.sql can be
    // joined.
    const QList<QList<Variant>> linhas = ado::allRows(
        conn, QStringLiteral("Select Cliente,NumCartao,Situacao from PontosCartoes With (NoLock) where NumRegisto>0")
                  + c.sql,
        ligados);
    QList<CartaoCliente> out;
    out.reserve(linhas.size());
    // The positions follow the select list (Cliente, NumCartao, Situacao); a change to one has to
    // be made in the other.
    for (const QList<Variant> &linha : linhas)
        out << CartaoCliente{linha.at(0).toStringOrEmpty(), linha.at(1).toStringOrEmpty(),
                             linha.at(2).toStringOrEmpty()};
    return out;
}

// A card counts in the points balance while its situation moves and, under
// validity control, today is within its dates. A failing read leaves it out.
bool cartaoUtilizavel(ado::Connection &lado, bool controla, const CartaoCliente &cartao, const QString &hoje)
{
    // This lookup stands outside the try: an exception from it passes to SaldoPontos_Cliente and
    // ends the loop there, while one from the date test below drops only this card.
    if (!sinalPontos(LeCampoTabela(QStringLiteral("TabSituacao"), QStringLiteral("Movimenta"),
                                   QStringLiteral("Codigo"), cartao.situacao, {}, lado)))
        return false;
    try {
        return internos::cartaoValidoNaData(lado, controla, cartao.cliente, cartao.numero, hoje);
    } catch (const std::exception &e) {
        qDebug() << "validade do cartão:" << cartao.numero << e.what();
        return false;
    }
}

// Shared by the points and the value of a product, so that both cover the same movements. CliFor
// and Produto are always compared, even when CliFor is blank; only the other filters drop out.
Condicao doProduto(const QString &strCliFor, const QString &strProduto, const QString &strNumCartao,
                   const QString &strAfectaPontos, const QString &strPDataInicial, const QString &strPDataFinal)
{
    Condicao c;
    c.e(QStringLiteral("CliFor=?"), {strCliFor});
    c.e(QStringLiteral("Produto=?"), {strProduto});
    filtrosOpcionais(c, strNumCartao, strAfectaPontos, strPDataInicial, strPDataFinal);
    return c;
}

} // namespace pontos_saldos_cpp

// Works from the card list, so movements whose card number is not among the customer's cards are
// not counted. The fraction is cut once, after the last card: two cards with 3.6 each make 7.2 and
// give 7, where cutting each card would give 6.
Currency Pontos::SaldoPontos_Cliente(const QString &strCliFor, const QString &strTerceiro,
                                     const QString &strNumCartao, const QString &strAfectaPontos,
                                     const QString &strPDataInicial, const QString &strPDataFinal)
{
    using namespace pontos_saldos_cpp;
    if (text::isBlank(strTerceiro))
        return {};
    // One side connection serves the card list, every card's tests and sums;
    // its session goes back to the pool for the next read. A connection that
    // does not open is reported there: nothing to add up.
    ado::Connection lado;
    if (!gRavo().Abre_Connexao_Local(lado, 120, 60, false, false, true))
        return {};
    // Set up only once the connection is open, and declared after lado so that it runs while lado
    // still exists, on a return and on an exception alike.
    const auto fecha = qScopeGuard([&lado] { gRavo().Fecha_Conneccao(lado); });
    Currency total;
    try {
        // Read once before the loop, so that one rule and one day judge all the cards, even if
        // midnight passes meanwhile.
        const bool controla = ConfiguracaoPontos::le(lado).controlaDataValidade();
        const QString hoje = internos::hojePData();
        for (const CartaoCliente &cartao : cartoesDoCliente(lado, strTerceiro, strNumCartao)) {
            if (!cartaoUtilizavel(lado, controla, cartao, hoje))
                continue;
            Condicao c;
            c.e(QStringLiteral("NumCartao=?"), {cartao.numero});
            c.e(QStringLiteral("CliFor=?"), {strCliFor});
            c.e(QStringLiteral("Terceiro=?"), {strTerceiro});
            // When a card was asked for, this adds its NumCartao condition a second time, which
            // changes nothing: the list holds only that card.
            filtrosOpcionais(c, strNumCartao, strAfectaPontos, strPDataInicial, strPDataFinal);
            total += saldoSemErro(lado, QStringLiteral("PontosHistorico"), QStringLiteral("Pontos"), c);
        }
    } catch (const std::exception &e) {
        // Keeps the sum of the cards already added. A card whose own sum fails does not come here:
        // saldoSemErro counts it as 0 and the loop goes on.
        qDebug() << "saldo de pontos do cliente:" << strTerceiro << e.what();
    }
    return pontosInteiros(total);
}

// One sum over the movements of all the customer's cards, usable or not, so the value can be other
// than 0 while the points balance is 0. It is money and keeps its fraction.
Currency Pontos::SaldoPontos_Valor_Cliente(const QString &strCliFor, const QString &strTerceiro,
                                           const QString &strNumCartao, const QString &strAfectaPontos,
                                           const QString &strPDataInicial, const QString &strPDataFinal)
{
    using namespace pontos_saldos_cpp;
    if (text::isBlank(strTerceiro))
        return {};
    Condicao c;
    c.e(QStringLiteral("CliFor=?"), {strCliFor});
    c.e(QStringLiteral("Terceiro=?"), {strTerceiro});
    filtrosOpcionais(c, strNumCartao, strAfectaPontos, strPDataInicial, strPDataFinal);
    return saldoSemErro(gConnEmpresa(), QStringLiteral("PontosHistorico"), QStringLiteral("ValorIncid"), c);
}

// Reads the product lines' own history table, not PontosHistorico. The cards' situation and dates
// play no part, and the fraction is cut from the finished sum.
Currency Pontos::SaldoPontos_Produto(const QString &strCliFor, const QString &strProduto,
                                     const QString &strNumCartao, const QString &strAfectaPontos,
                                     const QString &strPDataInicial, const QString &strPDataFinal)
{
    using namespace pontos_saldos_cpp;
    if (text::isBlank(strProduto))
        return {};
    return pontosInteiros(saldoSemErro(
        gConnEmpresa(), QStringLiteral("PontosHistoricoProdutos"), QStringLiteral("Pontos"),
        doProduto(strCliFor, strProduto, strNumCartao, strAfectaPontos, strPDataInicial, strPDataFinal)));
}

// Takes the same rows as SaldoPontos_Produto but adds ValorIncid, and leaves the fraction in
// place.
Currency Pontos::SaldoPontos_Valor_Produto(const QString &strCliFor, const QString &strProduto,
                                           const QString &strNumCartao, const QString &strAfectaPontos,
                                           const QString &strPDataInicial, const QString &strPDataFinal)
{
    using namespace pontos_saldos_cpp;
    if (text::isBlank(strProduto))
        return {};
    return saldoSemErro(gConnEmpresa(), QStringLiteral("PontosHistoricoProdutos"), QStringLiteral("ValorIncid"),
                        doProduto(strCliFor, strProduto, strNumCartao, strAfectaPontos, strPDataInicial,
                                  strPDataFinal));
}

// Moves the old card's whole points and their value to the new card. False means that nothing was
// moved or that a failure was caught; an exception leaves only when writing had begun inside a
// transaction that is not this method's own. The first argument is not used: the balances are
// always read for "C".
bool Pontos::SaldarPontos_Cartoes(const QString &, const QString &strTerceiro, const QString &strNumCartaoAntigo,
                                  const QString &strNumCartaoNovo)
{
    const QString cliFor = QStringLiteral("C");
    internos::TransaccaoPontos transaccao(gConnEmpresa());
    bool escreveu = false;
    try {
        // The balance is read and moved under the lock row: two workstations
        // cannot move one balance twice.
        vales::bloqueiaClientes(gConnEmpresa());
        // Whole points only: a balance of 7.9 hands 7 to the two movements.
        const Currency pontos = SaldoPontos_Cliente(cliFor, strTerceiro, strNumCartaoAntigo, {}, {}, {});
        Currency valor = SaldoPontos_Valor_Cliente(cliFor, strTerceiro, strNumCartaoAntigo, {}, {}, {});
        // An unusable old card and a failed read also come out as 0 points and end here, before
        // anything is written.
        if (pontos <= Currency())
            return false;
        const QString hoje = internos::hojePData();
        // Both rows are tested before either is written; the second carries
        // the value as the first left it.
        Currency pontosDebito = pontos, pontosCredito = pontos;
        QString menos = QStringLiteral("-"), mais = QStringLiteral("+");
        const auto debito = internos::preparaMovimento(strTerceiro, strNumCartaoAntigo, {}, {}, hoje, 1, pontosDebito,
                                                       menos, valor, nullptr, {}, {});
        if (!debito)
            return false;
        const auto credito = internos::preparaMovimento(strTerceiro, strNumCartaoNovo, {}, {}, hoje, 1,
                                                        pontosCredito, mais, valor, nullptr, {}, {});
        if (!credito)
            return false;
        // Set before the first write, not after it: a write that throws may already have changed
        // something.
        escreveu = true;
        internos::gravaMovimento(*debito);
        internos::gravaMovimento(*credito);
        // Reached only when both rows are written, so a debit is never committed without its
        // credit.
        transaccao.commit();
        return true;
    } catch (const std::exception &e) {
        // Inside the caller's transaction a half-written transfer cannot be
        // taken back here: the caller's error handling rolls it all back.
        if (escreveu && !transaccao.propria())
            throw;
        qDebug() << "transferência de pontos:" << strTerceiro << e.what();
        return false;
    }
}

// Deletes the movements that meet all the filters given; blank ones are left out. Nothing is
// caught here, so a failed delete reaches the caller as an exception and the commit is not
// reached.
bool Pontos::EliminarHistoricoPontos_bln(const QString &strCliFor, const QString &strTerceiro,
                                         const QString &strNumCartao, const QString &strTipo,
                                         const QString &strNumero, const QString &strPData, const QString &strAno,
                                         ado::Connection &conn)
{
    pricing::consultas::Condicao c;
    const auto filtro = [&c](const QString &valor, const QString &condicao) {
        if (!text::isBlank(valor))
            c.e(condicao, {valor});
    };
    filtro(strCliFor, QStringLiteral("CliFor=?"));
    filtro(strTerceiro, QStringLiteral("Terceiro=?"));
    filtro(strNumCartao, QStringLiteral("NumCartao=?"));
    filtro(strTipo, QStringLiteral("Tipo=?"));
    filtro(strNumero, QStringLiteral("Numero=?"));
    // A full date makes the year needless, so strAno counts only when the date is blank. "2024"
    // then matches each Data whose first four characters are 2024.
    if (!text::isBlank(strPData))
        filtro(strPData, QStringLiteral("Data=?"));
    else
        filtro(strAno, QStringLiteral("Left(Data,4)=?"));
    // Without a filter only NumRegisto>0 would be left, and the deletes would take every such row
    // of both tables.
    if (c.valores.isEmpty())
        return false;
    // The movements and their product lines go together.
    internos::TransaccaoPontos transaccao(conn);
    // Both statements use the same condition, so each column named in the filters has to exist in
    // both tables.
    long apagados = pricing::consultas::executa(
        conn, QStringLiteral("Delete from PontosHistorico where NumRegisto>0") + c.sql, c.valores);
    apagados += pricing::consultas::executa(
        conn, QStringLiteral("Delete from PontosHistoricoProdutos where NumRegisto>0") + c.sql, c.valores);
    transaccao.commit();
    // Counts the rows of both tables together: product lines alone are enough for true, and no
    // match gives false.
    return apagados > 0;
}

Variant Pontos::SaldarCartoesExpirados()
{
    return {};
}

namespace internos {

// The database adds up each sign and the code takes one from the other: '+' 120 and '-' 45 give
// 75. No matching rows give 0. The table and column names go into the statement as plain text, so
// the callers here pass literals; the filter values are bound.
Currency saldoMaisMenos(const ado::Connection &conn, const QString &tabela, const QString &coluna,
                        const pricing::consultas::Condicao &condicao)
{
    // Two rows at most, read straight off the statement.
    std::vector<wd::db::BoundParameter> ligados = parametrosDosValores(condicao.valores);
    // One arg call puts in all three texts at once, so a "%" in one of them is not taken for a
    // place marker. NoLock keeps the sum from waiting on another connection's transaction, and
    // lets it count rows not yet committed.
    const QList<QList<Variant>> somas = ado::allRows(
        conn,
        QStringLiteral("Select Afecta,Sum(%1) as Soma from %2 With (NoLock) where Afecta in ('+','-')%3 group by Afecta")
            .arg(coluna, tabela, condicao.sql),
        ligados);
    Currency total;
    for (const QList<Variant> &linha : somas) {
        const Variant &soma = linha.at(1);
        // Sum is Null when every amount of that sign is Null; such a group counts as 0.
        if (soma.isNull())
            continue;
        // SQL Server ignores trailing spaces when it compares, so a padded "+ " passes the where
        // clause too; untrimmed, it would be subtracted. After the trim, whatever is not "+" is
        // "-".
        if (text::trimSpaces(linha.at(0).toStringOrEmpty()) == QLatin1String("+"))
            total += soma.toCurrency();
        else
            total -= soma.toCurrency();
    }
    return total;
}

} // namespace internos

} // namespace wd::loyalty
