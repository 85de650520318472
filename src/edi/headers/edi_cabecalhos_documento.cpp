/*
 * Writes and deletes the EDI header rows that go with invoices and orders. Both Lancamento methods
 * first check that the partner has an EDI row, then get the header data from the matching dialog
 * class and add one row to EDI_MovTerceiro or EDI_MovEnc. They return 1 for a stored row and 0
 * otherwise. Both Elimina methods take the header away and then deal with the document's lines.
 * Errors caught while writing or deleting are reported here and not passed on to the caller.
 */
#include "edi/edi_facturacao_electronica.h"

#include "core/errors/error_reporter.h"
#include "core/errors/passo.h"
#include "core/session/session_state.h"
#include "edi/common/edi_consultas.h"
#include "edi/headers/frm_edi_encomendas.h"
#include "edi/headers/frm_edi_facturacao_cli.h"
#include "platform/runtime/rt_error.h"
#include "edi/lines/frm_edi_linha.h"
#include "platform/db/ado/recordset.h"
#include "platform/forms/form_registry.h"

namespace wd::edi {

namespace {

// A form that is not registered is skipped, so this can be called whether or not a dialog was
// opened.
void descarrega(const QString &nome)
{
    if (forms::Form *f = forms::FormRegistry::instance().find(nome))
        f->unload();
}

} // namespace

// strNumEncCliente goes both ways: it comes in as the NumEnc of the linked order and goes out as
// that order's NumEncCliente_EDI. It may be changed even when the result is 0, because the order
// data is read before the partner's EDI row is tested.
qint16 EDI_FacturacaoElectronica::Lancamento_EDI_MovTerceiro(const QString &strCliFor, const QString &strTerceiro,
                                                             const QString &strTipo, const QString &strNumero,
                                                             const QString &strAno, QString &strNumEncCliente)
{
    // Kept because the order query below overwrites strNumEncCliente, while the invoice dialog is
    // given both numbers.
    const QString encomendaLigada = strNumEncCliente;
    QString emissor;
    QString eanFacturar;
    // The order data: from the linked customer order, else typed for a customer with an EAN.
    if (!strNumEncCliente.trimmed().isEmpty()) {
        wd::passo([&] {
            ado::Recordset rs = consulta(gConnEmpresa(),
                                         QStringLiteral("Select CodigoFornecedor_EDI,NumEncCliente_EDI,EAN_Facturar_EDI "
                                                        "from CliMovEnc With (NoLock) where NumEnc=? and CodCliente=?"),
                                         {strNumEncCliente, strTerceiro});
            if (!rs.Eof()) {
                // Each column has its own guarded step, so one that cannot be read does not cost
                // the other two. If the order is not found, strNumEncCliente stays as it came in
                // and the other two stay blank.
                wd::passo([&] { emissor = rs(0).Value().toString(); });
                wd::passo([&] { strNumEncCliente = rs(1).Value().toString(); });
                wd::passo([&] { eanFacturar = rs(2).Value().toString(); });
            }
            rs.Close();
        });
    } else if (strCliFor == QLatin1String("C")) {
        if (CodigoGestao_to_CodigoEAN_str(QStringLiteral("C"), strTerceiro).trimmed().isEmpty()) {
            strNumEncCliente.clear();
        } else {
            wd::passo([&] { frmEDI_AdicionarDadosManuais::AbrirDados(strNumEncCliente, emissor, eanFacturar); });
        }
    }
    // A kind other than "C" or "F" runs no query and keeps true as well.
    bool temLinha = true; // a test that cannot be made lets the header go on
    wd::passo([&] {
        if (strCliFor == QLatin1String("C"))
            temLinha = existeLinha(gConnEmpresa(), QStringLiteral("Select Cliente from EDI_Clientes where Cliente=?"),
                                   {strTerceiro});
        else if (strCliFor == QLatin1String("F"))
            temLinha = existeLinha(gConnEmpresa(), QStringLiteral("Select Fornece from EDI_Fornece where Fornece=?"),
                                   {strTerceiro});
    });
    if (!temLinha)
        return 0;
    // A supplier's invoice takes the form's design values.
    const CabecalhoFacturaEdi c = strCliFor == QLatin1String("C")
                                      ? frmEDI_FacturacaoCli::AbrirRegisto(strTerceiro, strNumEncCliente, encomendaLigada)
                                      : carregaCabecalhoFactura(QString(), QString(), QString());
    try {
        ado::Recordset rs;
        // The condition 1=0 matches no row: the recordset opens empty but knows the table's
        // columns, which is all AddNew needs.
        rs.Open(QStringLiteral("Select * from EDI_MovTerceiro where 1=0"), gConnEmpresa(), ado::adOpenDynamic,
                ado::adLockOptimistic);
        rs.AddNew();
        const auto poe = [&](const QString &coluna, const Variant &valor) { rs(coluna).setValue(valor); };
        poe(QStringLiteral("Tipo"), strTipo);
        poe(QStringLiteral("Numero"), strNumero);
        poe(QStringLiteral("Ano"), strAno);
        poe(QStringLiteral("Terceiro"), strTerceiro);
        poe(QStringLiteral("CliFor"), strCliFor);
        // Each column takes the box of the same name with "txt" in front, so CargaData gets the
        // text of txtCargaData. A name without a matching box would be stored as blank with no
        // error, since texto returns an empty string for an unknown control.
        for (const char *coluna : {"TipoDesconto", "TipoPercentagem", "RefNumeroEncomenda", "RefNumeroFactura",
                                   "NumeroAvisoExpedicao", "CodigoLocalEntrega", "FormaPagamento", "CodigoPais",
                                   "CargaLocal", "CargaData", "DescargaLocal", "DescargaData"})
            poe(QLatin1String(coluna), c.texto(QStringLiteral("txt") + QLatin1String(coluna)));
        poe(QStringLiteral("CodigoFornecedorEncCli"), emissor);
        poe(QStringLiteral("EAN_Facturar_EDI"), eanFacturar);
        for (int i = 1; i <= 5; ++i)
            poe(QStringLiteral("Referencia%1").arg(i), c.texto(QStringLiteral("txtReferencia%1").arg(i)));
        for (int i = 1; i <= 5; ++i)
            poe(QStringLiteral("TextoLivre%1").arg(i), c.texto(QStringLiteral("txtTextoLivre%1").arg(i)));
        // The new row reaches the table here; an exception while the columns are being filled
        // leaves nothing stored.
        rs.Update();
        rs.Close();
    } catch (const std::exception &e) {
        Erros(e, QStringLiteral("Lançamento no EDI Mov. Terceiros"), QStringLiteral("Lanç. EDI Mov. Terceiros"));
        return 0;
    }
    // Reached once the row is stored; a failed write returns 0 before this.
    descarrega(QString::fromLatin1(frmEDI_FacturacaoCli_Produtos::FormName));
    descarrega(QString::fromLatin1(frmEDI_FacturacaoCli::FormName));
    return 1;
}

// Everything runs inside one try, the dialog included, so any standard exception is reported and
// gives 0. Unlike the invoice's method, a kind other than "C" or "F" is refused: it throws and
// ends in the same handler.
qint16 EDI_FacturacaoElectronica::Lancamento_EDI_MovEnc(const QString &strCliFor, const QString &strTerceiro,
                                                        const QString &strNumero, const QString &strData,
                                                        const QString &strObservacaoGeral,
                                                        const QString &strGDataPrevistaEntrega)
{
    try {
        QString sql;
        if (strCliFor == QLatin1String("C"))
            sql = QStringLiteral("Select Cliente_EAN from EDI_Clientes where Cliente=?");
        else if (strCliFor == QLatin1String("F"))
            sql = QStringLiteral("Select Fornece_EAN from EDI_Fornece where Fornece=?");
        else
            throw RtError(rterr::InvalidProcedureCall,
                          QStringLiteral("Tipo de encomenda EDI inválido [%1]: deve ser \"C\" ou \"F\".").arg(strCliFor));
        // A partner without an EDI row ends here, before the dialog is called and before anything
        // is written.
        if (!existeLinha(gConnEmpresa(), sql, {strTerceiro}))
            return 0;
        const CabecalhoEncomendaEdi c =
            frmEDI_Encomendas::AbrirRegisto(strTerceiro, strObservacaoGeral, strGDataPrevistaEntrega, strCliFor);
        ado::Recordset rs;
        rs.Open(QStringLiteral("Select * from EDI_MovEnc where 1=0"), gConnEmpresa(), ado::adOpenDynamic,
                ado::adLockOptimistic);
        rs.AddNew();
        const auto poe = [&](const QString &coluna, const Variant &valor) { rs(coluna).setValue(valor); };
        poe(QStringLiteral("Numero"), strNumero);
        poe(QStringLiteral("Data"), strData);
        poe(QStringLiteral("Terceiro"), strTerceiro);
        poe(QStringLiteral("CliFor"), strCliFor);
        // The combos hold a code and its description in one text, and the code must lie in the
        // first three characters: "220 - Encom. Normal" is stored as "220", and "9   -  Original"
        // is cut to "9" and two blanks, then trimmed to "9".
        poe(QStringLiteral("TipoDocumento"), c.texto(QStringLiteral("cmbTipoDocumento")).left(3).trimmed());
        poe(QStringLiteral("TipoEncomenda"), c.texto(QStringLiteral("cmbTipoEncomenda")).left(3).trimmed());
        // These columns follow the "txt" naming rule; the two combo columns are written apart
        // because their controls start with "cmb" and need the cut above.
        for (const char *coluna : {"DataHoraEntregaDesejada", "DataHoraLimiteEntrega", "CodigoLocalEntrega",
                                   "NomeLocalEntrega", "MoradaLocalEntrega", "LocalidadeLocalEntrega",
                                   "CodigoPostalLocalEntrega", "CodigoPaisLocalEntrega", "ModoTransporte",
                                   "CodigoCondicoesEntrega", "FormaPagamento", "Referencia1", "Referencia2",
                                   "Referencia3", "Referencia4", "Referencia5", "TextoLivre1", "TextoLivre2",
                                   "TextoLivre3", "TextoLivre4", "TextoLivre5"})
            poe(QLatin1String(coluna), c.texto(QStringLiteral("txt") + QLatin1String(coluna)));
        rs.Update();
        rs.Close();
        // AbrirRegisto already unloads the form after showing it, so this matters just for one
        // that is still registered.
        descarrega(QString::fromLatin1(frmEDI_Encomendas::FormName));
        return 1;
    } catch (const std::exception &e) {
        Erros(e, QStringLiteral("Lançamento no EDI Mov. Encomendas"), QStringLiteral("Lanç. EDI Mov. Enc."));
        return 0;
    }
}

// Works on the caller's connection, where the order's counterpart uses the company's. The result
// is an empty Variant whether or not the deletion succeeded.
Variant EDI_FacturacaoElectronica::Elimina_Registo_EDI_MovTerceiro(const QString &strTipo, const QString &strNumero,
                                                                   const QString &strAno, bool blnDocFicaAberto,
                                                                   ado::Connection &conn)
{
    try {
        // The order of the values must match the question marks for Tipo, Numero and Ano in all
        // three statements.
        const QList<Variant> documento{strTipo, strNumero, strAno};
        executa(conn, QStringLiteral("Delete from EDI_MovTerceiro where Tipo=? and Numero=? and Ano=?"), documento);
        // A document that stays open keeps its product lines: they are marked as not closed and
        // lose their number and year, so they no longer belong to the deleted header. Otherwise
        // the lines are deleted with it.
        if (blnDocFicaAberto)
            executa(conn,
                    QStringLiteral("Update EDI_MovProduto set Fechado='N',Numero='',Ano='' where Tipo=? and Numero=? "
                                   "and Ano=?"),
                    documento);
        else
            executa(conn, QStringLiteral("Delete from EDI_MovProduto where Tipo=? and Numero=? and Ano=?"), documento);
    } catch (const std::exception &e) {
        Erros(e, QStringLiteral("Eliminação no EDI Mov. Terceiros"), QStringLiteral("Elimina EDI Mov. Terceiros"));
    }
    return {};
}

// Deletes the header first and its lines second, both by kind and number; the third argument takes
// no part. If the first statement throws, the lines are not touched.
Variant EDI_FacturacaoElectronica::Elimina_Registo_EDI_MovEnc(const QString &strCliFor, const QString &strNumero,
                                                              const QString &)
{
    try {
        executa(gConnEmpresa(), QStringLiteral("Delete from EDI_MovEnc where CliFor=? and Numero=?"),
                {strCliFor, strNumero});
        executa(gConnEmpresa(), QStringLiteral("Delete from EDI_LinEnc where CliFor=? and Numero=?"),
                {strCliFor, strNumero});
    } catch (const std::exception &e) {
        Erros(e, QStringLiteral("Eliminação do EDI Mov. Encomendas"), QStringLiteral("Elimina EDI Mov. Enc."));
    }
    return {};
}

} // namespace wd::edi
