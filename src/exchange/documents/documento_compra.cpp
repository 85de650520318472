// Transaction 0004: a purchase document's header, totals and four VAT groups
// to the supplier's company; it carries no lines.

#include "exchange/documents/partes_documento.h"
#include "exchange/quelt_com_net.h"

#include "core/session/session_state.h"

namespace wd::exchange {

// Finds the movement by tipo, numero and ano. When there is no such row it returns an empty string
// before receptor is touched, so a caller's receptor changes only for a document that exists.
QString QueltComNet::Gera_Transaccao_0004_str(QString &emissor, QString &receptor, QString &tipo, QString &numero,
                                              QString &ano)
{
    static const QString sql =
        QStringLiteral("Select ") + kColunasCabecalho
        + QStringLiteral(",Valor1,Valor2,Valor3,Valor4,Desconto1,Desconto2,Desconto3,Desconto4,TabIva1,TabIva2,"
                         "TabIva3,TabIva4,TaxIva1,TaxIva2,TaxIva3,TaxIva4,ValIva1,ValIva2,ValIva3,ValIva4 "
                         "from MovFornece With (NoLock) where Tipo=? and Numero=? and Ano=?");
    const ado::Recordset documento = leitura(gConnEmpresa(), sql, {tipo, numero, ano});
    if (documento.Eof())
        return {};
    const Registo doc(documento, QStringLiteral("MovFornece"));
    const Valor fornecedor = doc[QStringLiteral("Codigo")];
    receptor = receptorDaEntidade(QStringLiteral("Fornece"), fornecedor);

    EscritaMensagem m(*this);
    // The third member of the form marks a purchase. cabecalhoMovimento then writes a zero and
    // blanks where a sale has Entregou, Matricula, Caixa and Expedicao, columns this select does
    // not read.
    cabecalhoMovimento(m, emissor, receptor, origemReceptor(QStringLiteral("Fornece"), fornecedor.valor.toString()),
                       numero, doc, tipo, {QStringLiteral("0004"), QStringLiteral("F"), true});
    m.quebraLinha();
    linhaTotais(m, doc);
    // linhaTotais ends without a line break, so the groups continue on the totals line. Group 2
    // reads Valor2, Desconto2, TabIva2, TaxIva2 and ValIva2. Each group takes 13+13+2+6+13 = 47
    // positions, 188 for the four.
    for (int g = 1; g <= 4; ++g) {
        const QString n = QString::number(g);
        m.campo(doc[QStringLiteral("Valor") + n], 13, "D")
            .campo(doc[QStringLiteral("Desconto") + n], 13, "D")
            .campo(doc[QStringLiteral("TabIva") + n], 2, "E")
            .campo(doc[QStringLiteral("TaxIva") + n], 6, "D")
            .campo(doc[QStringLiteral("ValIva") + n], 13, "D");
    }
    return m.tira();
}

} // namespace wd::exchange
