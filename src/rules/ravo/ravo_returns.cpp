/*
 * Builds the key that ties a return to the sale it gives back, and uses it to stop more of a
 * product going back than was invoiced. GeraChaveDevolucao joins year, number and type without
 * separators, and VerControloDevolucao cuts them apart again by position, so both depend on the
 * same widths. An empty key means that there is nothing to control and lets the return through.
 * The sold and the already returned quantities both come from MovProduto, the second through its
 * ChaveDevolucao column.
 */
#include "rules/ravo/ravo.h"

#include "core/ediv/ediv.h"
#include "core/lookup/field_lookup.h"
#include "core/parameters/parametros_gerais.h"
#include "platform/forms/constants.h"
#include "platform/forms/mouse_pointer.h"
#include "platform/forms/prompt_service.h"
#include "rules/ravo/ravo_pricing_reads.h"
#include "rules/ravo/ravo_reads.h"

#include <array>

namespace wd {

namespace ravo_returns {

// The classes of the documents that return goods, and of those whose goods
// they return.
constexpr std::array<const char *, 4> kClassesDevolucao{"DA", "NC", "TD", "CC"};
constexpr std::array<const char *, 8> kClassesVenda{"FS", "FT", "FR", "ND", "VD", "TV", "AA", "FC"};

// The match is exact, case included, and an empty class is in neither list.
template <std::size_t N>
bool umaDe(const QString &classe, const std::array<const char *, N> &classes)
{
    for (const char *c : classes)
        if (classe == QLatin1String(c))
            return true;
    return false;
}

const QString kTituloControlo = QStringLiteral("CONTROLO DE QUANTIDADE A DEVOLVER");

// A select that gives no row counts as a quantity of 0.
Currency quantidade(const ado::Connection &conn, const QString &sql, const QStringList &chaves)
{
    const auto row = ravo_pricing::linha(conn, sql, chaves);
    return row ? ravo_pricing::dinheiro(row->value(0)) : Currency();
}

} // namespace ravo_returns

QString Ravo::GeraChaveDevolucao(ado::Connection &conn, const QString &strTipoDEV, const QString &strTipoFac,
                                 const QString &strNumeroFAC, const QString &strAnoFac)
{
    using namespace ravo_returns;
    // The lists above hold classes, so a document type's code has to be translated through
    // TabTipoMov before it is compared.
    const auto classe = [&conn](const QString &tipo) {
        return LeCampoTabela(QStringLiteral("TabTipoMov"), QStringLiteral("TipoMovClassifica"),
                             QStringLiteral("Codigo"), tipo, {}, conn);
    };
    if (!umaDe(classe(strTipoDEV), kClassesDevolucao))
        return {};
    QString chave;
    // Year 2024, number 00000123 and type FT give "202400000123FT".
    if (umaDe(classe(strTipoFac), kClassesVenda))
        chave = strAnoFac + strNumeroFAC + strTipoFac;
    // A sales type this company lacks is keyed all the same.
    if (chave.trimmed().isEmpty()
        && LeCampoTabela(QStringLiteral("TabTipoMov"), QStringLiteral("Codigo"), QStringLiteral("Codigo"), strTipoFac,
                         {}, conn)
               .trimmed()
               .isEmpty())
        chave = strAnoFac + strNumeroFAC + strTipoFac;
    // Still empty when the type exists in TabTipoMov but its class is not in kClassesVenda; such a
    // return is not controlled.
    return chave;
}

bool Ravo::VerControloDevolucao(ado::Connection &ConnSQL, bool blnMostraMSG, const QString &strCliente,
                                const QString &strProduto, Currency curQty_A_Devolver,
                                const QString &strChaveDevolucao)
{
    using namespace ravo_returns;
    Q_UNUSED(strCliente);
    if (strChaveDevolucao.trimmed().isEmpty())
        return true;
    // Year, number and type by position: the document key's 4 and 8 digits.
    const QString ano = strChaveDevolucao.mid(0, 4);
    const QString numero = strChaveDevolucao.mid(4, 8);
    // Everything from position 12 on, so the type may have any length: "202400000123FT" splits
    // into 2024, 00000123 and FT. The split holds only for a key built with a year of 4 characters
    // and a number of 8.
    const QString tipo = strChaveDevolucao.mid(12);
    // Sales of years before gAnoCalculo are not checked: with 2025 there, a 2024 key passes at
    // once and a 2025 key goes on.
    if (ravo_reads::numero(parametrosGerais().gAnoCalculo) > ravo_reads::numero(ano))
        return true;
    const Currency vendida =
        quantidade(ConnSQL,
                   QStringLiteral("Select MQty=IsNull(Sum(QuantNormal),0) from MovProduto With (NoLock) where Tipo=? "
                                  "and Numero=? and Ano=? and Codigo=?"),
                   {tipo, numero, ano, strProduto});
    // Kept as a lambda so that the product's description is looked up only when a message is
    // really shown.
    const auto documento = [&] {
        const QString descricao = LeCampoTabela(QStringLiteral("Produtos"), QStringLiteral("Descricao"),
                                                QStringLiteral("Codigo"), strProduto, {}, ConnSQL);
        return QStringLiteral("\r\nDocumento: ") + tipo + QLatin1Char(' ') + ano + QLatin1Char('/') + numero
               + QStringLiteral("\r\nProduto: ") + strProduto + QLatin1Char('-') + descricao;
    };
    if (vendida == Currency()) {
        if (blnMostraMSG) {
            forms::setMousePointer(forms::MousePointer::Default);
            forms::msgBox(QStringLiteral("Não pode devolver o produto que não foi facturado no documento indicado.")
                              + documento(),
                          forms::vbExclamation, kTituloControlo);
        }
        return false;
    }
    // Adds up the customer lines that carry this key, whichever document they are in. No document
    // is left out, so lines of the present return that are already stored count as well.
    const Currency devolvida =
        quantidade(ConnSQL,
                   QStringLiteral("Select MQty=IsNull(Sum(QuantNormal),0) from MovProduto With (NoLock) where "
                                  "Codigo=? and CliFor='C' and ChaveDevolucao=?"),
                   {strProduto, strChaveDevolucao});
    // With 10 sold and 7 already returned, 3 more pass (3 + 7 <= 10) and 4 are refused.
    if (curQty_A_Devolver + devolvida <= vendida)
        return true;
    if (blnMostraMSG) {
        forms::setMousePointer(forms::MousePointer::Default);
        forms::msgBox(QStringLiteral("Não pode devolver mais do que foi facturado.") + documento()
                          + QStringLiteral("\r\nQuant. já Devolvida: ")
                          + gEDiv().FDNum(devolvida, parametrosGerais().gCasasDecimaisQuant).trimmed(),
                      forms::vbExclamation, kTituloControlo);
    }
    return false;
}

} // namespace wd
