// The company's transaction types in a list, and a partner's product code
// turned into the company's own.

#include "exchange/quelt_com_net.h"

#include "core/errors/error_reporter.h"
#include "core/session/session_state.h"
#include "core/text/vb_text.h"
#include "exchange/reads/leitura.h"

#include <QComboBox>
#include <QDebug>

namespace wd::exchange {

void QueltComNet::Tipos_Transaccoes_str(QComboBox &cmbComboBoxx, const QString &strWhere_Completo,
                                        const QString &strCampoDescticao)
{
    cmbComboBoxx.clear();
    try {
        // The description's column must be one of the table's.
        ado::Recordset rs;
        rs.Open(QStringLiteral("Select * from QueltComNet_TiposTransaccoes  ") + strWhere_Completo
                    + QStringLiteral(" order by Codigo"),
                gConnEmpresa(), ado::adOpenForwardOnly, ado::adLockReadOnly);
        int coluna = -1;
        for (int i = 0; i < rs.Fields().Count(); ++i)
            if (rs(i).Name().compare(strCampoDescticao, Qt::CaseInsensitive) == 0)
                coluna = i;
        // No such column: no entries, as each one failed when the column was read.
        for (; coluna >= 0 && !rs.Eof(); rs.MoveNext()) {
            // A Null description ends the entry at the dash.
            cmbComboBoxx.addItem(rs(QStringLiteral("Codigo")).Value().toStringOrEmpty() + QStringLiteral(" - ")
                                 + rs(coluna).Value().toStringOrEmpty());
        }
        rs.Close();
    } catch (const std::exception &e) {
        qDebug() << "Tipos_Transaccoes_str:" << e.what();
    }
}

QString QueltComNet::ProdutoFicheiro_to_ProdutoGestao_str(const QString &strCodigoCliente,
                                                          const QString &strProdutoFicheiro)
{
    QString resultado;
    try {
        ado::Recordset rs = leitura(gConnEmpresa(),
                                    QStringLiteral("Select Produto from QueltComNetProdutosEquivalencias With (NoLock) "
                                                   "where Cliente=? and ProdutoFicheiro=? and Produto<>'' order by "
                                                   "NumRegisto"),
                                    {strCodigoCliente, strProdutoFicheiro});
        if (!rs.Eof())
            resultado = rs(0).Value().toStringOrEmpty();
        rs.Close();
        // Else the partner may have used one of the company's own registered products.
        if (text::isBlank(resultado)) {
            rs = leitura(gConnEmpresa(),
                         QStringLiteral("Select Produto from QueltComNetProdutosEquivalencias With (NoLock) where "
                                        "Produto=? order by NumRegisto"),
                         {strProdutoFicheiro});
            if (!rs.Eof())
                resultado = rs(0).Value().toStringOrEmpty();
            rs.Close();
        }
    } catch (const std::exception &e) {
        Erros(e, QStringLiteral("Passagem do Código do Ficheiro para Código da Gestão"),
              QStringLiteral("Código do Ficheiro"));
    }
    return resultado;
}

} // namespace wd::exchange
