/*
 * Works out VAT amounts and net prices for a sales or purchase line, and finds the VAT code that
 * replaces another for a given customer or warehouse. Each calculation reads its rate row by key,
 * does the division in double where VAT has to come out of a price, and rounds with ArredondaValor
 * where it rounds at all. The overloads without a connection hand a fresh one to the full
 * overload, which passes it through useCompanyWhenClosed before any read. taxaIva and
 * ClientesTabIva_str also keep their last answer per thread, tied to the connection's read-cache
 * mark, so a changed mark makes them read again.
 */
#include "rules/ravo/ravo.h"

#include "core/parameters/parametros_gerais.h"
#include "core/session/amounts.h"
#include "core/session/session_state.h"
#include "rules/ravo/ravo_pricing_reads.h"
#include "rules/ravo/ravo_reads.h"

#include <tuple>

namespace wd {

namespace ravo_vat_detail {
using namespace ravo_pricing;

// The VAT decimals and mode of the kind's entity; 0 and 0 for another kind
// or a missing row (the amount is then cut to units).
ArredondamentoNivel decimaisIva(const QString &strCliFor, const QString &strTerceiro, const ado::Connection &conn)
{
    // The kind is compared in upper case, so "c" and "C" read the same table.
    const QString tipo = strCliFor.toUpper();
    std::optional<Row> row;
    if (tipo == QLatin1String("C"))
        row = linhaGuardada(conn, QStringLiteral("Select DecIva,ArreIva from Clientes With (NoLock) where Codigo=?"),
                          {strTerceiro}, QStringLiteral("Clientes"));
    else if (tipo == QLatin1String("F"))
        row = linhaGuardada(conn, QStringLiteral("Select DecIva,ArreIva from Fornece With (NoLock) where Codigo=?"),
                          {strTerceiro}, QStringLiteral("Fornece"));
    else if (tipo == QLatin1String("CX"))
        row = linhaGuardada(conn, QStringLiteral("Select CaiDecIvaGeral,CaiArreIvaGeral from ParamGeral With (NoLock)"),
                          {}, QStringLiteral("ParamGeral"));
    if (!row)
        return {};
    return {inteiro(row->at(0)), inteiro(row->at(1))};
}

// Incluido and Taxa of a VAT code; nothing when TabIva has no such code.
struct TaxaIva {
    bool incluido = false;
    Currency taxa;
};

// The optional itself is what gets kept, so a code missing from TabIva is remembered too. A
// non-null pointer to an empty optional means "known to be missing", while a null pointer means
// "not read yet".
std::optional<TaxaIva> taxaIva(const QString &strTabIva, const ado::Connection &conn)
{
    // Every line asks for its code's rate: the last one is at hand.
    thread_local GuardadoNaMarca<QString, std::optional<TaxaIva>> guardada;
    // One mark serves both the lookup and the store, so the answer is filed under the state seen
    // before the read.
    const ado::ReadCacheMark marca = ado::readCacheMark(conn);
    if (const auto *taxa = guardada.de(marca, strTabIva))
        return *taxa;
    const auto row = linhaGuardada(conn, QStringLiteral("Select Incluido,Taxa from TabIva With (NoLock) where codigo=?"),
                                 {strTabIva}, QStringLiteral("TabIva"));
    std::optional<TaxaIva> taxa;
    if (row)
        taxa = TaxaIva{inteiro(row->at(0)) == 1, dinheiro(row->at(1))};
    guardada.guarda(marca, strTabIva, taxa);
    return taxa;
}

// price ÷ (1 + rate / 100), worked in double as the stored prices were.
Currency semIva(Currency preco, Currency taxa) { return cur(dbl(preco) / (1 + dbl(taxa) / 100)); }

} // namespace ravo_vat_detail

// Tax due at the code's TaxaInerente on the given amount, rounded as the entity's own row asks. A
// missing code or a zero rate gives zero before the entity is looked up, which spares that read.
Currency Ravo::IVA_IntraComunitario_cur(const QString &strTabIva, Currency curValorIncid, const QString &strCliFor,
                                        const QString &strTerceiro, ado::Connection &ConnLiga)
{
    using namespace ravo_vat_detail;
    ravo_reads::useCompanyWhenClosed(ConnLiga);
    const auto row = linhaGuardada(ConnLiga, QStringLiteral("Select TaxaInerente from TabIva With (NoLock) where codigo=?"),
                                 {strTabIva}, QStringLiteral("TabIva"));
    if (!row)
        return {};
    const Currency inerente = dinheiro(row->at(0));
    if (inerente == Currency())
        return {};
    const ArredondamentoNivel nivel = decimaisIva(strCliFor, strTerceiro, ConnLiga);
    // No cap by the company's decimals here.
    return ArredondaValor(percentagemDe(curValorIncid, inerente), nivel.decimais, nivel.modo);
}

// The full overload takes its connection by non-const reference, so a local, unopened one stands
// in here.
Currency Ravo::IVA_IntraComunitario_cur(const QString &strTabIva, Currency curValorIncid, const QString &strCliFor,
                                        const QString &strTerceiro)
{
    using namespace ravo_vat_detail;
    ado::Connection nenhuma;
    return IVA_IntraComunitario_cur(strTabIva, curValorIncid, strCliFor, strTerceiro, nenhuma);
}

// curValorIncid is both input and output. When the code's prices include VAT, the caller's amount
// is replaced by the net one: 123 at 23 becomes 100 and the VAT is worked on that 100. Passing the
// same variable twice would therefore take the VAT out twice. A missing code returns zero and
// leaves the amount alone; the result isn't rounded here.
Currency Ravo::IVA_Calcular_IVA_cur(const QString &strTabIva, Currency &curValorIncid, ado::Connection &ConnLiga)
{
    using namespace ravo_vat_detail;
    ravo_reads::useCompanyWhenClosed(ConnLiga);
    const auto taxa = taxaIva(strTabIva, ConnLiga);
    if (!taxa)
        return {};
    if (taxa->incluido)
        curValorIncid = semIva(curValorIncid, taxa->taxa);
    return percentagemDe(curValorIncid, taxa->taxa);
}

// Net price of a product. A negative lngCasaDecPreco is replaced by the company's price decimals,
// and the caller's variable keeps that value afterwards.
Currency Ravo::Preco_Sem_IVA_cur(const QString &strTabIva, Currency curValorIncid, const QString &strProduto,
                                 ado::Connection &ConnLiga, int &lngCasaDecPreco)
{
    using namespace ravo_vat_detail;
    if (lngCasaDecPreco < 0)
        lngCasaDecPreco = parametrosGerais().gCasasDecimaisPreco;
    ravo_reads::useCompanyWhenClosed(ConnLiga);
    // A medicine whose purchase VAT is taken out of its prices: that rate,
    // whatever the VAT code says.
    const auto medic = linhaOuErro(ConnLiga,
                                   QStringLiteral("Select Medic,Medic_RetiraIvaCompras,IvaTaxaCompra from Produtos "
                                                  "With (NoLock) where codigo=? and Medic='1'"),
                                   {strProduto}, QStringLiteral("Produtos"));
    // This return comes before the VAT code is read, so the purchase rate wins: 106 at a purchase
    // rate of 6 gives 100.
    if (medic && texto(medic->at(0)) == QLatin1String("1") && inteiro(medic->at(1)) == 1)
        return ArredondaValor(semIva(curValorIncid, dinheiro(medic->at(2))), lngCasaDecPreco, 1);
    const auto taxa = taxaIva(strTabIva, ConnLiga);
    // An unknown code hands the price back unrounded, while a known code rounds it even when no
    // VAT has to come out.
    if (!taxa)
        return curValorIncid;
    const Currency preco = taxa->incluido ? semIva(curValorIncid, taxa->taxa) : curValorIncid;
    return ArredondaValor(preco, lngCasaDecPreco, 1);
}

Currency Ravo::Preco_Sem_IVA_cur(const QString &strTabIva, Currency curValorIncid, const QString &strProduto)
{
    using namespace ravo_vat_detail;
    ado::Connection nenhuma;
    // A negative count selects the company's price decimals; the value written back is dropped.
    int casas = -1;
    return Preco_Sem_IVA_cur(strTabIva, curValorIncid, strProduto, nenhuma, casas);
}

// Price plus the customer's surcharge: 50 with a rate of 10 gives 50 * 1.1 = 55. A missing
// customer or a rate of zero or less adds nothing, but the price is still rounded.
Currency Ravo::TaxaAgravamento_cur(const QString &strCliente, Currency curPreco)
{
    using namespace ravo_vat_detail;
    const auto row = linhaGuardada(gConnEmpresa(),
                                 QStringLiteral("Select TaxaAgravamento from Clientes With (NoLock) where Codigo=?"),
                                 {strCliente}, QStringLiteral("Clientes"));
    const Currency taxa = row ? dinheiro(row->at(0)) : Currency();
    // The surcharge is worked in double, as the stored prices were.
    const Currency preco = taxa > Currency() ? cur(dbl(curPreco) * (dbl(taxa) / 100 + 1)) : curPreco;
    return ArredondaValor(preco, parametrosGerais().gCasasDecimaisPreco, 1);
}

// VAT code equivalent to strTabIva for this customer and warehouse. An empty result means that no
// equivalence was found, not that the original code applies; the caller has to fall back by
// itself.
QString Ravo::ClientesTabIva_str(const QString &strCliente, const QString &strTabIva, const QString &strArmazem,
                                 ado::Connection &ConnLiga)
{
    using namespace ravo_vat_detail;
    ravo_reads::useCompanyWhenClosed(ConnLiga);
    // The answer for the last customer, code and warehouse, while their rows stay kept.
    thread_local GuardadoNaMarca<std::tuple<QString, QString, QString>, QString> guardado;
    // Taken after useCompanyWhenClosed, so that the mark belongs to the connection the rows are
    // read from.
    const ado::ReadCacheMark marca = ado::readCacheMark(ConnLiga);
    // The tie only refers to the arguments, so looking up the kept answer copies no strings.
    const auto chave = std::tie(strCliente, strTabIva, strArmazem);
    if (const QString *resultado = guardado.de(marca, chave))
        return *resultado;
    QString resultado;
    // A Null equivalence keeps the answer so far.
    const auto aplica = [&resultado](const std::optional<Row> &row) {
        if (row && !row->at(0).isNull() && !row->at(0).isEmpty())
            resultado = texto(row->at(0));
    };
    // The warehouse comes first because a later equivalence overwrites an earlier one. A blank
    // warehouse skips its read.
    if (!strArmazem.trimmed().isEmpty())
        aplica(linhaGuardada(ConnLiga,
                           QStringLiteral("Select TabIvaEquivalencia from ArmazensIVAS With (NoLock) "
                                          "where Armazem=? and TabIva=?"),
                           {strArmazem, strTabIva}, QStringLiteral("ArmazensIVAS")));
    // The customer's equivalence wins over the warehouse's.
    aplica(linhaGuardada(ConnLiga,
                       QStringLiteral("Select TabIvaEquivalente from ClientesTabIVA With (NoLock) "
                                      "where Cliente=? and TabIva=?"),
                       {strCliente, strTabIva}, QStringLiteral("ClientesTabIVA")));
    // An empty answer is kept as well, so a customer without equivalences isn't read again under
    // the same mark.
    guardado.guarda(marca, chave, resultado);
    return resultado;
}

} // namespace wd
