/*
 * Saves the additional details of one movement line, such as serial number and department, in
 * MovProdutoOutrosDados. With the Mervita module on, three of the values are first replaced from
 * the product's own record; if all six are then blank nothing is written. Otherwise the line's row
 * is found or inserted empty, and a single update fills it and stamps user and server time. Row
 * and update go through Conn, while the product record and the clock are read through
 * gConnEmpresa.
 */
#include "posting/mov_produto_outros_dados.h"

#include "core/session/modulo_mervita.h"
#include "core/session/session_state.h"
#include "posting/lanc_mov_produto_detalhe.h"
#include "rules/ravo/ravo.h"

namespace wd::posting {

void GravaMovProdutoOutrosDados(ado::Connection &Conn, const QString &strTipo, const QString &strNumero,
                                const QString &strAno, const QString &strIdentificaMP, const QString &strProduto,
                                QString &strDepartamento, QString &strPrograma, QString &strMeio,
                                const QString &strDaaDic, const QString &strSaftSerialNumber,
                                const QString &strSaftReason)
{
    using lancamento::linha;
    if (gModuloMervita()) {
        const auto krv = linha(gConnEmpresa(),
                               QStringLiteral("Select IsNull(KRV_Departamento,''), IsNull(KRV_Programa,''), "
                                              "IsNull(KRV_Meio,'') From ProdutosOutrosDados With (NoLock) Where Produto=?"),
                               {strProduto});
        if (!krv.isEmpty()) {
            // A product row found replaces all three texts, even with empty ones, and the caller
            // sees the change because they are passed by reference.
            strDepartamento = krv[0].toStringOrEmpty();
            strPrograma = krv[1].toStringOrEmpty();
            strMeio = krv[2].toStringOrEmpty();
        }
    }
    const struct {
        const char *coluna;
        const QString &valor;
    } dados[] = {{"Saft_SerialNumber", strSaftSerialNumber}, {"Saft_Reason", strSaftReason},
                 {"Departamento", strDepartamento},          {"Programa", strPrograma},
                 {"Meio", strMeio},                           {"DaaDic", strDaaDic}};
    QString todos;
    for (const auto &d : dados)
        todos += d.valor;
    if (todos.trimmed().isEmpty())
        return;

    // A blank year matches a row of any year (the column compared with itself).
    const bool comAno = !strAno.trimmed().isEmpty();
    // Same order as the marks in onde, so the year, when there is one, comes last.
    lancamento::Valores chave{strTipo, strNumero, strIdentificaMP};
    if (comAno)
        chave << strAno;
    const QString onde = QStringLiteral(" Where Tipo=? and Numero=? and IdentificaMP=? and ")
                         + (comAno ? QStringLiteral("Ano=?") : QStringLiteral("Ano=Ano"));
    const auto existente = linha(Conn, QStringLiteral("Select Top 1 NumRegisto From MovProdutoOutrosDados") + onde, chave);
    // Inserting only the key with empty texts lets the update below serve new and existing rows
    // alike.
    if (existente.isEmpty()) {
        lancamento::executa(Conn,
                            QStringLiteral("Insert Into MovProdutoOutrosDados (Tipo, Numero, Ano, IdentificaMP, "
                                           "Saft_SerialNumber, Saft_Reason, Departamento, Programa, Meio, DaaDic) "
                                           "Values (?,?,?,?,'','','','','','')"),
                            {strTipo, strNumero, strAno, strIdentificaMP});
    }
    const Variant id = existente.isEmpty() ? linha(Conn, QStringLiteral("Select SCOPE_IDENTITY()"), {}).value(0)
                                           : existente.front();
    const Variant numero = Variant::fromLong(id.toLong());
    QString sets;
    lancamento::Valores valores;
    for (const auto &d : dados) {
        // A blank value leaves its column out of the update, so a detail stored earlier is kept
        // and not erased.
        if (d.valor.trimmed().isEmpty())
            continue;
        sets += QString::fromLatin1(d.coluna) + QStringLiteral("=?,");
        valores << d.valor;
    }
    const Date agora = gRavo().Get_DataSysServer(gConnEmpresa());
    // Follows the marks after those in sets. With only Programa given, the statement reads
    // "Programa=?,Utilizador=?, DataSys=? Where NumRegisto=?": four marks and four values.
    valores << gUtilizador() << agora << numero;
    lancamento::executa(Conn,
                        QStringLiteral("Update MovProdutoOutrosDados Set ") + sets
                            + QStringLiteral("Utilizador=?, DataSys=? Where NumRegisto=?"),
                        valores);
}

} // namespace wd::posting
