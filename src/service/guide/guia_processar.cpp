// The transport guide's two printing buttons: the posting of the checked
// products into one closed customer document on a connection and
// transaction of its own, and the reprint of a processed document.

#include "service/guide/frm_mov_ocorrencias_guia_transp.h"

#include "core/ediv/ediv.h"
#include "core/errors/error_reporter.h"
#include "core/errors/passo.h"
#include "core/lookup/field_lookup.h"
#include "core/parameters/parametros_gerais.h"
#include "core/session/session_state.h"
#include "fiscal/communication/envia_documento_at.h"
#include "fiscal/signing/classificacao_saft.h"
#include "fiscal/signing/controlo_documento.h"
#include "fiscal/transport/dados_transporte.h"
#include "platform/db/ado/read_cache.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/constants.h"
#include "platform/forms/list_view.h"
#include "platform/forms/prompt_service.h"
#include "platform/forms/run_time.h"
#include "platform/runtime/rt_error.h"
#include "posting/fecha_documento_aberto.h"
#include "posting/lanc_mov_produto.h"
#include "printing/jobs/impressoes.h"
#include "rules/ravo/ravo.h"
#include "service/guide/linha_guia.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <utility>

namespace wd::service {

namespace guia_processar_cpp {
namespace {

const QString kCrLf = QStringLiteral("\r\n");
// Compared as text with the PData form of the date. Year, month and day run from left to right, so
// text order is date order: "2013-06-30" sorts before it and is refused.
const QString kDataMinima = QStringLiteral("2013-07-01");

// The posting's own connection: what is still open when the click ends is
// rolled back and closed, whatever ended it.
struct LigacaoLancamento {
    ado::Connection conn;
    // True from a successful BeginTrans until the commit or rollback. Whoever ends the transaction
    // clears it, and the destructor relies on it.
    bool transaccao = false;

    // The flag is cleared before the rollback, so a rollback that throws is not tried a second
    // time.
    void desfaz()
    {
        if (!transaccao)
            return;
        transaccao = false;
        conn.RollbackTrans();
    }
    // Exceptions stop here: one leaving a destructor while another is being handled would end the
    // program. Rollback and close have separate guards, so a failed rollback still lets the
    // connection be closed.
    ~LigacaoLancamento()
    {
        try {
            desfaz();
        } catch (...) {
        }
        try {
            if (conn.State() != ado::adStateClosed)
                conn.Close();
        } catch (...) {
        }
    }
};

// The reason a business rule or posting routine left, emptied as it is taken.
QString motivoDeixado() { return std::exchange(gUltimaMensagemErro(), QString()).trimmed(); }

void aviso(const QString &texto) { forms::msgBox(texto, forms::vbExclamation); }

} // namespace
} // namespace guia_processar_cpp

namespace gp = guia_processar_cpp;

// Checks the input, posts through processa and then runs the steps that follow the commit. With no
// refusals the form hides, which ends Abrir's modal display; otherwise it stays open with the new
// document in the list and the reasons shown.
void FrmMovOcorrenciasGuiaTransp::cmdProcessarImprimir_Click()
{
    // One document per opening: after a commit the button stays off.
    if (m_processado)
        return;
    // Events are processed and other windows opened during the click, so the form may be gone when
    // a call returns. Its members are touched after those calls only while this pointer is still
    // set.
    QPointer<FrmMovOcorrenciasGuiaTransp> eu = this;
    QString tipo, numero, ano;
    // Tells the click that set m_blnProcessando from one that arrived during it. A second click
    // returns with this still false and so leaves the first one's flag alone.
    bool comecou = false;
    try {
        // The checks, in their order; the first that fails ends the click.
        if (!tipoValido())
            return;
        if (txtTipo->text().trimmed().isEmpty()) {
            focoSePossivel(txtTipo);
            return;
        }
        if (txtData->text().trimmed().isEmpty()) {
            focoSePossivel(txtData);
            return;
        }
        if (txtNumero->text().trimmed().isEmpty()) {
            focoSePossivel(txtNumero);
            return;
        }
        // Both sides are year-first text, so the plain string comparison is a date comparison.
        if (gEDiv().PData(txtData->text()) < gp::kDataMinima) {
            focoSePossivel(txtData);
            forms::msgBox(QStringLiteral("A Data não pode ser anterior a 01-07-2013."), forms::vbInformation);
            return;
        }
        bool algum = false;
        // List rows count from 1, and the search stops at the first checked one.
        for (int i = 1; i <= lvwProdutos->itemCount() && !algum; ++i)
            algum = lvwProdutos->isChecked(i);
        if (!algum) {
            gp::aviso(QStringLiteral("Não seleccionou qualquer produto!"));
            return;
        }
        // processa runs pending events in the middle of its transaction, so another click can get
        // this far; it is dropped here.
        if (m_blnProcessando)
            return;
        m_blnProcessando = true;
        comecou = true;

        // Rolled back (when still open) and closed as the click ends, before
        // any error of it is reported.
        gp::LigacaoLancamento ligacao;
        QString impDoc, poloTecnico;
        // False means the refusal has already been dealt with inside. If the form was destroyed
        // meanwhile, the follow-up steps are left out although the document is committed.
        if (processa(ligacao.conn, ligacao.transaccao, tipo, numero, ano, impDoc, poloTecnico) && eu) {
            const QStringList falhas = depoisDoCommit(tipo, numero, ano, impDoc, poloTecnico, ligacao.conn);
            if (eu && falhas.isEmpty()) {
                m_blnProcessando = false;
                hide();
            } else if (eu) {
                forms::setMousePointer(forms::MousePointer::Default);
                documentoFeito();
                // The number shown is the one the closing gave, returned through the numero
                // argument, not the one proposed on the form.
                gp::aviso(QStringLiteral("O Documento ") + tipo + u' ' + numero + QStringLiteral(" foi processado.")
                          + gp::kCrLf + gp::kCrLf + falhas.join(gp::kCrLf));
            }
        }
    } catch (const std::exception &e) {
        forms::setMousePointer(forms::MousePointer::Default);
        // m_processado separates an error before the commit, where nothing was kept, from one
        // after it, where the user has to learn that the document exists.
        if (eu && m_processado) {
            // The document stays: the message names it, and it can be printed from the list.
            passo([&] { documentoFeito(); });
            const auto *rt = dynamic_cast<const RtError *>(&e);
            // An RtError keeps its own number; other exceptions get the fixed one, so that the
            // message can be extended with the document's name.
            Erros(rt ? rt->number() : -2147467259L,
                  QStringLiteral("O Documento ") + tipo + u' ' + numero + QStringLiteral(" foi processado. ")
                      + errorDescription(e),
                  Caption, QStringLiteral("Gravar"));
        } else {
            Erros(e, Caption, QStringLiteral("Gravar"));
        }
    }
    if (comecou && eu)
        m_blnProcessando = false;
    forms::setMousePointer(forms::MousePointer::Default);
    // The posting's connection is closed by now, whatever ended the click.
    gRavo().TerminaProgramaPedido();
}

// Runs in one transaction: lock, check for left-over lines, post each checked product, close them
// into a document, write the pole's address, link it to the occurrence, commit. The reference
// arguments are filled along the way and are complete when it returns true.
bool FrmMovOcorrenciasGuiaTransp::processa(ado::Connection &conn, bool &transaccao, QString &strTipo,
                                           QString &strNumero, QString &strAno, QString &strImpDoc,
                                           QString &strPoloTecnico)
{
    forms::setMousePointer(forms::MousePointer::Hourglass);
    // Each refusal from here rolls the posting back before it is said.
    auto recusa = [&](const QString &texto) {
        // A refusal before BeginTrans has nothing to roll back. The flag goes down first, so the
        // caller's destructor does not roll back again.
        if (transaccao) {
            transaccao = false;
            conn.RollbackTrans();
        }
        forms::setMousePointer(forms::MousePointer::Default);
        // An end of the program asked for inside the transaction is said and
        // done now that the transaction is over.
        if (!gRavo().TerminaProgramaPedido())
            gp::aviso(texto);
        return false;
    };
    // Prefers the reason the failed routine left and falls back on the given text. This is why
    // gUltimaMensagemErro is cleared before each such call: an old message would be shown as the
    // cause.
    auto recusaComMotivo = [&](const QString &semMotivo) {
        const QString motivo = gp::motivoDeixado();
        return recusa(motivo.isEmpty() ? semMotivo : motivo);
    };

    strTipo = txtTipo->text();
    const QString dataMostrada = txtData->text();
    const QString pData = gEDiv().PData(dataMostrada);
    // The year is the first four characters: "2024-03-15" gives "2024". It identifies the document
    // together with type and number in the fiscal calls.
    strAno = pData.left(4);
    const QString cliente = m_strClienteForm;
    const TipoDocumentoGuia tipoDoc = leTipoDocumentoGuia(strTipo);
    strImpDoc = tipoDoc.ImpDoc;

    // No transaction exists yet, so this leaves without going through recusa.
    if (!gRavo().Abre_Connexao_Local(conn, 120, 60, false, true)) {
        forms::setMousePointer(forms::MousePointer::Default);
        return false;
    }
    conn.BeginTrans();
    // Set after BeginTrans has succeeded; if that throws, there is nothing to roll back.
    transaccao = true;
    // The lock row serialises the postings; without it they would not be.
    long bloqueadas = 0;
    // The update holds its lock on the row until the transaction ends, so a second posting waits
    // here. An empty table would update nothing and lock nobody out, hence the count test.
    conn.Execute(QStringLiteral("update lockfaccli set tmp=1"), &bloqueadas, ado::adExecuteNoRecords);
    if (bloqueadas < 1)
        return recusa(QStringLiteral("Não é possível processar o documento: a tabela de bloqueio lockfaccli não tem "
                                     "o seu registo.")
                      + gp::kCrLf + QStringLiteral("Contacte o responsável pelo sistema."));
    // The closing takes every open line of this user, customer and type:
    // lines left open before would go into this document.
    {
        // Read on the posting's connection after the lock is taken, so another posting that uses
        // the same lock cannot add lines between this check and the closing. One row is enough to
        // refuse.
        ado::Recordset rs = conn.Execute(
            QStringLiteral("Select Top 1 NumRegisto from MovProduto Where Terceiro=") + db::sqlQuote(cliente)
            + QStringLiteral(" and CliFor='C' and Tipo=") + db::sqlQuote(strTipo)
            + QStringLiteral(" and Fechado='N' and Utilizador=") + db::sqlQuote(gUtilizador()));
        const bool abertas = !rs.Eof();
        rs.Close();
        if (abertas)
            return recusa(QStringLiteral("Existem linhas em aberto do Tipo de Movimento ") + strTipo
                          + QStringLiteral(" para o cliente ") + cliente + QStringLiteral(" deste utilizador.")
                          + gp::kCrLf + QStringLiteral("Encerre ou elimine essas linhas antes de processar o documento."));
    }

    {
        // The lines' prices and roundings read the user's settings and the customer's row once a line at
        // least: the posting of each line (a procedure) may write anything, and forgets them.
        const ado::ReadCacheScope leituras;
        for (int i = 1; i <= lvwProdutos->itemCount(); ++i) {
            if (!lvwProdutos->isChecked(i))
                continue;
            PedidoLinhaGuia pedido;
            pedido.strOrigem = Caption;
            pedido.strProduto = gRavo().lvw_GetValue(*lvwProdutos, i, QStringLiteral("Codigo"));
            pedido.strCliente = cliente;
            pedido.strTipo = strTipo;
            pedido.strPData = pData;
            pedido.blnSemValor = chkSemValor->isChecked();
            pedido.tipo = tipoDoc;
            std::optional<posting::LancamentoMovProduto> linha = linhaDaGuia(pedido, conn);
            // No line came back for this product: it is skipped without a message and the loop
            // goes on.
            if (!linha)
                continue;
            gUltimaMensagemErro().clear();
            // One failed line refuses the whole document; the rollback also removes the lines
            // posted before it.
            if (!posting::LancMovProduto(*linha))
                return recusaComMotivo(QStringLiteral("Não foi possível lançar o produto ") + pedido.strProduto
                                       + QStringLiteral("!"));
        }
    }

    QString data = dataMostrada, pagaComo, utilizador = gUtilizador(),
            observa = QStringLiteral("Ref. processo de ocorrências nº") + m_strNumProcessoForm, vendedor;
    ado::Connection leitura = gConnEmpresa();
    gUltimaMensagemErro().clear();
    // Gathers the open lines just posted into one document and returns its number; a blank number
    // means it failed.
    strNumero = posting::FechaDocumentoAberto(Caption, QStringLiteral("C"), cliente, strTipo, data, pagaComo,
                                              utilizador, observa, QString(), conn, QString(), leitura, 0, vendedor);
    if (strNumero.trimmed().isEmpty())
        return recusaComMotivo(QStringLiteral("Não foi possível encerrar o Documento ") + strTipo);
    // Replaces the proposed number, which another posting may have taken meanwhile. The link row
    // below takes its number from this box.
    txtNumero->setText(strNumero);
    // Lets the new number be painted. The transaction is still open here, and m_blnProcessando
    // keeps a repeated click from starting a second posting.
    forms::doEvents();

    ado::Connection &empresa = gConnEmpresa();
    // The pole is reached in two steps: the occurrence gives the technician, and the technician
    // gives PoloDefault.
    const QString tecnico = LeCampoTabela(QStringLiteral("MovOcorrencias"), QStringLiteral("Tecnico"),
                                          QStringLiteral("NumProcesso"), m_strNumProcessoForm, QString(), empresa);
    strPoloTecnico = LeCampoTabela(QStringLiteral("TabTecnicos"), QStringLiteral("PoloDefault"),
                                   QStringLiteral("Codigo"), tecnico, QString(), empresa);
    ado::Recordset polo = empresa.Execute(QStringLiteral("Select * from TabPolos With (NoLock) Where Codigo=")
                                          + db::sqlQuote(strPoloTecnico));
    if (!polo.Eof()) {
        // The document leaves from the technician's pole: its address goes into the header.
        auto valor = [&](const char *coluna) {
            // Reads from the open recordset and returns a quoted literal, so it has to be used
            // before polo is closed.
            return db::sqlQuote(polo(QString::fromLatin1(coluna)).Value().toStringOrEmpty());
        };
        conn.Execute(QStringLiteral("Update MovCliente set Morada=") + valor("Morada") + QStringLiteral(",CodPostal=")
                         + valor("CodPostal") + QStringLiteral(",Local=") + valor("Localidade")
                         + QStringLiteral(",Pais=") + valor("Pais") + QStringLiteral(" where Tipo=")
                         + db::sqlQuote(strTipo) + QStringLiteral(" and Numero=") + db::sqlQuote(strNumero)
                         + QStringLiteral(" and Data=") + db::sqlQuote(pData),
                     nullptr, ado::adExecuteNoRecords);
        polo.Close();
        // The header changed: its control value again. One that cannot be
        // computed leaves no document behind without it.
        QString tipoControlo = strTipo, numeroControlo = strNumero;
        gUltimaMensagemErro().clear();
        // An empty result alone does not refuse the document; it does so when a reason was left as
        // well. Empty with no message carries on to the link row.
        if (fiscal::GerarControloDocumento(true, conn, tipoControlo, numeroControlo, strAno, false).isEmpty()
            && !gUltimaMensagemErro().trimmed().isEmpty())
            return recusaComMotivo(QString());
    } else {
        polo.Close();
    }

    // Written in the same transaction as the document, so neither exists without the other.
    // carregaDocumentos builds its list from these rows.
    conn.Execute(QStringLiteral("insert into MovOcorrenciasGTR (NumProcesso,Tipo,Numero,Data) values (")
                     + db::sqlQuote(m_strNumProcessoForm) + u',' + db::sqlQuote(strTipo) + u','
                     + db::sqlQuote(txtNumero->text()) + u',' + db::sqlQuote(pData) + u')',
                 nullptr, ado::adExecuteNoRecords);
    // The order of these lines matters: if the commit throws, transaccao is still true and the
    // destructor rolls back, while m_processado is still false and the error is reported as a
    // posting that was not kept.
    conn.CommitTrans();
    transaccao = false;
    m_processado = true;
    cmdProcessarImprimir->setEnabled(false);
    return true;
}

// The document is already committed, so nothing here can undo it. A step that leaves a reason does
// not stop the next one; an empty result tells the caller that the form can be hidden.
QStringList FrmMovOcorrenciasGuiaTransp::depoisDoCommit(const QString &strTipo, const QString &strNumero,
                                                        const QString &strAno, const QString &strImpDoc,
                                                        const QString &strPoloTecnico, ado::Connection &conn)
{
    QStringList falhas;
    // Taking the reason also empties it, so one step's message is not counted again for the next.
    auto recolhe = [&] {
        const QString motivo = gp::motivoDeixado();
        if (!motivo.isEmpty())
            falhas << motivo;
    };
    const QString poloCliente = LeCampoTabela(QStringLiteral("MovOcorrencias"), QStringLiteral("Polo"),
                                              QStringLiteral("NumProcesso"), m_strNumProcessoForm, QString(),
                                              gConnEmpresa());
    gUltimaMensagemErro().clear();
    // Loading at the technician's pole, unloading at the customer's.
    fiscal::frmDadosTransporte::Abrir(conn, strTipo, strNumero, strAno, true, false, QString(), false, QString(), false,
                                      ado::Connection(), QString(), QString(), QString(), QString(), strPoloTecnico,
                                      poloCliente);
    recolhe();
    forms::setMousePointer(forms::MousePointer::Default);
    // Uses the session's connection, which can read the document now that it is committed.
    fiscal::EnviaDocumentoAT(gConnEmpresa(), strTipo, strNumero, strAno, false, false, false);
    recolhe();
    // A document that fails this validation is not printed; its reason joins the list instead, and
    // it can be tried again from the documents list.
    if (fiscal::ValidarClassificacaoSaft(gConnEmpresa(), strTipo, strNumero, strAno, true, false)) {
        QString pdf;
        printing::ImprimeDocumento(strImpDoc, parametrosGerais().gArmazem, strTipo, strNumero, strAno,
                                   Variant(txtData->text()), m_strClienteForm, QString(), QString(), QString(),
                                   parametrosGerais().gCambioDefeito, false, false, true, false, pdf, QString(),
                                   false);
    } else {
        recolhe();
    }
    return falhas;
}

// Selects the last row because the list is ordered by NumRegisto and the new link row is expected
// at the end; with three documents row 3 is selected, ready for cmdImprimir.
void FrmMovOcorrenciasGuiaTransp::documentoFeito()
{
    cmdProcessarImprimir->setEnabled(false);
    carregaDocumentos();
    if (lvwDocumentos->itemCount() > 0)
        gRavo().lvw_SelectLinha(*lvwDocumentos, lvwDocumentos->itemCount());
}

// Prints an existing document again from the values in the list, independent of the type, date and
// number boxes. Nothing is posted, so no transaction is needed.
void FrmMovOcorrenciasGuiaTransp::cmdImprimir_Click()
{
    try {
        if (lvwDocumentos->itemCount() == 0)
            return;
        const QString tipo = gRavo().lvw_GetValue(*lvwDocumentos, 0, QStringLiteral("Tipo"));
        const QString numero = gRavo().lvw_GetValue(*lvwDocumentos, 0, QStringLiteral("Numero"));
        const QString data = gRavo().lvw_GetValue(*lvwDocumentos, 0, QStringLiteral("Data"));
        // The cell holds the display form of the date, so it is converted back before the year is
        // cut from it.
        const QString ano = gEDiv().PData(data).left(4);
        gUltimaMensagemErro().clear();
        // The same validation as after a posting: a refusal prints nothing and shows its reason if
        // one was left.
        if (!fiscal::ValidarClassificacaoSaft(gConnEmpresa(), tipo, numero, ano, true, false)) {
            const QString motivo = gp::motivoDeixado();
            if (!motivo.isEmpty())
                gp::aviso(motivo);
            return;
        }
        // The layout belongs to the listed document's type, which may differ from the type now in
        // the box, so it is read again here.
        const QString layout = LeCampoTabela(QStringLiteral("TabTipoMov"), QStringLiteral("ImpDoc"),
                                             QStringLiteral("Codigo"), tipo, QString(), gConnEmpresa());
        QString pdf;
        printing::ImprimeDocumento(layout, parametrosGerais().gArmazem, tipo, numero, ano, Variant(data),
                                   m_strClienteForm, QString(), QString(), QString(),
                                   parametrosGerais().gCambioDefeito, true, false, true, false, pdf, QString(),
                                   false);
    } catch (const std::exception &e) {
        Erros(e, Caption, QStringLiteral("Imprimir"));
    }
}

} // namespace wd::service
