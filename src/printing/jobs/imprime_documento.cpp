#include "printing/jobs/impressoes.h"

#include "core/ediv/ediv.h"
#include "core/session/session_state.h"
#include "platform/app_info.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/constants.h"
#include "platform/forms/prompt_service.h"
#include "platform/forms/run_time.h"
#include "platform/settings/settings_store.h"
#include "printing/device/private_temp.h"
#include "printing/jobs/layout_chain.h"
#include "printing/jobs/print_doc_2004.h"
#include "printing/jobs/receipt_lock.h"
#include "printing/outside/sel_printers.h"
#include "rules/ravo/ravo.h"

#include <optional>

namespace wd::printing {

namespace imprime_documento_cpp {

const QString kCrLf = QStringLiteral("\r\n");
const QString kTituloRecibos = QStringLiteral("CONTROLO DE IMPRESSÃO DE RECIBOS");

QString seccaoImpVias()
{
    return gCodigoEmpresa() + QStringLiteral("IMPVIAS");
}

bool controloDocImpressora()
{
    return settings::getSetting(appName(), seccaoImpVias(), QStringLiteral("ActivaControloDocImpressora"),
                                QStringLiteral("0"))
               .trimmed()
               .toDouble()
           == 1;
}

void recusa(const QString &layout, const QString &motivo)
{
    forms::msgBox(QStringLiteral("O Documento de impressão [") + layout + motivo + kCrLf
                      + QStringLiteral("Contacte o responsável pelo sistema ou o fornecedor do programa."),
                  forms::vbInformation, kTituloRecibos);
}

} // namespace imprime_documento_cpp

QString nomePdfDocumento(const QString &strTipo, const QString &strNumero, const QString &strAno,
                         const QString &strLayout)
{
    QString pasta = privateTempFolder();
    if (!pasta.endsWith(u'/'))
        pasta += u'/';
    return pasta + strTipo + strNumero + strAno + u'_' + strLayout + QStringLiteral(".pdf");
}

QString condicaoDocumento(const QString &strMainTable, const QString &strTipo, const QString &strNumero,
                          const QString &strAno, const QString &strOrdem)
{
    return strMainTable + QStringLiteral(".tipo=") + db::sqlQuote(strTipo) + QStringLiteral(" and ") + strMainTable
           + QStringLiteral(".numero=") + db::sqlQuote(strNumero) + QStringLiteral(" and ") + strMainTable
           + QStringLiteral(".ano=") + db::sqlQuote(strAno) + strOrdem;
}

void ImprimeDocumento(const QString &strDocumento, const QString & /*strArmazem*/, const QString &strTipo,
                      const QString &strNumero, const QString &strAno, const Variant &dtData,
                      const QString &strEntidade, const QString & /*strNomeEntidade*/, const Variant & /*v9*/,
                      const Variant & /*v10*/, const QString &strCambio, bool blnEcran, bool blnUsoInterno,
                      bool blnSegueAnexos, bool blnGeraPDF, QString &strNomePDF, const QString &strEmailDestino,
                      bool blnApenasEmail, const Variant & /*v19*/, const Variant & /*v20*/,
                      const Variant & /*v21*/)
{
    using namespace imprime_documento_cpp;

    QString modulo;
    int tipoRecibo = 0;
    {
        ado::Recordset rs = gConnEmpresa().Execute(
            QStringLiteral("Select Modulo,MRecibo=IsNull(Recibo,0) from TabTipoMov With (NoLock) where Codigo=")
            + db::sqlQuote(strTipo));
        if (!rs.Eof()) {
            modulo = rs(QStringLiteral("Modulo")).Value().toStringOrEmpty();
            tipoRecibo = rs(QStringLiteral("MRecibo")).Value().toInteger();
        }
    }

    std::unique_ptr<PrintDoc_2004> impressor;
    QString primeiraImpressora;
    QString actual = strDocumento;
    QString mainTable;
    // A chain of attached layouts ends at one already printed in this job.
    CadeiaAnexos impressos;
    while (true) {
        LayoutImpressao l = leLayoutImpressao(actual, mainTable);
        mainTable = l.mainTable;
        if (l.encontrado && modulo == QLatin1String("CL") && tipoRecibo == 1) {
            if (l.recibo != 1) {
                if (!blnSegueAnexos)
                    l.docAnexo.clear();
                if (impressos.segue(l.docAnexo)) {
                    impressos.impresso(actual);
                    actual = l.docAnexo;
                    continue;
                }
                recusa(actual, QStringLiteral("] não está definido como Recibo."));
                return;
            }
            QString contador;
            const QString campos =
                QStringLiteral(" and codigodoc=") + db::sqlQuote(actual)
                + QStringLiteral(" and (FieldID='MovCliente.DataPrint' or FieldID='MovCliente.TotalDocPrint' or "
                                 "FieldID='Recibos.DataPrint' or FieldID='Recibos.TotalGeralPrint')");
            if (gRavo().ContaRegistos_lng(QStringLiteral("PCampos"), contador, campos) == 0) {
                recusa(actual, QStringLiteral("] não está com a definição DataPrint/TotalDocPrint."));
                return;
            }
        }
        l.ordem = ordemDoLayout(l.ordem, mainTable);

        const QString tabela = mainTable.trimmed().toUpper();
        // Held from before the tables are emptied until this layout has printed.
        std::optional<BloqueioRecibos> bloqueio;
        if (tabela == QLatin1String("TRANSAATRIB") || tabela == QLatin1String("RECIBOS") || tipoRecibo == 1) {
            bloqueio.emplace();
            if (!bloqueio->obtido()) {
                forms::msgBox(QStringLiteral("Está a ser impresso outro recibo nesta empresa. Tente de novo."),
                              forms::vbInformation, kTituloRecibos);
                return;
            }
            gConnEmpresa().Execute(QStringLiteral("delete from TransaAtrib"), nullptr, ado::adExecuteNoRecords);
            gConnEmpresa().Execute(QStringLiteral("delete from recibos"), nullptr, ado::adExecuteNoRecords);
            forms::doEvents();
            PreencheTransaAtrib(strTipo, strNumero, strAno);
            PreencheRecibos(strTipo, strNumero, strAno);
        }

        strNomePDF.clear();
        if (blnGeraPDF)
            strNomePDF = nomePdfDocumento(strTipo, strNumero, strAno, actual);

        const bool controlo = controloDocImpressora();
        if (controlo) {
            const QString impressora =
                settings::getSetting(appName(), seccaoImpVias(), QStringLiteral("Papel_Impressora") + actual);
            if (primeiraImpressora.trimmed().isEmpty())
                primeiraImpressora = impressora;
            if (!impressora.trimmed().isEmpty())
                tornaImpressoraPorDefeito(impressora, alternativaPrint());
        }

        if (!impressor)
            impressor = criaPrintDoc2004();
        PedidoPrintDoc pedido;
        pedido.Config = actual;
        pedido.sWhere = condicaoDocumento(mainTable, strTipo, strNumero, strAno, l.ordem);
        pedido.blnEcran = blnEcran;
        pedido.Cambio = strCambio;
        pedido.strMainTable = mainTable;
        pedido.strCodigoEntidade = strEntidade;
        pedido.strTipoDOC = strTipo;
        pedido.strNumeroDOC = strNumero;
        pedido.strAnoDoc = strAno;
        pedido.strPDataDoc = gEDiv().PData(dtData.toStringOrEmpty());
        pedido.strNomeFicheiroGerar = strNomePDF;
        pedido.strEmailDestino = strEmailDestino;
        pedido.blnApenasEMail = blnApenasEmail;
        pedido.blnFacturasEmAberto_ = blnUsoInterno;
        impressor->Imprime(pedido);
        impressos.impresso(actual);

        if (!blnSegueAnexos)
            l.docAnexo.clear();
        if (!impressos.segue(l.docAnexo)) {
            impressor.reset();
            if (!primeiraImpressora.trimmed().isEmpty())
                tornaImpressoraPorDefeito(primeiraImpressora, alternativaPrint());
            return;
        }
        actual = l.docAnexo;
    }
}

} // namespace wd::printing
