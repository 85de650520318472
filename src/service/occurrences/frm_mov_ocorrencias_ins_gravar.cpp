// "&Gravar": the entries into a save request, the save, then the list
// refreshed and the form closed.

#include "service/occurrences/frm_mov_ocorrencias_ins.h"

#include "core/ediv/ediv.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/list_view.h"
#include "platform/forms/run_time.h"
#include "rules/ravo/ravo.h"
#include "service/occurrences/gravacao_ocorrencia.h"
#include "ui/controls/edatas.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace wd::service {

namespace frm_mov_ocorrencias_ins_gravar_cpp {

// Rows count from 1, so a selectedItem of 0 or less means no row. The empty string then reaches
// VerificaOcorrencia, which reports the missing contract, pole or technician.
QString valorSeleccionado(forms::ListView &lista, const QString &campo)
{
    const int sel = lista.selectedItem();
    return sel > 0 ? gRavo().lvw_GetValue(lista, sel, campo) : QString();
}

// Goes by the check marks, not the selection, and keeps the order of the rows, which becomes the
// order of the movements written.
QStringList codigosMarcados(forms::ListView &lista)
{
    QStringList codigos;
    for (int i = 1; i <= lista.itemCount(); ++i)
        if (lista.isChecked(i))
            codigos << gRavo().lvw_GetValue(lista, i, QStringLiteral("codigo"));
    return codigos;
}

// Clears the running flag however the save ends.
class SoUmaGravacao {
public:
    // Holds a reference to the form's own flag, so the form must outlive this object. Copying is
    // deleted because a copy's destructor would clear the flag while the save still runs.
    explicit SoUmaGravacao(bool &aGravar) : m_aGravar(aGravar) { m_aGravar = true; }
    ~SoUmaGravacao() { m_aGravar = false; }
    SoUmaGravacao(const SoUmaGravacao &) = delete;
    SoUmaGravacao &operator=(const SoUmaGravacao &) = delete;

private:
    bool &m_aGravar;
};

} // namespace frm_mov_ocorrencias_ins_gravar_cpp

namespace mog = frm_mov_ocorrencias_ins_gravar_cpp;

void FrmMovOcorrenciasINS::cmdGravar_Click()
{
    // A click while the save runs (its boxes let events through) does nothing.
    if (m_gravando)
        return;
    PedidoOcorrencia pedido;
    // Declared outside the block so that the result is still there once the guard has cleared the
    // flag.
    Gravacao gravacao;
    {
        const mog::SoUmaGravacao umaSo(m_gravando);
        pedido.numProcesso = lblNumProcesso->text();
        Aluguer::DadosOcorrencia &d = pedido.dados;
        d.dataRegisto = gEDiv().PData(lblDataRegisto->text());
        d.horaRegisto = lblHoraRegisto->text();
        d.cliente = txtCliente->text();
        d.numContrato = mog::valorSeleccionado(*lvwClienteContratos, QStringLiteral("NumContrato"));
        d.polo = mog::valorSeleccionado(*lvwClientePolos, QStringLiteral("codigo"));
        d.tecnico = mog::valorSeleccionado(*lvwTecnicos, QStringLiteral("codigo"));
        // The same technician row gives both the technician and the pole of intervention. With no
        // row selected both are empty, and the check on the pole answers first.
        d.poloIntervencao = mog::valorSeleccionado(*lvwTecnicos, QStringLiteral("PoloDefault"));
        d.ocorrencia = txtOcorrencia->text();
        d.responsavel = txtResponsavel->text();
        d.contactos = txtContactos->text();
        d.observacao = txtObservacao->toPlainText();
        d.intervencao = txtIntervencao->text();
        // Dates pass through PData, while times go in as typed; the checks trim them only to see
        // whether they are blank.
        d.dataSaidaTecPolo = gEDiv().PData(edatDataSaidaTecPolo->Conteudo());
        d.horaSaidaTecPolo = txtHoraSaidaTecPolo->text();
        d.dataChegadaTecCli = gEDiv().PData(edatDataChegadaTecCli->Conteudo());
        d.horaChegadaTecCli = txtHoraChegadaTecCli->text();
        d.dataSaidaTecCli = gEDiv().PData(edatDataSaidaTecCli->Conteudo());
        d.horaSaidaTecCli = txtHoraSaidaTecCli->text();
        d.dataConclusao = gEDiv().PData(edatDataConclusao->Conteudo());
        d.horaConclusao = txtHoraConclusao->text();
        d.numProcessoReclamado = lblNumProcessoReclamado->text();
        // A check in the customer's list means the product is taken away; a check in the
        // technician's list means it is installed at the customer.
        pedido.produtosRetirados = mog::codigosMarcados(*lvwClienteProdutos);
        pedido.produtosInstalados = mog::codigosMarcados(*lvwProdutos);
        gravacao = GravaOcorrencia(caption(), pedido);
    }

    if (gravacao.resultado == ResultadoGravacao::VerificacaoFalhou) {
        QWidget *foco = nullptr;
        // The contract, pole and technician checks point at list selections and have no case here,
        // so the focus stays where it is.
        switch (gravacao.falha) {
        case FalhaVerificacao::Cliente: foco = txtCliente; break;
        case FalhaVerificacao::Ocorrencia: foco = txtOcorrencia; break;
        case FalhaVerificacao::HoraConclusao: foco = txtHoraConclusao; break;
        case FalhaVerificacao::Intervencao: foco = txtIntervencao; break;
        default: break;
        }
        if (foco && foco->isEnabled())
            foco->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (gravacao.resultado != ResultadoGravacao::Gravada)
        return; // the save said why; every entry stays for another try

    // Reached only after the commit, so clearing the entries loses nothing that was not saved.
    LimpaTudo();
    forms::doEvents();
    QString lista = QStringLiteral("frmMovOcorrencias");
    if (gRavo().IsLoaded(lista)) {
        if (forms::Form *historico = forms::FormRegistry::instance().find(QStringLiteral("frmMovOcorrencias"))) {
            // Clicking the history form's own search button reruns its query, so the saved
            // occurrence can show up. If the form is not loaded or has no such button, the refresh
            // is skipped and this form still closes.
            if (auto *pesquisar = historico->control<QPushButton>(QStringLiteral("cmdPesquisar")))
                pesquisar->click();
        }
    }
    unload();
}

} // namespace wd::service
