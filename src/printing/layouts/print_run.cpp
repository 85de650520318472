/*
 * Runs one print of a document from request to delivery. Imprime clears the run's state, reads the
 * cancelled flag and the cursor type, has the tax summary written, builds the queries, then draws
 * header, lines A, lines B and footer on one printer object and ends with Show. The recordsets and
 * page-total marks are members shared with the section code, so order matters: the state is
 * cleared first, the cursor type is read before abreDocumento uses it, and the counter or history
 * is settled before the printer exists. An error that reaches Imprime ends the run with one
 * message naming the section being drawn.
 */
#include "printing/layouts/print_doc_2004.h"

#include "core/lookup/field_lookup.h"
#include "core/session/session_state.h"
#include "platform/db/engine.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/constants.h"
#include "platform/forms/prompt_service.h"
#include "platform/forms/run_time.h"
#include "platform/runtime/rt_error.h"
#include "posting/actualiza_atribuicoes_documento.h"
#include "printing/device/c_printer.h"
#include "printing/device/on_scope_exit.h"
#include "printing/layouts/consulta_unica.h"
#include "printing/layouts/erros_passados.h"
#include "printing/layouts/numeracao_impressao.h"
#include "printing/layouts/porta_impressao.h"
#include "rules/ravo/ravo.h"
#include "ui/dialogs/msg_box.h"

#include <memory>

namespace wd::printing::layouts {

namespace print_run_cpp {

const QString kCr = QStringLiteral("\r");

// A layout's numeric column through the single-value lookup; 0 when empty.
double numeroDoLayout(const QString &layout, const QString &coluna)
{
    ado::Connection conn = gConnEmpresa();
    const QString valor =
        LeCampoTabela(QStringLiteral("PDocumentos"), coluna, QStringLiteral("Codigo"), layout, {}, conn).trimmed();
    // A blank or non-numeric value counts as 0, so the callers' tests against 1 read as switched
    // off for a layout without the setting.
    return Variant(valor).isNumeric() ? Variant(valor).toDouble() : 0.0;
}

// Starts with a space and its own where, so it goes straight after a table name or hint, and
// callers may add further conditions with and. Each value passes through db::sqlQuote.
QString chaveDocumento(const QString &tipo, const QString &numero, const QString &ano)
{
    return QStringLiteral(" where Tipo=") + db::sqlQuote(tipo) + QStringLiteral(" and Numero=") + db::sqlQuote(numero)
           + QStringLiteral(" and Ano=") + db::sqlQuote(ano);
}

// The run's failure: the error's number and text, whatever raised it.
struct Falha {
    long numero = 0;
    QString texto;
};

// Tries the types that carry a number before falling back to what() with number 0. A database
// error gives its first entry's hresult, or the native error when that is 0.
Falha falhaDe(const std::exception &e)
{
    if (const auto *rt = dynamic_cast<const RtError *>(&e))
        return {rt->number(), rt->description()};
    if (const auto *db = dynamic_cast<const db::DbError *>(&e))
        return {db->first().hresult ? db->first().hresult : db->first().nativeError, db->first().description};
    return {0, QString::fromUtf8(e.what())};
}

} // namespace print_run_cpp

PrintDoc_2004::PrintDoc_2004() { Acumulados.emplace_back(); }

PrintDoc_2004::~PrintDoc_2004() = default;

// Drops what an earlier run left behind, so that its totals, lists and recordsets do not reach
// this one. m_anulado and m_rsDocumento2 are not touched here: leAnulado and Imprime reset them
// later in the run.
void PrintDoc_2004::limpaRun(bool emAberto)
{
    Acumulados.assign(1, CampoLinha{});
    m_emAberto = emAberto;
    m_paginas.ConfDoc_PrintPageCount = false;
    m_imagens.clear();
    m_barras.clear();
    m_avisoEnabled.clear();
    m_avisoObsc.clear();
    m_ficheirosEmFalta.clear();
    m_rsDocumento = ado::Recordset();
    m_rsLinhasB = ado::Recordset();
}

// Sets m_anulado when either log table holds state A for the document's key; the first hit ends
// the search. The flag is cleared first, so a reused object does not carry it over, and
// Imprime_Cabecalho reads it to decide on the stamp.
void PrintDoc_2004::leAnulado(const PedidoPrintDoc &pedido)
{
    m_anulado = false;
    const QString chave = print_run_cpp::chaveDocumento(pedido.strTipoDOC, pedido.strNumeroDOC, pedido.strAnoDoc);
    for (const char *tabela : {"LOG_MovCliente", "LOG_MovFornece"}) {
        const Variant estado = gRavo().Select_Retorna_Campo_var(
            QStringLiteral("Select MEstado=IsNull(Estado,'') from %1 With (NoLock)").arg(QLatin1String(tabela))
                + chave,
            QStringLiteral("MEstado"), gConnEmpresa(), false);
        if (estado.toStringOrEmpty() == QLatin1String("A")) {
            m_anulado = true;
            return;
        }
    }
}

// A setting of 1 gives a dynamic, optimistic cursor; 0, blank or non-numeric text gives a
// forward-only, read-only one. Another number changes neither member, so the values already held
// stay in force.
void PrintDoc_2004::leTiposCursor()
{
    ado::Connection conn = gConnEmpresa();
    const QString valor =
        LeCampoTabela(QStringLiteral("ParamGeral"), QStringLiteral("TipoCursor_Print"), {}, {}, {}, conn).trimmed();
    const double tipo = Variant(valor).isNumeric() ? Variant(valor).toDouble() : 0.0;
    if (tipo == 1) {
        m_tipoCursor = ado::adOpenDynamic;
        m_tipoLock = ado::adLockOptimistic;
    } else if (tipo == 0) {
        m_tipoCursor = ado::adOpenForwardOnly;
        m_tipoLock = ado::adLockReadOnly;
    }
}

// Replaces the recordset instead of reusing it: an open one is closed first, then a fresh object
// is opened with the run's cursor type. A lock type that is not above 0 falls back to read-only.
void PrintDoc_2004::abreDocumento(ado::Recordset &rs, const QString &consulta)
{
    if (rs.State() == ado::adStateOpen)
        rs.Close();
    rs = ado::Recordset();
    rs.Open(consulta, gConnEmpresa(), m_tipoCursor, m_tipoLock > 0 ? m_tipoLock : ado::adLockReadOnly);
}

// The layout's print counter, asked for, or the document's print history.
// False when the user cancels: nothing prints.
bool PrintDoc_2004::contadorOuHistorico(PedidoPrintDoc &pedido, const QString &consulta)
{
    ado::Connection conn = gConnEmpresa();
    if (print_run_cpp::numeroDoLayout(pedido.Config, QStringLiteral("ActivaContador")) != 1) {
        // The history needs a full key: with a blank type, number or year, or a type longer than
        // three characters, the document prints without being recorded.
        const bool chave = !pedido.strTipoDOC.trimmed().isEmpty() && !pedido.strNumeroDOC.trimmed().isEmpty()
                           && !pedido.strAnoDoc.trimmed().isEmpty() && pedido.strTipoDOC.size() <= 3;
        if (!chave)
            return true;
        bool existe = false;
        {
            ado::Recordset rs = conn.Execute(
                QStringLiteral("Select top 1 NumRegisto from MovHistPrintDoc With (NoLock)")
                + print_run_cpp::chaveDocumento(pedido.strTipoDOC, pedido.strNumeroDOC, pedido.strAnoDoc)
                + QStringLiteral(" and DocPrint=") + db::sqlQuote(pedido.Config));
            existe = !rs.Eof();
        }
        if (!existe) {
            registaHistoricoImpressao(conn, pedido.strTipoDOC, pedido.strNumeroDOC, pedido.strAnoDoc,
                                      pedido.strPDataDoc, pedido.Config);
            // Reopened so that the rows drawn are read after the history was recorded; a reprint
            // already in the history keeps the recordset Imprime opened.
            abreDocumento(m_rsDocumento, consulta);
        }
        return true;
    }
    forms::setMousePointer(forms::MousePointer::Default);
    // Answer 0 cancels the whole print, 1 raises the counter, and another answer prints with the
    // counter left as it is.
    const int resposta = frmMsgBox::Mensagem_int(
        QStringLiteral("Actualiza o Contador no Documento? (Incremento de Numeração)"), 1, QStringLiteral("&Sim"),
        QStringLiteral("&Não"), true, {});
    if (resposta == 0)
        return false;
    if (resposta == 1) {
        QString condicao;
        const QString tabela = pedido.strMainTable.toUpper();
        if (tabela == QLatin1String("MOVPRODUTO") || tabela == QLatin1String("MOVCLIENTE")) {
            QString palavra = pedido.strMainTable + u'.';
            condicao = Ravo::Tirar_Palavras_str(pedido.sWhere, palavra, {});
            // A condition without an order clause is used whole.
            const qsizetype ordem = condicao.indexOf(QStringLiteral("order "), 0, Qt::CaseInsensitive);
            // Only the part before the sort is passed on: Numero=15 order by Ano becomes
            // Numero=15. For other main tables the condition stays empty.
            if (ordem >= 0)
                condicao = condicao.left(ordem);
        }
        aumentaContadorLayout(conn, pedido.Config, condicao);
        abreDocumento(m_rsDocumento, consulta);
    }
    forms::setMousePointer(forms::MousePointer::Hourglass);
    return true;
}

// The paper of the layout; false when the device could not be prepared (it
// said why), so that nothing is drawn before the delivery.
bool PrintDoc_2004::preparaImpressora(cPrinter &p, const PedidoPrintDoc &pedido, QString &consultaLinhasB)
{
    ado::Recordset rs;
    rs.Open(QStringLiteral("select TPapelSt,MainTable2,OriPort,OriLand,TPapelDef from pdocumentos With (NoLock) "
                           "where codigo=")
                + db::sqlQuote(pedido.Config),
            gConnEmpresa(), m_tipoCursor, m_tipoLock > 0 ? m_tipoLock : ado::adLockReadOnly);
    // A layout without a row counts as prepared: no paper is chosen here and the run goes on to
    // draw.
    if (rs.Eof())
        return true;
    auto um = [&](const char *coluna) {
        const Variant v = rs(QString::fromLatin1(coluna)).Value();
        return !v.isNull() && !v.isEmpty() && v.toDouble() == 1.0;
    };
    // Without a second table the layout has no lines B; emptying the caller's query makes Imprime
    // skip that section.
    if (rs(QStringLiteral("MainTable2")).Value().toStringOrEmpty().trimmed().isEmpty())
        consultaLinhasB.clear();
    QString modo = pedido.blnEcran ? QStringLiteral("S") : QStringLiteral("P");
    const bool padrao = um("TPapelSt");
    const bool definido = um("TPapelDef");
    const bool paisagem = um("OriLand");
    rs.Close();
    if (padrao) {
        QString nome = pedido.strTipoDOC;
        // Builds the job name from the parts that are present: FT, 2004 and 15 give FT 2004/15,
        // and without the year FT/15.
        if (!pedido.strAnoDoc.isEmpty())
            nome += u' ' + pedido.strAnoDoc;
        if (!pedido.strNumeroDOC.isEmpty())
            nome = nome.isEmpty() ? pedido.strNumeroDOC : nome + u'/' + pedido.strNumeroDOC;
        if (p.init(nullptr, QStringLiteral("Documento: ") + nome, 1, modo, paisagem ? 1 : 0) < 0) {
            p.Abort();
            return false;
        }
        p.PrintPageNumbers(false);
    }
    // The landscape flag is not passed to this preparation, so it only matters for a layout that
    // uses the first one alone.
    if (definido) {
        // The second preparation replaces the first: the defined paper wins.
        if (p.init(nullptr,
                   QStringLiteral("Documento: ") + pedido.strTipoDOC + u' ' + pedido.strAnoDoc + u'/'
                       + pedido.strNumeroDOC,
                   1, modo, std::nullopt, std::nullopt, false, 102.0, 210.0)
            < 0) {
            p.Abort();
            return false;
        }
        p.PrintPageNumbers(false);
    }
    if (!pedido.strTipoTransac.isEmpty()) {
        p.ListagemToQEM(pedido.strTipoTransac, pedido.strCodigoEntidade, {}, {}, {},
                        QStringLiteral("2ª Via do Documento ") + pedido.strTipoDOC + QStringLiteral(" nº ")
                            + pedido.strNumeroDOC + QStringLiteral(" do ano ") + pedido.strAnoDoc,
                        QStringLiteral("C"), false, nullptr, pedido.strCodigoEntidade_QEM, true);
    }
    return true;
}

void PrintDoc_2004::Imprime(PedidoPrintDoc &pedido)
{
    using namespace print_run_cpp;
    QString seccao;
    // Declared outside the try so that the catch can let go of the printer before its message box
    // opens.
    std::unique_ptr<cPrinter> impressora;
    // Runs on the early returns below as well, so the pointer does not stay an hourglass. Each
    // recordset is closed in its own step, so one failing does not keep the others open.
    const OnScopeExit fim([&] {
        // The run's recordsets go; errors here are ignored.
        for (ado::Recordset *rs : {&m_rsDocumento, &m_rsLinhasB, &m_rsDocumento2}) {
            passaErro([&] {
                if (rs->State() == ado::adStateOpen)
                    rs->Close();
            });
        }
        forms::setMousePointer(forms::MousePointer::Default);
    });
    try {
        limpaRun(pedido.blnFacturasEmAberto_);
        forms::setMousePointer(forms::MousePointer::Hourglass);
        if (!podeImprimir(true, pedido.strTipoDOC, pedido.strNumeroDOC, pedido.strAnoDoc, pedido.Config))
            return;
        leAnulado(pedido);
        leTiposCursor();
        Gera_Resumo_Impostos(pedido.Config, pedido.strTipoDOC, pedido.strNumeroDOC, pedido.strAnoDoc);
        posting::ActualizaAtribuicoesDocumento(gConnEmpresa(), pedido.strTipoDOC, pedido.strNumeroDOC,
                                               pedido.strAnoDoc, {});
        m_rsDocumento2 = ado::Recordset();
        preparaCondicao(pedido.Config, pedido.sWhere, pedido.strMainTable);
        const QString consulta = Monta_SQL_Cabecalho();
        QString consultaLinhasB = Monta_SQL_LinhasB();
        if (consulta.isEmpty())
            return;
        exigeConsultaUnica(consulta);
        if (!consultaLinhasB.isEmpty())
            exigeConsultaUnica(consultaLinhasB);
        // SET LANGUAGE also decides how the session reads date texts and names months, so it goes
        // before the document's query is opened.
        gConnEmpresa().Execute(QStringLiteral("set language portuguese"), nullptr, ado::adExecuteNoRecords);
        abreDocumento(m_rsDocumento, consulta);
        // Leaves before the counter question, so a layout that refuses empty documents neither
        // asks nor raises a number.
        if (numeroDoLayout(pedido.Config, QStringLiteral("NaoImpSemRegistos")) == 1 && m_rsDocumento.Eof())
            return;
        if (!contadorOuHistorico(pedido, consulta))
            return;
        abreDocumento(m_rsDocumento2, consulta);

        impressora = std::make_unique<cPrinter>();
        cPrinter &p = *impressora;
        // When the preparation fails or Wait returns false, the sections are skipped and control
        // still goes on to Show.
        if (preparaImpressora(p, pedido, consultaLinhasB) && p.Wait()) {
            seccao = QStringLiteral("Cabeçalhos");
            Imprime_Cabecalho(p, pedido.Cambio);
            forms::doEvents();
            seccao = QStringLiteral("Linhas A");
            // The position after the last printed line, or 0 when lines A printed nothing, tells
            // the footer where the lines ended.
            const qint32 fimLinhasA = Imprime_LinhasA(p, pedido.Cambio);
            forms::doEvents();
            if (!consultaLinhasB.isEmpty()) {
                seccao = QStringLiteral("Linhas B");
                // A page break in lines B draws the header from the first row.
                if (m_rsDocumento.State() == ado::adStateOpen && m_rsDocumento.Eof())
                    m_rsDocumento.MoveFirst();
                abreDocumento(m_rsLinhasB, consultaLinhasB);
                if (!m_rsLinhasB.Eof())
                    Imprime_LinhasB(p, pedido.Cambio);
                m_rsLinhasB.Close();
                forms::doEvents();
            }
            seccao = QStringLiteral("Rodapé");
            Imprime_Rodape(p, pedido.Cambio, fimLinhasA);
            forms::doEvents();
        }
        // Cleared so that an error raised by Show is not reported under the footer's name.
        seccao.clear();
        forms::setMousePointer(forms::MousePointer::Default);
        QString ficheiro = pedido.strNomeFicheiroGerar;
        const bool correio = !pedido.strEmailDestino.trimmed().isEmpty();
        const MarcasPaginas &m = m_paginas;
        p.Show(true, 4, true, ficheiro, correio ? pedido.strEmailDestino : QString(), {}, {},
               correio && pedido.blnApenasEMail, m.ConfDoc_PrintPageCount, m.ConfDoc_TotPag_X, m.ConfDoc_TotPag_Y,
               m.ConfDoc_TotPag_Comp, m.ConfDoc_TotPagAlign, m.ConfDoc_TotPagFontName, m.ConfDoc_TotPagFontSize,
               m.ConfDoc_TotPag_Bold, m.ConfDoc_TotPag_Italic, m.ConfDoc_TotPag_Underline, m.ConfDoc_TotPag_Color);
        impressora.reset();
    } catch (const std::exception &e) {
        impressora.reset();
        forms::setMousePointer(forms::MousePointer::Default);
        const Falha f = falhaDe(e);
        forms::msgBox(QStringLiteral("O Documento não deverá estar devidamente configurado.") + kCr
                          + QString::number(f.numero) + kCr + f.texto + kCr + seccao,
                      forms::vbInformation);
    }
}

} // namespace wd::printing::layouts

namespace wd::printing::layouts {

// Each call of the factory builds a new object, so two prints obtained from it share no totals or
// recordsets.
void instalaPrintDoc2004()
{
    setPrintDoc2004Factory([] { return std::make_unique<PrintDoc_2004>(); });
}

} // namespace wd::printing::layouts
