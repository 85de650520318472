// The company's entry in the partner registry, an inbox row's state, the
// export exclusions and the equivalence of a new product with itself.

#include "exchange/quelt_com_net.h"

#include "core/schema/schema_helpers.h"
#include "core/session/session_state.h"
#include "core/text/vb_text.h"
#include "exchange/posting/ligacao_troca.h"
#include "exchange/reads/leitura.h"

#include <QDebug>

namespace wd::exchange {

void QueltComNet::Actualiza_ClienteQEM_DB()
{
    try {
        const ado::Recordset config = leitura(
            gConnEmpresa(), QStringLiteral("Select Codigo,Contribuinte from QueltComNet_Config With (NoLock) order by "
                                           "NumRegisto"),
            {});
        if (config.Eof())
            return;
        // A Null own code or taxpayer number ends it, as their reading fails.
        const QString codigo = config(0).Value().toString();
        const QString contribuinte = config(1).Value().toString();
        if (text::isBlank(codigo))
            return;
        LigacaoTroca troca(true);
        if (!troca.aberta() || !ExisteTabela(troca.conn(), QStringLiteral("ClientesQEM")))
            return;
        // Search and add under the table's lock: two workstations end with one row.
        TransaccaoEmpresa transaccao(troca.conn());
        const ado::Recordset existe =
            leitura(troca.conn(),
                    QStringLiteral("Select Codigo from ClientesQEM With (UpdLock, HoldLock) where Codigo=?"), {codigo});
        if (existe.Eof())
            executa(troca.conn(), QStringLiteral("Insert into ClientesQEM (Codigo,Contribuinte) values (?,?)"),
                    {codigo, contribuinte});
        else
            executa(troca.conn(), QStringLiteral("Update ClientesQEM set Contribuinte=? where Codigo=?"),
                    {contribuinte, codigo});
        transaccao.commit();
    } catch (const std::exception &e) {
        qDebug() << "Actualiza_ClienteQEM_DB:" << e.what();
    }
}

QString QueltComNet::VerSituacao_Ficheiro_str(qint32 lngNumRegisto)
{
    LigacaoTroca troca(true);
    if (!troca.aberta())
        return {};
    const ado::Recordset rs =
        leitura(troca.conn(), QStringLiteral("Select Processada from FicheirosRecebe where numregisto=?"),
                {QString::number(lngNumRegisto)});
    // A Null state is no answer: the caller meets its error.
    return rs.Eof() ? QString() : rs(0).Value().toString();
}

bool QueltComNet::VerCliente_Tipo_bln(const QString &strCliente, const QString &strTipoMov)
{
    try {
        const ado::Recordset rs = leitura(gConnEmpresa(),
                                          QStringLiteral("Select NumRegisto from QueltComNet_ConfigClienteTipos where "
                                                         "Cliente=? and TipoMov=?"),
                                          {strCliente, strTipoMov});
        return rs.Eof();
    } catch (const std::exception &e) {
        // A check that cannot be made keeps the document from being exported.
        qDebug() << "VerCliente_Tipo_bln:" << e.what();
        return false;
    }
}

void QueltComNet::CriaProdutoEquivalencia(const QString &strProduto)
{
    try {
        const ado::Recordset config =
            leitura(gConnEmpresa(),
                    QStringLiteral("Select CriaEquivalenciaNovosProdutos from QueltComNet_Config order by NumRegisto"),
                    {});
        // No settings, a setting other than 1 or one that cannot be read: no row.
        if (config.Eof() || config(0).Value().isNull() || config(0).Value().toLong() != 1)
            return;
        // The search and the addition under the write lock, in the caller's
        // transaction when one is open (a product being saved), else in one of its own.
        std::optional<TransaccaoEmpresa> transaccao;
        if (!gConnEmpresa().inTransaction())
            transaccao.emplace(gConnEmpresa());
        const ado::Recordset existe = leitura(gConnEmpresa(),
                                              QStringLiteral("Select NumRegisto from QueltComNetProdutosEquivalencias "
                                                             "With (UpdLock, HoldLock) where Produto=?"),
                                              {strProduto});
        if (existe.Eof())
            executa(gConnEmpresa(),
                    QStringLiteral("Insert into QueltComNetProdutosEquivalencias (Produto,ProdutoFicheiro,Cliente) "
                                   "values (?,?,'')"),
                    {strProduto, strProduto});
        if (transaccao)
            transaccao->commit();
    } catch (const std::exception &e) {
        qDebug() << "CriaProdutoEquivalencia:" << e.what();
    }
}

} // namespace wd::exchange
