/*
 * Builds a customer invoice's EDI header data from the customer's row in EDI_Clientes. Design
 * values go in first, then the columns that can be read overwrite them box by box, each in its own
 * guarded step, so a failing step keeps what was there before. An ask flag is applied after its
 * boxes are filled and decides whether they become editable and whether the form must be shown.
 * The dates are normalised last, once their columns are loaded.
 */
#include "edi/headers/cabecalho_factura_edi.h"

#include "core/lookup/field_lookup.h"
#include "core/errors/passo.h"
#include "core/session/session_state.h"
#include "edi/common/edi_consultas.h"
#include "platform/db/ado/recordset.h"
#include "rules/listview/text_completion.h"
#include "rules/ravo/ravo.h"

#include <QLineEdit>

namespace wd::edi {

// Apart from its "txt" prefix each name is a column name: grupo below and the writing of
// EDI_MovTerceiro add the prefix to a column to find its box, so a name changed here must change
// there too.
const QStringList &caixasCabecalhoFactura()
{
    static const QStringList caixas = {
        "txtTextoLivre1", "txtTextoLivre2", "txtTextoLivre3", "txtTextoLivre4", "txtTextoLivre5",
        "txtRefNumeroEncomenda", "txtRefNumeroFactura", "txtNumeroAvisoExpedicao", "txtCodigoLocalEntrega",
        "txtCodigoPais", "txtFormaPagamento", "txtTipoDesconto", "txtTipoPercentagem", "txtCargaLocal",
        "txtCargaData", "txtDescargaLocal", "txtDescargaData", "txtReferencia1", "txtReferencia2", "txtReferencia3",
        "txtReferencia4", "txtReferencia5",
    };
    return caixas;
}

// Formata_Texto_Data works on an edit box, so a temporary one carries the text, which needs a
// running QApplication. The dashes of the completed date are then taken out: "05-03-2024" ends as
// "05032024".
QString normalizaDataCabecalho(const QString &texto)
{
    QLineEdit caixa;
    caixa.setText(texto);
    const QString data = rules::Formata_Texto_Data(caixa);
    return Ravo::Tirar_Letras_e_Substituir_str(data, QStringLiteral("-"), QString());
}

CabecalhoFacturaEdi carregaCabecalhoFactura(const QString &strCliente, const QString &strNumEncCliente,
                                            const QString &strNumEnc_CliMovEnc)
{
    CabecalhoFacturaEdi c;
    for (const QString &caixa : caixasCabecalhoFactura())
        c.valores.insert(caixa, QString());
    // A customer without a row keeps these three. With a row, a column that can be read replaces
    // them, blank text included.
    c.valores[QStringLiteral("txtCodigoPais")] = QStringLiteral("PT");
    c.valores[QStringLiteral("txtTipoDesconto")] = QStringLiteral("TD");
    c.valores[QStringLiteral("txtTipoPercentagem")] = QStringLiteral("1");

    ado::Recordset rs;
    // Tells a failed query from an empty result. An empty one returns the design values with
    // mostra still false; after a failed one the loading goes on, and the flags that cannot be
    // read count as set.
    bool aberto = false;
    wd::passo([&] {
        rs = consulta(gConnEmpresa(), QStringLiteral("Select * from EDI_Clientes Where Cliente=?"), {strCliente});
        aberto = true;
    });
    if (aberto && rs.Eof()) {
        rs.Close();
        return c;
    }
    const auto coluna = [&](const QString &nome) { return rs(nome).Value().toString(); };
    const auto carrega = [&](const QString &caixa, const QString &nomeColuna) {
        wd::passo([&] { c.valores[caixa] = coluna(nomeColuna); });
    };
    // A flag that cannot be read at all counts as set.
    const auto aplica = [&](const QStringList &caixas, const char *pergunta) {
        bool sim = true;
        wd::passo([&] { sim = ligado(rs(QLatin1String(pergunta)).Value()); });
        if (!sim)
            return;
        for (const QString &caixa : caixas)
            c.pedidos.insert(caixa);
        c.mostra = true;
    };
    // One flag governs the whole group: "CargaLocal" and "CargaData" fill txtCargaLocal and
    // txtCargaData, and Para_Carga unlocks both or neither.
    const auto grupo = [&](const QStringList &colunas, const char *pergunta) {
        QStringList caixas;
        for (const QString &col : colunas) {
            carrega(QStringLiteral("txt") + col, col);
            caixas << QStringLiteral("txt") + col;
        }
        aplica(caixas, pergunta);
    };
    // "TXT" gives 70 characters, any other value 150; a read that fails leaves the 70 of the
    // struct.
    wd::passo([&] { c.comprimentoTextos = rs(QStringLiteral("TipoFicheiroExportar")).Value().toStringOrEmpty() == QLatin1String("TXT") ? 70 : 150; });
    wd::passo([&] { c.cliente = coluna(QStringLiteral("Cliente")); });
    // Searches by the code read in the step above, so that step must come first.
    wd::passo([&] {
        ado::Connection conn;
        c.descricao = LeCampoTabela(QStringLiteral("Clientes"), QStringLiteral("Descricao"), QStringLiteral("Codigo"),
                                    c.cliente, QString(), conn);
    });
    wd::passo([&] { c.ean = coluna(QStringLiteral("Cliente_EAN")); });
    grupo({"TextoLivre1", "TextoLivre2", "TextoLivre3", "TextoLivre4", "TextoLivre5"}, "Para_TextoLivre");
    grupo({"Referencia1", "Referencia2", "Referencia3", "Referencia4", "Referencia5"}, "Para_Referencias");
    // The order number handed in wins over the customer's default column, but the flag still
    // decides whether the user may change it.
    if (strNumEncCliente.trimmed().isEmpty())
        carrega(QStringLiteral("txtRefNumeroEncomenda"), QStringLiteral("RefNumeroEncomenda"));
    else
        c.valores[QStringLiteral("txtRefNumeroEncomenda")] = strNumEncCliente;
    aplica({QStringLiteral("txtRefNumeroEncomenda")}, "Para_RefNumeroEncomenda");
    grupo({"RefNumeroFactura"}, "Para_RefNumeroFactura");
    grupo({"NumeroAvisoExpedicao"}, "Para_NumeroAvisoExpedicao");
    carrega(QStringLiteral("txtCodigoLocalEntrega"), QStringLiteral("CodigoLocalEntrega"));
    // A blank default falls back to the place stored with the linked customer order. This has to
    // follow the load above, or the column would overwrite it.
    if (c.texto(QStringLiteral("txtCodigoLocalEntrega")).trimmed().isEmpty())
        wd::passo([&] {
            const Variant local = primeiroValor(
                gConnEmpresa(),
                QStringLiteral("Select CodigoLocalEntrega from EDI_MovEnc With (NoLock) where Numero=? and CliFor='C' "
                               "and IsNull(CodigoLocalEntrega,'')<>''"),
                {strNumEnc_CliMovEnc});
            if (!local.isEmpty())
                c.valores[QStringLiteral("txtCodigoLocalEntrega")] = local.toString();
        });
    aplica({QStringLiteral("txtCodigoLocalEntrega")}, "Para_CodigoLocalEntrega");
    grupo({"FormaPagamento"}, "Para_FormaPagamento");
    grupo({"TipoDesconto"}, "Para_TipoDesconto");
    grupo({"TipoPercentagem"}, "Para_TipoPercentagem");
    grupo({"CodigoPais"}, "Para_CodigoPais");
    grupo({"CargaLocal", "CargaData"}, "Para_Carga");
    grupo({"DescargaLocal", "DescargaData"}, "Para_Descarga");
    // A step that throws leaves the date as it was read.
    for (const char *data : {"txtCargaData", "txtDescargaData"})
        wd::passo([&] { c.valores[QLatin1String(data)] = normalizaDataCabecalho(c.texto(QLatin1String(data))); });
    wd::passo([&] { rs.Close(); });
    return c;
}

} // namespace wd::edi
