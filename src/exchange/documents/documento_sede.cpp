// Transactions 5001 and 5002: a sales document to the head office, with its
// lines and their other taxes (5001) or its header and totals only (5002).

#include "exchange/documents/partes_documento.h"
#include "exchange/quelt_com_net.h"

#include "core/session/session_state.h"
#include "pricing/impostos.h"

namespace wd::exchange {

namespace documento_sede_cpp {
namespace {

using L = LinhaDocumento;

// A key of the tax lookups: a Null one refuses the message.
QString chave(const Valor &v)
{
    // Only Null is refused here; an empty text passes and becomes the key as it is.
    if (v.valor.isNull())
        recusaNulo(v.origem);
    return v.valor.toString();
}

// The line's other taxes: those with a VAT code, their VAT, those without.
void impostosDaLinha(PreencheLinha &p, const Registo &l, const QString &cliente, const QString &tipo,
                     const QString &numero, const QString &ano)
{
    // Both line keys are taken before the first lookup, so a Null product or Identifica stops the
    // message before pricing is asked for anything.
    const QString produto = chave(l[QStringLiteral("Codigo")]);
    const QString identifica = chave(l[QStringLiteral("Identifica")]);
    const QString c = QStringLiteral("C");
    pricing::Impostos &impostos = pricing::gImpostos();
    // The three amounts are computed and have no column of their own, so all of them carry the
    // origin of Identifica, the line key they were looked up by.
    const Origem origem = l.origem(QStringLiteral("Identifica"));
    // The last argument picks the set of taxes: true here for those with VAT, false in the third
    // call for those without. Each amount is given four decimals, like the other values of the
    // line.
    p.numero(&L::ImpostosComIva,
             impostos.Get_Imposto_ImpostosMovProduto(produto, identifica, c, cliente, tipo, numero, ano, true), 4,
             origem);
    p.numero(&L::IvaImpostos,
             impostos.Get_IVA_ImpostosMovProduto(produto, identifica, c, cliente, tipo, numero, ano), 4, origem);
    p.numero(&L::ImpostosSemIva,
             impostos.Get_Imposto_ImpostosMovProduto(produto, identifica, c, cliente, tipo, numero, ano, false), 4,
             origem);
}

} // namespace
} // namespace documento_sede_cpp

// Shares its whole body with 5002; only the code and the flag for the lines differ.
QString QueltComNet::Transaccao_5001_str(QString &emissor, QString &receptor, QString &tipo, QString &numero,
                                         QString &ano)
{
    return documentoParaSede(QStringLiteral("5001"), true, emissor, receptor, tipo, numero, ano);
}

QString QueltComNet::Transaccao_5002_str(QString &emissor, QString &receptor, QString &tipo, QString &numero,
                                         QString &ano)
{
    return documentoParaSede(QStringLiteral("5002"), false, emissor, receptor, tipo, numero, ano);
}

// Builds both messages: header, certification fields, optional lines, totals. If the document is
// not found the result is empty and receptor keeps the caller's value.
QString QueltComNet::documentoParaSede(const QString &codigo, bool comLinhas, QString &emissor, QString &receptor,
                                       QString &tipo, QString &numero, QString &ano)
{
    using namespace documento_sede_cpp;
    // Entregou, Matricula, Caixa and Expedicao are what cabecalhoMovimento reads for a sale beyond
    // the common columns. Numero and Ano are added for the tax keys below; Tipo is already in the
    // common list.
    static const QString sqlDocumento =
        QStringLiteral("Select ") + kColunasCabecalho
        + QStringLiteral(",Entregou,Matricula,Caixa,Expedicao,Numero,Ano from MovCliente With (NoLock) where "
                         "Tipo=? and Numero=? and Ano=?");
    const ado::Recordset documento = leitura(gConnEmpresa(), sqlDocumento, {tipo, numero, ano});
    if (documento.Eof())
        return {};
    const Registo doc(documento, QStringLiteral("MovCliente"));
    // The receiver is the head office code in the configuration, not the ID_QueltComNet of the
    // document's customer. It must be set before the header, which writes it as its second field.
    const Valor sede = leCampo(QStringLiteral("QueltComNet_Config"), QStringLiteral("CodigoSede"), {}, {});
    receptor = textoVerificado(sede);

    EscritaMensagem m(*this);
    // The header helper leaves the line open, so the four certification fields that follow,
    // 300+10+100+54 positions, belong to the same line.
    cabecalhoMovimento(m, emissor, receptor, sede.origem, numero, doc, tipo, {codigo, QStringLiteral("C")});
    m.campo(doc[QStringLiteral("Hash")], 300, "E")
        .campo(doc[QStringLiteral("HashControl")], 10, "D")
        .campo(doc[QStringLiteral("NotaCertificacao")], 100, "E")
        .campo(doc[QStringLiteral("DataSys")], 54, "E")
        .quebraLinha();

    // The keys are checked only when lines are wanted: a Null Codigo, Tipo, Numero or Ano is
    // refused at this point for 5001, while 5002 does not pass through these checks.
    if (comLinhas) {
        // The taxes are those of the document's own key, read from its row.
        const QString cliente = chave(doc[QStringLiteral("Codigo")]);
        const QString docTipo = chave(doc[QStringLiteral("Tipo")]);
        const QString docNumero = chave(doc[QStringLiteral("Numero")]);
        const QString docAno = chave(doc[QStringLiteral("Ano")]);
        static const QString sqlLinhas = QStringLiteral("Select ") + kColunasLinhaMovProduto
                                         + QStringLiteral(" from MovProduto With (NoLock) where Tipo=? and Numero=? "
                                                          "and Ano=? order by NumRegisto");
        const ado::Recordset linhas = leitura(gConnEmpresa(), sqlLinhas, {tipo, numero, ano});
        // linhas is const, so the loop advances a copy of it. A document without lines simply goes
        // on to its totals.
        for (ado::Recordset rs = linhas; !rs.Eof(); rs.MoveNext()) {
            const Registo l(rs, QStringLiteral("MovProduto"));
            LinhaDocumento linha;
            PreencheLinha p(linha);
            preencheLinhaMovProduto(p, l);
            // preencheLinhaMovProduto leaves the three other-tax fields and Vendedor unset, so
            // they are filled here, before the line is formatted.
            impostosDaLinha(p, l, cliente, docTipo, docNumero, docAno);
            p.texto(&L::Vendedor, l[QStringLiteral("Vendedor")]);
            // Formatting comes last because it takes the finished linha; a field set after this
            // call would not be in the text that is sent.
            linha.LinhaFormatada = FormataLinhaDocumento_str(linha);
            m.literal(linha.LinhaFormatada).quebraLinha();
        }
    }
    linhaTotais(m, doc);
    return m.tira();
}

} // namespace wd::exchange
