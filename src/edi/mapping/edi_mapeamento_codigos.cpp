/*
 * Translates codes between the partners' EDI world and the company's own, and document types into
 * the names used in XML. The first letter of an argument chooses customers, suppliers or products,
 * and each lookup ends in a select whose first value is the answer; empty text means that nothing
 * was found. Customers have two further ways of being recognised when their main EAN fails. The
 * translations by EAN and Produto_to_ProdutoGestao_str report errors and return what they have,
 * while Equivalencias_Produtos_str and TipoDocumento_XML_V2 let them reach the caller.
 */
#include "edi/edi_facturacao_electronica.h"

#include "core/errors/error_reporter.h"
#include "core/lookup/field_lookup.h"
#include "core/session/session_state.h"
#include "edi/common/edi_consultas.h"
#include "platform/db/ado/recordset.h"
#include "rules/ravo/ravo.h"

namespace wd::edi {

namespace {

// The returned column of the first row found; empty without one. A Null
// there is an error (CStr of Null).
QString primeiroTexto(const QString &sql, const QList<Variant> &valores)
{
    const Variant valor = primeiroValor(gConnEmpresa(), sql, valores);
    return valor.isEmpty() ? QString() : valor.toString();
}

// Only the first letter counts, in either case, so "PRO" and "p" both mean products. An empty text
// gives a null character, which the switches send to their default.
QChar tipoEntidade(const QString &str_Cli_For_Pro)
{
    return str_Cli_For_Pro.isEmpty() ? QChar() : str_Cli_For_Pro.at(0).toUpper();
}

// The customer whose further EANs hold this one as a whole entry (each
// entry ended by ";", blanks around it not counted).
QString clientePorOutrosEan(const QString &ean)
{
    // The like only narrows the rows: searching 123 also brings a row with "99123;", so the
    // entries are compared one by one below.
    ado::Recordset rs = consulta(gConnEmpresa(),
                                 QStringLiteral("Select Cliente, Cliente_EAN_Outros from EDI_Clientes With (NoLock) "
                                                "where Cliente_EAN_Outros like ?"),
                                 {u'%' + Ravo::PadraoComecaPor(ean) + QStringLiteral(";%")});
    while (!rs.Eof()) {
        // "111;222;" splits into "111", "222" and an empty piece, which removeLast drops; in
        // "111;222" the 222 is dropped as unfinished. Even an empty text splits into one piece, so
        // there is always a last one to remove.
        QStringList entradas = rs(QStringLiteral("Cliente_EAN_Outros")).Value().toStringOrEmpty().split(u';');
        entradas.removeLast(); // what follows the last ";" is no entry
        for (const QString &entrada : std::as_const(entradas)) {
            if (entrada.trimmed() == ean) {
                // The code is read before the Close, while the recordset still stands on its row.
                const QString cliente = rs(QStringLiteral("Cliente")).Value().toString();
                rs.Close();
                return cliente;
            }
        }
        rs.MoveNext();
    }
    rs.Close();
    return {};
}

// The customers known by a code at a column of the received line: the first
// whose slice of 20 characters is a customer's EAN.
QString clientePorCoordenada(const QString &strConteudo)
{
    // All columns are collected and the recordset closed before the lookups begin, so no result is
    // left open on the connection while others are read.
    ado::Recordset rs = consulta(gConnEmpresa(),
                                 QStringLiteral("Select CoordenadaIDCliente from EDI_Clientes With (NoLock) "
                                                "where CoordenadaIDCliente>0"),
                                 {});
    QList<qint32> coordenadas;
    while (!rs.Eof()) {
        coordenadas.append(rs(0).Value().toLong());
        rs.MoveNext();
    }
    rs.Close();
    for (const qint32 coluna : std::as_const(coordenadas)) {
        // Columns count from 1 and mid from 0: column 81 takes characters 81 to 100. The select
        // admits only values above 0, so the start is never negative. A line that ends earlier
        // gives an empty slice, which is passed over.
        const QString ean = strConteudo.mid(coluna - 1, 20).trimmed();
        if (ean.isEmpty())
            continue;
        const QString cliente =
            primeiroTexto(QStringLiteral("Select Cliente from EDI_Clientes With (NoLock) where Cliente_EAN=?"), {ean});
        if (!cliente.trimmed().isEmpty())
            return cliente;
    }
    return {};
}

} // namespace

// From EAN to internal code. Suppliers and products have one lookup each; customers are tried by
// main EAN, then by their further EANs, then by position in the received line. An unknown entity
// letter gives empty text without an error.
QString EDI_FacturacaoElectronica::CodigoEAN_to_CodigoGestao_str(const QString &str_Cli_For_Pro,
                                                                 const QString &strCodigoEAN,
                                                                 const QString &strConteudo)
{
    QString resultado;
    try {
        const QString ean = strCodigoEAN.trimmed();
        switch (tipoEntidade(str_Cli_For_Pro).unicode()) {
        case u'C':
            if (!ean.isEmpty()) {
                resultado = primeiroTexto(
                    QStringLiteral("Select Cliente from EDI_Clientes With (NoLock) where Cliente_EAN=?"), {ean});
                if (resultado.trimmed().isEmpty())
                    resultado = clientePorOutrosEan(ean);
            }
            // This step runs even when no EAN was given, as it takes the code from strConteudo
            // itself. A caller that passes an empty strConteudo switches it off, since every slice
            // is then empty.
            if (resultado.trimmed().isEmpty())
                resultado = clientePorCoordenada(strConteudo);
            break;
        case u'F':
            if (!ean.isEmpty())
                resultado = primeiroTexto(
                    QStringLiteral("Select Fornece from EDI_Fornece With (NoLock) where Fornece_EAN=?"), {ean});
            break;
        case u'P':
            if (!ean.isEmpty())
                // Read for each line of a received file: the first row only.
                resultado = primeiroTexto(
                    QStringLiteral("Select Top 1 Produto from EDI_Produtos With (NoLock) where Produto_EAN=?"), {ean});
            break;
        default:
            break;
        }
    } catch (const std::exception &e) {
        Erros(e, QStringLiteral("Passagem do Código EAN para Código Interno"),
              QStringLiteral("Código EAN para Código Gestão"));
    }
    return resultado;
}

// From internal code to EAN. For customers only the main Cliente_EAN is given, not the further
// ones. A row whose EAN is Null raises an error in primeiroTexto, which is reported here and ends
// as empty text.
QString EDI_FacturacaoElectronica::CodigoGestao_to_CodigoEAN_str(const QString &str_Cli_For_Pro,
                                                                 const QString &strCodigoGestao)
{
    QString resultado;
    try {
        const QString codigo = strCodigoGestao.trimmed();
        switch (tipoEntidade(str_Cli_For_Pro).unicode()) {
        case u'C':
            resultado = primeiroTexto(
                QStringLiteral("Select Cliente_EAN from EDI_Clientes With (NoLock) where Cliente=?"), {codigo});
            break;
        case u'F':
            resultado = primeiroTexto(
                QStringLiteral("Select Fornece_EAN from EDI_Fornece With (NoLock) where Fornece=?"), {codigo});
            break;
        case u'P':
            resultado = primeiroTexto(
                QStringLiteral("Select Produto_EAN from EDI_Produtos With (NoLock) where Produto=?"), {codigo});
            break;
        default:
            break;
        }
    } catch (const std::exception &e) {
        Erros(e, QStringLiteral("Passagem do Código Interno para Código EAN"),
              QStringLiteral("Código Gestaõ para Código EAN"));
    }
    return resultado;
}

// Here the partner's code is trimmed and strCliFor must equal the stored CliFor as a whole, unlike
// in Equivalencias_Produtos_str.
QString EDI_FacturacaoElectronica::Produto_to_ProdutoGestao_str(const QString &strCliFor, const QString &strTerceiro,
                                                                const QString &strProdutoExterno)
{
    QString resultado;
    try {
        resultado = primeiroTexto(QStringLiteral("Select Produto from EDI_ProdutosCliFor With (NoLock) where "
                                                 "ProdutoEquivalente=? and CliFor=? and Terceiro=?"),
                                  {strProdutoExterno.trimmed(), strCliFor, strTerceiro});
    } catch (const std::exception &e) {
        Erros(e, QStringLiteral("Passagem do Código do Parceiro para Código Interno"),
              QStringLiteral("Código do Parceiro para Código Gestão"));
    }
    return resultado;
}

// Takes only the first letter of strCliFor and the product code exactly as given, so callers trim
// it themselves. There is no catch: a failed read reaches the caller.
QString EDI_FacturacaoElectronica::Equivalencias_Produtos_str(const QString &strCliFor, const QString &strTerceiro,
                                                              const QString &strCodigoProduto_EDI)
{
    return primeiroTexto(QStringLiteral("Select Top 1 Produto from EDI_ProdutosCliFor With (NoLock) where CliFor=? and "
                                        "Terceiro=? and ProdutoEquivalente=?"),
                         {strCliFor.left(1), strTerceiro, strCodigoProduto_EDI});
}

// The type's CodigoEDI is read over the connection given, not the company's. Only its first three
// characters decide: " 380-X" is trimmed and cut to "380" and gives "invoice".
QString EDI_FacturacaoElectronica::TipoDocumento_XML_V2(ado::Connection &conn, const QString &strTipo)
{
    const QString codigo =
        LeCampoTabela(QStringLiteral("TabTipoMov"), QStringLiteral("CodigoEDI"), QStringLiteral("Codigo"), strTipo,
                      QString(), conn)
            .trimmed()
            .left(3)
            .trimmed();
    if (codigo == QLatin1String("380"))
        return QStringLiteral("invoice");
    if (codigo == QLatin1String("381"))
        return QStringLiteral("creditNote");
    if (codigo == QLatin1String("382") || codigo == QLatin1String("383"))
        return QStringLiteral("debitNote");
    // Any other code, an empty one included, ends here as a text and not as an error, so callers
    // have to compare with it.
    return QStringLiteral("DESCONHECIDO");
}

} // namespace wd::edi
