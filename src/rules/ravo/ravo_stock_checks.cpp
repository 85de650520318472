#include "rules/ravo/ravo.h"
#include "rules/ravo/ravo_reads.h"

#include "core/ediv/ediv.h"
#include "core/lookup/field_lookup.h"
#include "core/session/session_state.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/constants.h"
#include "platform/forms/prompt_service.h"
#include "ui/controls/inteiro.h"
#include "ui/dialogs/msg_box.h"

namespace wd {

bool Ravo::CtrlExistenciaProduto(const ado::Connection &conn, const QString &strProduto, const QString &strArmazem)
{
    using ravo_reads::firstRow;
    using ravo_reads::flagOn;
    const ado::Connection &c = ravo_reads::openOrCompany(conn);
    const QList<Variant> produto = firstRow(
        QStringLiteral("select codigo,ctrlexistencia,servico,portes,Lote from produtos With (NoLock) where codigo=")
            + db::sqlQuote(strProduto),
        c);
    if (produto.isEmpty())
        return false;
    if (flagOn(produto[4]))
        return true;
    ado::Connection armazens = c;
    if (ravo_reads::numero(LeCampoTabela(QStringLiteral("Armazens"), QStringLiteral("IgnoraCtrlExistencia"),
                                         QStringLiteral("Codigo"), strArmazem, QString(), armazens))
        == 1.0)
        return false;
    const QList<Variant> param = firstRow(
        QStringLiteral("Select proddiversos,proddiversos2,ControlaQuant,controlaQuant_Diversos,"
                       "controlaQuant_Servicos,controlaQuant_Portes from ParamGeral With (NoLock)"),
        c);
    if (param.isEmpty())
        return false;
    if (flagOn(produto[1]))
        return true;
    if (!flagOn(param[2]))
        return false;
    // An ordinary product is controlled; one of the three kinds only when the
    // switch of one of its kinds is on.
    bool controlado = true;
    const QString codigo = produto[0].toStringOrEmpty();
    if (codigo == param[0].toStringOrEmpty() || codigo == param[1].toStringOrEmpty()) {
        if (flagOn(param[3]))
            return true;
        controlado = false;
    }
    if (flagOn(produto[2])) {
        if (flagOn(param[4]))
            return true;
        controlado = false;
    }
    if (flagOn(produto[3])) {
        if (flagOn(param[5]))
            return true;
        controlado = false;
    }
    return controlado;
}

bool Ravo::VerLoteBloqueado(const ado::Connection &conn, const QString &strProduto, const QString &strLote,
                            bool blnMostraMSG)
{
    QString contador;
    const long bloqueados = ContaRegistos_lng(QStringLiteral("TabLotes"), contador,
                                              QStringLiteral(" and Produto=") + db::sqlQuote(strProduto)
                                                  + QStringLiteral(" and Codigo=") + db::sqlQuote(strLote)
                                                  + QStringLiteral(" and IsNull(Bloqueado,0)=1"),
                                              &conn);
    if (bloqueados <= 0)
        return false;
    if (blnMostraMSG) {
        ado::Connection c = conn;
        const QString descricao = LeCampoTabela(QStringLiteral("Produtos"), QStringLiteral("Descricao"),
                                                QStringLiteral("Codigo"), strProduto, QString(), c);
        forms::msgBox(QStringLiteral("O lote ") + strLote + QStringLiteral(" está bloqueado.\r\nNão pode movimentar."),
                      forms::vbCritical + forms::vbOKOnly,
                      QStringLiteral("Produto: ") + strProduto + QStringLiteral(" - ") + descricao);
    }
    return true;
}

bool Ravo::Lote_AvisoValidade(const Variant &strLote, const Variant &intMesesControlo, const QString &strPDataActual,
                              const QString &strPDataValidade)
{
    const double meses = intMesesControlo.toDouble();
    if (meses <= 0 || strLote.toStringOrEmpty().trimmed().isEmpty())
        return true;
    if (strPDataActual.trimmed().isEmpty() || strPDataValidade.trimmed().isEmpty())
        return true;
    if (!(strPDataValidade > strPDataActual))
        return true;
    // Calendar months between the two dates ("dd-mm-yyyy" once shown).
    const QString actual = gEDiv().GData(strPDataActual);
    const QString validade = gEDiv().GData(strPDataValidade);
    const int diferenca = (validade.mid(6, 4).toInt() - actual.mid(6, 4).toInt()) * 12 + validade.mid(3, 2).toInt()
                          - actual.mid(3, 2).toInt();
    if (diferenca > meses)
        return true;
    const int resposta = frmMsgBox::Mensagem_int(
        QStringLiteral("A data de validade do lote [") + strLote.toStringOrEmpty() + QStringLiteral("] expira dentro de ")
            + Variant(meses).toString() + QStringLiteral(" meses!"),
        2, QStringLiteral("&Continuar"), QStringLiteral("&Voltar"), false,
        QStringLiteral("Controlo da validade de lotes"));
    return resposta == 1;
}

bool Ravo::MovimentaProdutoCliente(const ado::Connection &connActiva, const QString &strCliente,
                                   const QString &strProduto, bool blnMostraMSG)
{
    bool movimenta = true;
    try {
        const QList<QList<Variant>> linhas = ravo_reads::allRows(
            QStringLiteral("Select Distinct Produto,Grupo,Familia,SubFamilia from ProdutosCliente with (NoLock) "
                           "Where Cliente=")
                + db::sqlQuote(strCliente) + QStringLiteral(" and (Produto=") + db::sqlQuote(strProduto)
                + QStringLiteral(" or Produto='') order by Produto,Grupo,Familia,SubFamilia"),
            connActiva);
        QString classes;
        for (const QList<Variant> &l : linhas) {
            if (l[0].toStringOrEmpty() == strProduto) {
                movimenta = false;
                classes.clear();
                break;
            }
            QString q = QStringLiteral("Select Codigo from produtos with (NoLock) where Codigo=")
                        + db::sqlQuote(strProduto) + u' ';
            const auto acrescenta = [&q](const char *coluna, const Variant &valor) {
                if (!valor.toStringOrEmpty().trimmed().isEmpty())
                    q += QStringLiteral(" and ") + QLatin1String(coluna) + u'=' + db::sqlQuote(valor.toStringOrEmpty());
            };
            acrescenta("grupo", l[1]);
            acrescenta("Familia", l[2]);
            acrescenta("Subfamilia", l[3]);
            classes += classes.isEmpty() ? q : QStringLiteral("\r UNION \r") + q;
        }
        if (!classes.trimmed().isEmpty() && !ravo_reads::firstRow(classes, connActiva).isEmpty())
            movimenta = false;
    } catch (...) {
        movimenta = false;
    }
    if (!movimenta && blnMostraMSG)
        forms::msgBox(QStringLiteral("Não pode movimentar este produto para este cliente."),
                      forms::vbInformation + forms::vbOKOnly, QStringLiteral("Controlo de produtos por cliente"));
    return movimenta;
}

Variant Ravo::ControlaMaximo(ui::Inteiro &eintCampo)
{
    if (eintCampo.valor() > Currency::fromInt(eintCampo.Maximo()))
        eintCampo.setValor(Currency::fromInt(eintCampo.Maximo()));
    return {};
}

} // namespace wd
