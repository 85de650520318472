// The opening in its four modes and the chain of choices: customer,
// contracts, poles, technicians; the kinds.

#include "service/occurrences/frm_mov_ocorrencias_ins.h"

#include "core/ediv/ediv.h"
#include "core/errors/error_reporter.h"
#include "core/errors/passo.h"
#include "core/lookup/field_lookup.h"
#include "core/session/session_state.h"
#include "lookups/pesquisa_tabelas.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/list_view.h"
#include "platform/forms/prompt_service.h"
#include "platform/forms/run_time.h"
#include "platform/forms/timer.h"
#include "rules/ravo/ravo.h"
#include "ui/controls/edatas.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace wd::service {

namespace frm_mov_ocorrencias_ins_abrir_cpp {

// Reads one column of the current row as text. The name goes through fromLatin1, so column names
// passed here must stay within Latin-1.
QString campo(ado::Recordset &rs, const char *nome)
{
    return rs(QString::fromLatin1(nome)).Value().toStringOrEmpty();
}

// The first row whose code (the item's own text) begins with the code; 0 when none.
int procuraCodigo(forms::ListView &lista, const QString &codigo)
{
    // Rows count from 1, which leaves 0 free to mean that no row matched. When several rows match,
    // the first in list order wins.
    for (int i = 1; i <= lista.itemCount(); ++i)
        if (gRavo().lvw_GetValue(lista, i, QStringLiteral("codigo")).startsWith(codigo))
            return i;
    return 0;
}

} // namespace frm_mov_ocorrencias_ins_abrir_cpp

namespace moa = frm_mov_ocorrencias_ins_abrir_cpp;

// The work runs inside this call, so callers may capture their locals by reference. Exceptions not
// derived from std::exception pass through to the caller. The accao text goes to the error
// reporter together with the form's caption.
void FrmMovOcorrenciasINS::evento(const QString &accao, const std::function<void()> &f)
{
    try {
        f();
    } catch (const std::exception &e) {
        Erros(e, caption(), accao);
    }
}

void AbrirOcorrencia(qint32 lngNumRegisto, const QString &strAccao)
{
    forms::global<FrmMovOcorrenciasINS>().Abrir(lngNumRegisto, strAccao);
}

// Loads the record, then locks the form if the mode is "V", and shows it last, so the user first
// sees it filled. One instance serves one opening; m_aberto marks it as used.
void FrmMovOcorrenciasINS::Abrir(qint32 lngNumRegisto_, const QString &strAccao_)
{
    // A refused unload keeps the current form as it is and drops the new request. After a
    // successful unload no member of this object is touched: the request goes to the instance that
    // forms::global then gives, whose own m_aberto starts as false, so the forwarding ends there.
    if (m_aberto) {
        // Every opening starts from a fresh form: nothing of the last one stays.
        if (!unload())
            return;
        forms::global<FrmMovOcorrenciasINS>().Abrir(lngNumRegisto_, strAccao_);
        return;
    }
    m_aberto = true;
    // The mode is compared with capital letters everywhere else, so " v " has to become "V" here.
    strAccaoForm = strAccao_.trimmed().toUpper();
    passo([&] { carregaOcorrencia(lngNumRegisto_); });
    passo([&] { lvwClienteProdutos_ItemCheck(lvwClienteProdutos->selectedItem()); });
    // Tested after the load because regraSoLeitura can turn another mode into "V" while the record
    // is read. The close button is enabled after the general call, so that a form opened for
    // viewing can still be closed with it.
    if (strAccaoForm == QLatin1String("V")) {
        passo([&] {
            gRavo().Enabled_Objectos(*this, true, true, true, true, true, true, true, true, true, true, true);
            cmdFechar->setEnabled(true);
        });
    }
    showForm(forms::ShowMode::Modeless);
}

// Fills the form from the stored row by replaying the user's own path: customer, contracts, pole,
// technician. The order matters, because each choice reloads the lists that the next one searches.
void FrmMovOcorrenciasINS::carregaOcorrencia(qint32 lngNumRegisto_)
{
    ado::Recordset rs;
    rs.Open(QStringLiteral("Select * from MovOcorrencias With (NoLock) Where NumRegisto=") +
                db::sqlNumber(qint64{lngNumRegisto_}),
            gConnEmpresa(), ado::adOpenForwardOnly, ado::adLockReadOnly);
    // Without a stored row the form keeps the state it had after loading, with the customer box
    // and the timer untouched.
    if (rs.Eof())
        return;
    // Remembered now because strAccaoForm changes from "R" to "N" halfway through, and the last
    // step still has to know that this began as a complaint.
    const bool reclamacao = strAccaoForm == QLatin1String("R");
    // While this is set, CarregaClientePolos does not act on the first pole it marks. Without it,
    // products and technicians would be loaded for that pole before the saved one is chosen.
    blnCarregando = true;
    // The timer stays off while a stored record is shown; the complaint branch below turns it on
    // again. The customer of a stored record cannot be changed, so its box and button are
    // disabled.
    tmrHora->setEnabled(false);
    txtCliente->setEnabled(false);
    cmdCliente->setEnabled(false);
    passo([&] {
        lblNumProcesso->setText(moa::campo(rs, "NumProcesso"));
        const QString reclamado = moa::campo(rs, "NumProcessoReclamado").trimmed();
        if (!reclamado.isEmpty()) {
            fraNumProcessoReclamado->show();
            lblNumProcessoReclamado->setText(reclamado);
        }
    });
    passo([&] {
        lblDataRegisto->setText(gEDiv().GData(moa::campo(rs, "DataRegisto")));
        lblHoraRegisto->setText(moa::campo(rs, "HoraRegisto"));
    });
    const std::pair<ui::EDatas *, const char *> datas[] = {{edatDataSaidaTecPolo, "DataSaidaTecPolo"},
                                                           {edatDataChegadaTecCli, "DataChegadaTecCli"},
                                                           {edatDataSaidaTecCli, "DataSaidaTecCli"},
                                                           {edatDataConclusao, "DataConclusao"}};
    for (const auto &[d, c] : datas)
        passo([&] { d->setConteudo(gEDiv().GData(moa::campo(rs, c))); });
    const std::pair<QLineEdit *, const char *> horas[] = {{txtHoraSaidaTecPolo, "HoraSaidaTecPolo"},
                                                          {txtHoraChegadaTecCli, "HoraChegadaTecCli"},
                                                          {txtHoraSaidaTecCli, "HoraSaidaTecCli"},
                                                          {txtHoraConclusao, "HoraConclusao"}};
    for (const auto &[h, c] : horas)
        passo([&] { h->setText(moa::campo(rs, c)); });
    // The contract number must be set before the customer handler runs, since
    // CarregaClienteContratos uses it to mark the saved contract.
    passo([&] {
        strNumContratoRegisto = moa::campo(rs, "NumContrato");
        txtCliente->setText(moa::campo(rs, "Cliente"));
        txtCliente_LostFocus();
    });
    // A complaint becomes a new record that copies the old one. The switch to "N" comes after the
    // contracts were loaded, so the date filter of CarregaClienteContratos does not apply to them
    // and the old record's contract can still be found.
    if (reclamacao) {
        passo([&] {
            strAccaoForm = QStringLiteral("N");
            fraNumProcessoReclamado->show();
            // The old process number must be copied before its label is cleared: process 120
            // becomes the process complained about, and the new record has no number yet.
            lblNumProcessoReclamado->setText(lblNumProcesso->text());
            lblNumProcesso->clear();
            lblDataRegisto->clear();
            lblHoraRegisto->clear();
            // The time points belong to the old process, so the new one starts with all four dates
            // and hours empty.
            for (const auto &d : datas)
                d.first->setConteudo(QString());
            for (const auto &h : horas)
                h.first->clear();
            tmrHora->setEnabled(true);
            // Called directly so that the first update does not wait for the timer's interval.
            tmrHora_Timer();
        });
    }
    // Pole before technician: choosing the pole reloads the technicians when only those of its
    // support pole are listed, and the saved technician is then searched in that list.
    passo([&] { escolhePoloGuardado(moa::campo(rs, "Polo")); });
    passo([&] { escolheTecnicoGuardado(moa::campo(rs, "Tecnico")); });
    // Comes after the pole because in mode "N", which a complaint has by now, choosing a pole
    // writes its own responsible person and contacts. The values of the record must overwrite
    // those.
    passo([&] {
        txtResponsavel->setText(moa::campo(rs, "Responsavel"));
        txtContactos->setText(moa::campo(rs, "Contactos"));
        txtOcorrencia->setText(moa::campo(rs, "Ocorrencia"));
        // Setting the text from code does not move the focus, so the handler is called by hand to
        // bring the description label in line with the code. The same holds for the intervention
        // below.
        txtOcorrencia_LostFocus();
        txtObservacao->setPlainText(moa::campo(rs, "Observacao"));
        txtIntervencao->setText(moa::campo(rs, "Intervencao"));
        txtIntervencao_LostFocus();
    });
    // Skipped for a complaint, since the conclusion date in the row is that of the old process and
    // must not lock the new one.
    passo([&] {
        if (!reclamacao)
            regraSoLeitura(moa::campo(rs, "DataConclusao"));
    });
    // Cleared after the last choice, so that from here on a click on a contract also loads the
    // data of its first pole.
    blnCarregando = false;
    rs.Close();
}

// Marks the pole saved in the record and runs its click handler, which loads the products and
// technicians that depend on it.
void FrmMovOcorrenciasINS::escolhePoloGuardado(const QString &strPolo)
{
    const int linha = moa::procuraCodigo(*lvwClientePolos, strPolo);
    if (linha == 0) {
        // The contract's list lacks this pole, so the name for the message is read from TabPolos
        // by its code.
        const QString descricao = LeCampoTabela(QStringLiteral("TabPolos"), QStringLiteral("Descricao"),
                                                QStringLiteral("Codigo"), strPolo, QString(), gConnEmpresa());
        forms::msgBox(QStringLiteral("O pólo [") + descricao + QStringLiteral("] já não pertence a este contrato!"),
                      forms::vbExclamation);
        return;
    }
    lvwClientePolos->ensureVisible(linha);
    lvwClientePolos->setSelected(linha, true);
    lvwClientePolos_ItemClick();
}

// Searches the technicians now listed: those of the support pole, or all of them when the box to
// see all is checked. A technician who has since moved to another pole is reported by name, and
// the handler is not run.
void FrmMovOcorrenciasINS::escolheTecnicoGuardado(const QString &strTecnico)
{
    const int linha = moa::procuraCodigo(*lvwTecnicos, strTecnico);
    if (linha == 0) {
        const QString descricao = LeCampoTabela(QStringLiteral("TabTecnicos"), QStringLiteral("Descricao"),
                                                QStringLiteral("Codigo"), strTecnico, QString(), gConnEmpresa());
        forms::msgBox(QStringLiteral("O Técnico [") + descricao + QStringLiteral("] já não pertence a este Pólo!"),
                      forms::vbExclamation);
        return;
    }
    lvwTecnicos->ensureVisible(linha);
    lvwTecnicos->setSelected(linha, true);
    lvwTecnicos_ItemClick();
}

// A process with a conclusion date opens for viewing only, unless cmdPermiteAltProcConcluido is
// enabled, which serves here as the permission to change it. Setting "V" is what makes Abrir lock
// the controls afterwards.
void FrmMovOcorrenciasINS::regraSoLeitura(const QString &strDataConclusao)
{
    if (cmdPermiteAltProcConcluido->isEnabled() || strDataConclusao.trimmed().isEmpty())
        return;
    strAccaoForm = QStringLiteral("V");
    cmdGravar->setEnabled(false);
}

// Only customers with a pole of kind "Cliente" pass.
void FrmMovOcorrenciasINS::pesquisaCliente(bool comGrelha)
{
    // The join gives one row per pole, so a customer with three such poles would be listed three
    // times without the distinct.
    lookups::gPesquisaTabelas().Clientes(txtCliente, lblCliente, comGrelha, QStringLiteral(" and TabPolos.Tipo='Cliente' "),
                                         QString(), 8,
                                         QStringLiteral(" inner join TabPolos on TabPolos.Cliente=Clientes.Codigo "),
                                         QStringLiteral(" distinct "), lookups::LigacaoOpcional(gConnEmpresa()));
}

// Leaving the customer box starts the whole chain of lists; carregaOcorrencia also calls it
// directly. The text is read after the search, which is handed the box itself. An empty customer
// clears what depended on the previous one.
void FrmMovOcorrenciasINS::txtCliente_LostFocus()
{
    pesquisaCliente(false);
    const QString cliente = txtCliente->text().trimmed();
    if (cliente.isEmpty())
        LimpaTudo();
    else
        evento(QStringLiteral("Cliente"), [&] { CarregaClienteContratos(txtCliente->text()); });
}

void FrmMovOcorrenciasINS::cmdCliente_Click()
{
    pesquisaCliente(true);
}

// Lists the customer's contracts, marks one and passes its number on to CarregaClientePolos, which
// continues the chain.
void FrmMovOcorrenciasINS::CarregaClienteContratos(const QString &strCliente)
{
    lvwClienteContratos->clearItems();
    QString sql = QStringLiteral("Select NumContrato,Descricao,TempoMaxIntervencao,TipoTempoIntervencao "
                                 "from TabContratos With (NoLock) Where NumRegisto>0 and Cliente=") +
                  db::sqlQuote(strCliente);
    // In mode "N" a contract must cover the registration date, both end days included. Other modes
    // list all contracts of the customer, so an old occurrence still finds one that has ended.
    const QString registo = gEDiv().PData(lblDataRegisto->text().trimmed());
    if (strAccaoForm == QLatin1String("N") && !registo.isEmpty())
        sql += QStringLiteral(" and DataInicio<=") + db::sqlQuote(registo) + QStringLiteral(" and DataFim>=") +
               db::sqlQuote(registo);
    ado::Recordset rs;
    rs.Open(sql, gConnEmpresa(), ado::adOpenForwardOnly, ado::adLockReadOnly);
    while (!rs.Eof()) {
        const long linha = gRavo().lvw_AddLinha(*lvwClienteContratos);
        gRavo().lvw_PutValue(*lvwClienteContratos, linha, QStringLiteral("NumContrato"), moa::campo(rs, "NumContrato"));
        gRavo().lvw_PutValue(*lvwClienteContratos, linha, QStringLiteral("descricao"), moa::campo(rs, "Descricao"));
        // A missing time counts as 0, and the conversion to a whole number drops decimals: 2.5
        // with the unit "H" is shown as "2 H".
        const Variant tempo = rs(QStringLiteral("TempoMaxIntervencao")).Value();
        const QString numero = tempo.isNull() || tempo.isEmpty() ? QStringLiteral("0")
                                                                 : QString::number(qint64(tempo.toDouble()));
        gRavo().lvw_PutValue(*lvwClienteContratos, linha, QStringLiteral("TempoIntervencao"),
                             numero + QLatin1Char(' ') + moa::campo(rs, "TipoTempoIntervencao"));
        lvwClienteContratos->setSelected(static_cast<int>(linha), true);
        rs.MoveNext();
    }
    rs.Close();
    if (lvwClienteContratos->itemCount() > 0) {
        // Without a saved contract the first row is chosen. With one, its own row is chosen, or
        // the last when it is not listed: among five contracts, a saved one in row 3 gives 3 and
        // an absent one gives 5.
        int escolhido = 1;
        if (!strNumContratoRegisto.trimmed().isEmpty()) {
            escolhido = lvwClienteContratos->itemCount();
            for (int i = 1; i <= lvwClienteContratos->itemCount(); ++i) {
                if (gRavo().lvw_GetValue(*lvwClienteContratos, i, QStringLiteral("NumContrato")) == strNumContratoRegisto) {
                    escolhido = i;
                    break;
                }
            }
        }
        lvwClienteContratos->setSelected(escolhido, true);
    }
    lvwClienteContratos->growColumnsToContents();
    const int sel = lvwClienteContratos->selectedItem();
    // Called even when there is no contract, so that the poles of the previous customer do not
    // stay on screen.
    CarregaClientePolos(sel > 0 ? gRavo().lvw_GetValue(*lvwClienteContratos, sel, QStringLiteral("NumContrato"))
                                : QString());
}

void FrmMovOcorrenciasINS::lvwClienteContratos_ItemClick()
{
    const int sel = lvwClienteContratos->selectedItem();
    if (sel <= 0)
        return;
    evento(QStringLiteral("Contratos"), [&] {
        CarregaClientePolos(gRavo().lvw_GetValue(*lvwClienteContratos, sel, QStringLiteral("NumContrato")));
    });
}

void FrmMovOcorrenciasINS::CarregaClientePolos(const QString &strNumContrato)
{
    lvwClientePolos->clearItems();
    // The list of all technicians does not depend on the pole, so it is kept when that box is
    // checked.
    if (!chkVerTodosTecnicos->isChecked())
        lvwTecnicos->clearItems();
    ado::Recordset rs;
    rs.Open(QStringLiteral("Select TabPolos.Codigo,TabPolos.Descricao,TabPolos.DescricaoMorada from TabContratosPolos "
                           "Inner Join TabPolos on TabPolos.Codigo=TabContratosPolos.Polo "
                           "where TabContratosPolos.NumContrato=") +
                db::sqlQuote(strNumContrato) + QStringLiteral(" order by TabPolos.Descricao"),
            gConnEmpresa(), ado::adOpenForwardOnly, ado::adLockReadOnly);
    while (!rs.Eof()) {
        const long linha = gRavo().lvw_AddLinha(*lvwClientePolos);
        gRavo().lvw_PutValue(*lvwClientePolos, linha, QStringLiteral("codigo"), moa::campo(rs, "Codigo"));
        gRavo().lvw_PutValue(*lvwClientePolos, linha, QStringLiteral("descricao"), moa::campo(rs, "Descricao"));
        gRavo().lvw_PutValue(*lvwClientePolos, linha, QStringLiteral("descricaomorada"), moa::campo(rs, "DescricaoMorada"));
        rs.MoveNext();
    }
    rs.Close();
    if (lvwClientePolos->itemCount() > 0)
        lvwClientePolos->setSelected(1, true);
    lvwClientePolos->growColumnsToContents();
    // Runs also when the contract has no poles, so that the dependent lists are refreshed for an
    // empty pole. During a load escolhePoloGuardado does this for the saved pole instead.
    if (!blnCarregando)
        lvwClientePolos_ItemClick();
}

void FrmMovOcorrenciasINS::lvwClientePolos_ItemClick()
{
    const int sel = lvwClientePolos->selectedItem();
    const QString polo = sel > 0 ? gRavo().lvw_GetValue(*lvwClientePolos, sel, QStringLiteral("codigo")) : QString();
    evento(QStringLiteral("Pólos"), [&] {
        // A new occurrence takes the contact data from the chosen pole, replacing what was typed.
        // In the other modes the boxes keep what the record holds.
        if (strAccaoForm == QLatin1String("N")) {
            ado::Recordset rs;
            rs.Open(QStringLiteral("Select Responsavel,Contactos from TabPolos With (NoLock) Where Codigo=") +
                        db::sqlQuote(polo),
                    gConnEmpresa(), ado::adOpenForwardOnly, ado::adLockReadOnly);
            if (!rs.Eof()) {
                txtResponsavel->setText(moa::campo(rs, "Responsavel"));
                txtContactos->setText(moa::campo(rs, "Contactos"));
            }
            rs.Close();
        }
        CarregaClienteProdutos(polo);
        // CarregaTecnicos ends by reloading the product list, so with the box checked a change of
        // pole leaves both technicians and that list as they are.
        if (!chkVerTodosTecnicos->isChecked())
            CarregaTecnicos(polo);
    });
}

void FrmMovOcorrenciasINS::CarregaTecnicos(const QString &strPolo)
{
    QString condicao;
    // The filter uses the support pole of the customer's pole, not the pole itself: if pole "C1"
    // has "A7" as PoloApoio, the technicians whose PoloDefault is "A7" are listed.
    if (!chkVerTodosTecnicos->isChecked())
        condicao = QStringLiteral(" And TabTecnicos.PoloDefault=") +
                   db::sqlQuote(LeCampoTabela(QStringLiteral("TabPolos"), QStringLiteral("PoloApoio"),
                                              QStringLiteral("Codigo"), strPolo, QString(), gConnEmpresa()));
    lvwTecnicos->clearItems();
    ado::Recordset rs;
    // TabTecnicos.* already brings a Descricao column, so the pole's description needs its own
    // alias. The inner join leaves out technicians whose default pole does not exist in TabPolos.
    rs.Open(QStringLiteral("Select TabTecnicos.*,MPoloDescricao=TabPolos.Descricao from TabTecnicos "
                           "Inner Join TabPolos on TabPolos.Codigo=TabTecnicos.PoloDefault "
                           "where TabTecnicos.NumRegisto>0 ") +
                condicao + QStringLiteral(" order by TabTecnicos.Descricao"),
            gConnEmpresa(), ado::adOpenForwardOnly, ado::adLockReadOnly);
    while (!rs.Eof()) {
        const long linha = gRavo().lvw_AddLinha(*lvwTecnicos);
        gRavo().lvw_PutValue(*lvwTecnicos, linha, QStringLiteral("codigo"), moa::campo(rs, "Codigo"));
        gRavo().lvw_PutValue(*lvwTecnicos, linha, QStringLiteral("descricao"), moa::campo(rs, "Descricao"));
        gRavo().lvw_PutValue(*lvwTecnicos, linha, QStringLiteral("PoloDefault"), moa::campo(rs, "PoloDefault"));
        gRavo().lvw_PutValue(*lvwTecnicos, linha, QStringLiteral("PoloDescricao"), moa::campo(rs, "MPoloDescricao"));
        rs.MoveNext();
    }
    rs.Close();
    if (lvwTecnicos->itemCount() > 0)
        lvwTecnicos->setSelected(1, true);
    lvwTecnicos->growColumnsToContents();
    // The first technician is marked before this call, because the products are reloaded whenever
    // the technician changes, as in lvwTecnicos_ItemClick.
    CarregaProdutos();
}

void FrmMovOcorrenciasINS::lvwTecnicos_ItemClick()
{
    evento(QStringLiteral("Técnicos"), [&] { CarregaProdutos(); });
}

// Serves both directions of the box. The pole passed on matters only when the box is unchecked, as
// CarregaTecnicos ignores it otherwise.
void FrmMovOcorrenciasINS::chkVerTodosTecnicos_Click()
{
    const int sel = lvwClientePolos->selectedItem();
    evento(QStringLiteral("Ver Todos"), [&] {
        CarregaTecnicos(sel > 0 ? gRavo().lvw_GetValue(*lvwClientePolos, sel, QStringLiteral("codigo")) : QString());
    });
}

// Empties what hangs on the customer. Lists set to show everything are kept, since they do not
// depend on the customer; the intervention, dates and hours are not touched either.
void FrmMovOcorrenciasINS::LimpaTudo()
{
    // Forgotten first, so that the next customer's contracts start at the first row instead of
    // searching for the old number.
    passo([&] { strNumContratoRegisto.clear(); });
    passo([&] { lvwClienteContratos->clearItems(); });
    passo([&] { lvwClientePolos->clearItems(); });
    passo([&] { lvwClienteProdutos->clearItems(); });
    passo([&] {
        if (!chkVerTodosTecnicos->isChecked())
            lvwTecnicos->clearItems();
    });
    passo([&] {
        if (!chkVerTodosProdutos->isChecked())
            lvwProdutos->clearItems();
    });
    passo([&] { lblNumProcesso->clear(); });
    passo([&] { txtResponsavel->clear(); });
    passo([&] { txtContactos->clear(); });
    passo([&] {
        txtOcorrencia->clear();
        // Run with the empty code so that the description label does not keep the old text.
        txtOcorrencia_LostFocus();
    });
    passo([&] { txtObservacao->clear(); });
}

void FrmMovOcorrenciasINS::txtOcorrencia_LostFocus()
{
    lookups::gPesquisaTabelas().Ocorrencia_Domvar(txtOcorrencia, lblOcorrencia, false, QString(), QString());
}

void FrmMovOcorrenciasINS::cmdOcorrencia_Click()
{
    // The focus goes to the observation box when the code box is disabled, as a disabled widget
    // cannot take it. The cast gives both branches a common pointer type.
    QWidget *foco = txtOcorrencia->isEnabled() ? static_cast<QWidget *>(txtOcorrencia) : txtObservacao;
    foco->setFocus(Qt::OtherFocusReason);
    // Lets the pending focus events run before the search grid opens, so their handlers do not run
    // in the middle of it.
    forms::doEvents();
    lookups::gPesquisaTabelas().Ocorrencia_Domvar(txtOcorrencia, lblOcorrencia, true, QString(), QString());
}

void FrmMovOcorrenciasINS::txtIntervencao_LostFocus()
{
    lookups::gPesquisaTabelas().Intervencao_Domvar(txtIntervencao, lblIntervencao, false, QString(), QString());
}

void FrmMovOcorrenciasINS::cmdIntervencao_Click()
{
    txtIntervencao->setFocus(Qt::OtherFocusReason);
    forms::doEvents();
    lookups::gPesquisaTabelas().Intervencao_Domvar(txtIntervencao, lblIntervencao, true, QString(), QString());
}

} // namespace wd::service
