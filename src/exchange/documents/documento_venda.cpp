// Transaction 0002: a sales document with its lines to the customer's company.

#include "exchange/documents/partes_documento.h"
#include "exchange/quelt_com_net.h"

#include "core/session/session_state.h"

namespace wd::exchange {

namespace documento_venda_cpp {
namespace {

// Adds to the common columns the four that cabecalhoMovimento reads only for a sale. Dropping one
// of them here would leave the header asking for a column that was not selected.
const QString &selectDocumento()
{
    // Being local, the static is built on the first call. kColunasCabecalho is defined in another
    // source file, and C++ does not fix the order in which globals of different files are
    // initialised.
    static const QString sql = QStringLiteral("Select ") + kColunasCabecalho
                               + QStringLiteral(",Entregou,Matricula,Caixa,Expedicao from MovCliente With (NoLock) "
                                                "where Tipo=? and Numero=? and Ano=?");
    return sql;
}

// The order by NumRegisto fixes the order in which the lines are written to the message.
const QString &selectLinhas()
{
    static const QString sql = QStringLiteral("Select ") + kColunasLinhaMovProduto
                               + QStringLiteral(" from MovProduto With (NoLock) where Tipo=? and Numero=? and Ano=? "
                                                "order by NumRegisto");
    return sql;
}

} // namespace
} // namespace documento_venda_cpp

QString QueltComNet::Gera_Transaccao_0002_str(QString &emissor, QString &receptor, QString &tipo, QString &numero,
                                              QString &ano)
{
    using namespace documento_venda_cpp;
    const ado::Recordset documento = leitura(gConnEmpresa(), selectDocumento(), {tipo, numero, ano});
    if (documento.Eof())
        return {};
    const Registo doc(documento, QStringLiteral("MovCliente"));
    const Valor cliente = doc[QStringLiteral("Codigo")];
    // Looked up before the header is written, because cabecalhoMovimento puts receptor in its
    // second field.
    receptor = receptorDaEntidade(QStringLiteral("Clientes"), cliente);

    EscritaMensagem m(*this);
    cabecalhoMovimento(m, emissor, receptor, origemReceptor(QStringLiteral("Clientes"), cliente.valor.toString()),
                       numero, doc, tipo, {QStringLiteral("0002"), QStringLiteral("C")});
    // No signature and no key version in this message; the certification note only.
    m.brancos(300 + 10).campo(doc[QStringLiteral("NotaCertificacao")], 100, "E").brancos(54).quebraLinha();

    const ado::Recordset linhas = leitura(gConnEmpresa(), selectLinhas(), {tipo, numero, ano});
    for (ado::Recordset rs = linhas; !rs.Eof(); rs.MoveNext()) {
        LinhaDocumento linha;
        PreencheLinha p(linha);
        preencheLinhaMovProduto(p, Registo(rs, QStringLiteral("MovProduto")));
        // This message does not look up the line's other taxes, and preencheLinhaMovProduto does
        // not set them, so they are sent as zero. Transaction 5001 computes the same three fields.
        p.zero(&LinhaDocumento::ImpostosComIva);
        p.zero(&LinhaDocumento::IvaImpostos);
        p.zero(&LinhaDocumento::ImpostosSemIva);
        linha.LinhaFormatada = FormataLinhaDocumento_str(linha);
        m.literal(linha.LinhaFormatada).quebraLinha();
    }
    linhaTotais(m, doc);
    return m.tira();
}

} // namespace wd::exchange
