#include "rules/ravo/ravo.h"

#include "core/lookup/field_lookup.h"
#include "platform/forms/constants.h"
#include "platform/forms/prompt_service.h"
#include "rules/ravo/ravo_reads.h"

namespace wd {

bool Ravo::ControlaUnidades(ado::Connection &conn, const QString &strUnidade, Currency curQuantidade,
                            const QString &strProduto, QString &strCompraVenda, const QString &strAfectaStk,
                            bool blnMostraMSG)
{
    QString unidade = strUnidade;
    if (unidade.trimmed().isEmpty() && !strProduto.trimmed().isEmpty()) {
        // The side of the line: from the stock effect (entries are bought,
        // exits sold), else a sale; handed back in capitals.
        if (strCompraVenda.trimmed().isEmpty() && !strAfectaStk.trimmed().isEmpty()) {
            if (strAfectaStk.startsWith(QLatin1Char('E')))
                strCompraVenda = QStringLiteral("C");
            else if (strAfectaStk.startsWith(QLatin1Char('S')))
                strCompraVenda = QStringLiteral("V");
        }
        if (strCompraVenda.trimmed().isEmpty())
            strCompraVenda = QStringLiteral("V");
        strCompraVenda = strCompraVenda.toUpper();
        if (strCompraVenda == QLatin1String("C"))
            unidade = LeCampoTabela(QStringLiteral("Produtos"), QStringLiteral("UnidadeCompra"),
                                    QStringLiteral("Codigo"), strProduto, {}, conn);
        else if (strCompraVenda == QLatin1String("V"))
            unidade = LeCampoTabela(QStringLiteral("Produtos"), QStringLiteral("UnidadeVenda"),
                                    QStringLiteral("Codigo"), strProduto, {}, conn);
        else
            unidade.clear();
    }
    const QString apenasUnidade = LeCampoTabela(QStringLiteral("TabUnidades"), QStringLiteral("ApenasUnidade"),
                                                QStringLiteral("Codigo"), unidade, {}, conn);
    if (ravo_reads::numero(apenasUnidade) != 1)
        return true;
    if (curQuantidade.scaled() % Currency::Scale == 0)
        return true;
    if (blnMostraMSG)
        forms::msgBox(QStringLiteral("A T E N Ç Ã O !\rEsta Unidade apenas permite a movimentação de quantidades "
                                     "unitárias."),
                      forms::vbCritical);
    return false;
}

bool Ravo::ControlaUnidades(ado::Connection &conn, const QString &strUnidade, Currency curQuantidade,
                            const QString &strProduto)
{
    QString lado;
    return ControlaUnidades(conn, strUnidade, curQuantidade, strProduto, lado);
}

} // namespace wd
