// The opening of the transport data dialog and its load: an existing row,
// or the proposal of a new one, then the silent save or the dialog.

#include "fiscal/transport/frm_dados_transporte.h"

#include "core/ediv/ediv.h"
#include "core/errors/passo.h"
#include "core/lookup/field_lookup.h"
#include "core/session/session_state.h"
#include "fiscal/transport/definicoes_transporte.h"
#include "fiscal/transport/fontes_proposta_bd.h"
#include "fiscal/transport/relogio_transporte.h"
#include "lookups/pesquisa_tabelas.h"
#include "platform/app_info.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/run_time.h"
#include "rules/ravo/ravo.h"
#include "rules/ravo/ravo_reads.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace wd::fiscal {

namespace frm_dados_transporte_abrir_cpp {

const QString kDesconhecido = QStringLiteral("Desconhecido");

// Sorts a module by the side that ladoDoModulo gives it. A module whose side is neither "C" nor
// "F" fails both this test and the next one, and Abrir then leaves without loading anything.
bool moduloCliente(const QString &modulo) { return ravo_reads::ladoDoModulo(modulo) == QLatin1String("C"); }

bool moduloFornecedor(const QString &modulo) { return ravo_reads::ladoDoModulo(modulo) == QLatin1String("F"); }

// The form goes when the opening ends, whichever way it ends.
struct DescarregaNoFim {
    // Held by reference: the guard acts on the shared form that Abrir fetched, so it must be
    // declared after that form and live no longer than the call.
    DialogoDadosTransporte &form;
    ~DescarregaNoFim()
    {
        passo([&] { form.unload(); });
    }
};

} // namespace frm_dados_transporte_abrir_cpp

using namespace frm_dados_transporte_abrir_cpp;

// Runs one opening from start to end on the shared form: takes over the arguments, reads the
// type's row, loads or proposes the data, lays the caller's dates over it, then saves silently or
// shows the dialog. The steps depend on this order: the load needs the class and module from
// leTipoMovimento, and the decision at the end needs m_encontrado from the load.
void DialogoDadosTransporte::Abrir(ado::Connection ConnCargas_, const QString &strTipo_, const QString &strNumero_,
                                   const QString &strAno_, bool blnPrimeiroRegisto_, bool blnMostraForm_FORCADO,
                                   const QString &strNumObra_, bool blnInverteSentidoCargas_FORCADO_,
                                   const QString &strDescarga_Armazem_, bool blnNaoMostraForm_FORCADO_,
                                   ado::Connection ConnKelvor_, const QString &strPDataIniTransp,
                                   const QString &strHoraIniTransp, const QString &strPDataFimTransp,
                                   const QString &strHoraFimTransp, const QString &strPoloOrigem_,
                                   const QString &strPoloDestino_)
{
    DialogoDadosTransporte &f = forms::global<DialogoDadosTransporte>();
    // Declared before any other step, so the early returns for a foreign module and for a document
    // not found unload the form just as the normal end does.
    const DescarregaNoFim fim{f};
    f.m_carregado = true;
    f.m_datasLidas.clear();
    f.m_conn = std::move(ConnCargas_);
    f.m_connManutencao = std::move(ConnKelvor_);
    f.m_tipo = strTipo_;
    f.m_numero = strNumero_;
    f.m_ano = strAno_;
    f.m_primeiroRegisto = blnPrimeiroRegisto_;
    f.m_naoMostraForm = blnNaoMostraForm_FORCADO_;
    f.m_inverteForcado = blnInverteSentidoCargas_FORCADO_;
    f.m_numObra = strNumObra_;
    f.m_armazemDescarga = strDescarga_Armazem_;
    f.m_poloOrigem = strPoloOrigem_;
    f.m_poloDestino = strPoloDestino_;

    // A missing or closed connection becomes gConnEmpresa here, for all that follows.
    passo([&] {
        if (f.m_conn.State() != ado::adStateOpen)
            f.m_conn = gConnEmpresa();
    });
    passo([&] { f.leTipoMovimento(); });
    // The module comes from the type's row when that was read; otherwise it is looked up alone, so
    // the check below still has a value to judge.
    const QString modulo = f.m_tipoLido ? f.m_modulo
                                        : LeCampoTabela(QStringLiteral("TabTipoMov"), QStringLiteral("Modulo"),
                                                        QStringLiteral("Codigo"), strTipo_, QString(), f.m_conn);
    // Must stay ahead of the load, because CarregaDadosTransporte can delete the document's
    // DadosTransporte row.
    if (!moduloCliente(modulo) && !moduloFornecedor(modulo))
        return;
    // Tests the flag as the caller gave it. The load may set it to true later, when the document
    // has no row, and the cancel button then stays visible although a new record is being
    // proposed.
    if (!f.m_primeiroRegisto)
        f.cmdCancelar->setVisible(true);
    f.CarregaDadosTransporte();
    forms::doEvents();

    // Date and hour of the start must both be filled for the caller's values to count; a date
    // without an hour changes nothing. Once they count, all four boxes are replaced, the end ones
    // included even if the caller left them blank. This has to follow the load, which writes the
    // same boxes.
    if (!strPDataIniTransp.trimmed().isEmpty() && !strHoraIniTransp.trimmed().isEmpty()) {
        f.txtData_Inicio->setText(gEDiv().GData(strPDataIniTransp));
        f.txtHora_Inicio->setText(strHoraIniTransp);
        f.txtData_Fim->setText(gEDiv().GData(strPDataFimTransp));
        f.txtHora_Fim->setText(strHoraFimTransp);
    }
    f.ValidaDadosTransporte(false);
    // Set by the load when a proposal or a stored row was found. Without either there is nothing
    // to save or to show, so the opening ends here.
    if (!f.m_encontrado) {
        forms::setMousePointer(forms::MousePointer::Default);
        return;
    }

    // The optional tells "not read" from "read and blank": a blank description that came with the
    // type's row is used as it is, and only a missing one costs another query.
    const QString tipoDescricao =
        f.m_tipoDescricao ? *f.m_tipoDescricao
                          : LeCampoTabela(QStringLiteral("TabTipoMov"), QStringLiteral("Descricao"),
                                          QStringLiteral("Codigo"), strTipo_, QString(), f.m_conn);
    const QString entidade = LeCampoTabela(f.m_tabelaEntidade, QStringLiteral("Descricao"), QStringLiteral("Codigo"),
                                           f.m_terceiro, QString(), f.m_conn);
    // Appended to the form's own caption. Type "GT" described as "Guia", number 15, year 2024 and
    // entity "Cliente A" add "(Guia (GT)  Nº. 15 / 2024     Entidade: Cliente A )".
    f.setCaption(f.caption() + QStringLiteral("    (") + tipoDescricao + QStringLiteral(" (") + strTipo_
                 + QStringLiteral(")  Nº. ") + strNumero_ + QStringLiteral(" / ") + strAno_
                 + QStringLiteral("     Entidade: ") + entidade + QStringLiteral(" )"));

    // Here the flag also covers a document that the load found to have no row. The button is
    // hidden first and comes back only when the count of the entity's addresses of type 'T' is
    // above zero, so an entity without such addresses leaves it hidden.
    if (f.m_primeiroRegisto) {
        f.cmdOutrasMoradas->setVisible(false);
        passo([&] {
            QString contador;
            const bool cliente = f.m_cliFor == QLatin1String("C");
            const bool fornecedor = f.m_cliFor == QLatin1String("F");
            if (!cliente && !fornecedor)
                return;
            const QString condicao = (cliente ? QStringLiteral(" and Cliente=") : QStringLiteral(" and Fornece="))
                                     + db::sqlQuote(f.m_terceiro) + QStringLiteral(" and TipoMorada='T' ");
            if (gRavo().ContaRegistos_lng(cliente ? QStringLiteral("ClientesMoradas") : QStringLiteral("ForneceMoradas"),
                                          contador, condicao, &f.m_conn)
                > 0)
                f.cmdOutrasMoradas->setVisible(true);
        });
    }

    const forms::SavedMousePointer ponteiro(forms::MousePointer::Default);
    f.m_mostrado = false;
    auto mostra = [&] {
        // Made and laid out before the form sizes itself for showing.
        f.montaAspecto();
        if (f.m_listaMatriculas) {
            // The plate list is for the person who chooses: only a dialog shown reads it.
            QComboBox &lista = *f.cmbCarga_Matricula->lista();
            // The plate already in the box is kept aside and written back after the fill, so
            // loading the list does not change what the proposal or the caller's document put
            // there.
            const QString matricula = lista.currentText();
            gRavo().Carregar_CMB(lista, QStringLiteral("Matricula"), f.m_tabelaCabecalho, f.m_conn);
            lista.setEditText(matricula);
        }
        // True only while the modal dialog is open: showForm returns once the user is done with
        // it, and the flag drops again at once.
        f.m_mostrado = true;
        f.showForm(forms::ShowMode::Modal);
        f.m_mostrado = false;
    };
    // Blank fields of the unloading place are filled before saving; those of the loading place are
    // left as they are. When GravaDadosTransporte returns false the dialog opens after all, even
    // if the caller asked for it not to be shown.
    auto gravaCalado = [&] {
        f.preencheDesconhecidos(f.descarga.Morada, f.descarga.Localidade, f.descarga.Pais);
        if (!f.GravaDadosTransporte())
            mostra();
    };
    // The first condition that holds decides. With both forcing flags true the save is silent,
    // since the flag against showing is tested first. With both false the type decides: a
    // PedeDadosTransp of " 1 " is trimmed and shows the dialog, while "0" or a blank saves
    // silently.
    if (f.m_naoMostraForm)
        gravaCalado();
    else if (blnMostraForm_FORCADO)
        mostra();
    else if ((f.m_pedeDadosTransp ? *f.m_pedeDadosTransp
                                  : LeCampoTabela(QStringLiteral("TabTipoMov"), QStringLiteral("PedeDadosTransp"),
                                                  QStringLiteral("Codigo"), strTipo_, QString(), f.m_conn))
                 .trimmed()
             == QLatin1String("1"))
        mostra();
    else
        gravaCalado();
}

// Replaces only what is empty after trimming. An address of two spaces, the locality "Porto" and
// an empty country become "Desconhecido", "Porto" and "PT".
void DialogoDadosTransporte::preencheDesconhecidos(ControloAdiado *morada, ControloAdiado *localidade,
                                                   ControloAdiado *pais)
{
    if (morada->text().trimmed().isEmpty())
        morada->setText(kDesconhecido);
    if (localidade->text().trimmed().isEmpty())
        localidade->setText(kDesconhecido);
    if (pais->text().trimmed().isEmpty())
        pais->setText(QStringLiteral("PT"));
}

void DialogoDadosTransporte::ControlaSaft_Afecta()
{
    const QString classes = Ravo::ListaTipoMovClassifica(false, true, false, QString(), true);
    // A plain search, so that a blank class shows the list too.
    const bool visivel = classes.contains(m_classe);
    lblSaft_Afecta->setVisible(visivel);
    cmbSaft_Afecta->setVisible(visivel);
    // The list may not exist yet, as the widgets are made only for a dialog that is shown; the
    // index below is set either way. Item order matters: index 0 is the outgoing movement and
    // index 1 the incoming one, as the load of a stored row also assumes.
    if (QComboBox *lista = cmbSaft_Afecta->lista()) {
        lista->clear();
        lista->addItems({QString::fromUtf8("Saída de Mercadoria"), QStringLiteral("Entrada de Mercadoria")});
    }
    cmbSaft_Afecta->setCurrentIndex(0);
}

void DialogoDadosTransporte::leTipoMovimento()
{
    // Cleared before the read, so a type whose row is not found leaves no values of an earlier one
    // behind, and Abrir falls back to its own look-ups.
    m_tipoLido = false;
    m_tipoDescricao.reset();
    m_pedeDadosTransp.reset();
    // The caption's and the showing's columns come in the same read; a
    // table without them is read as before, each on its own later.
    const QString onde = QStringLiteral(" from TabTipoMov With (NoLock) Where Codigo=") + db::sqlQuote(m_tipo);
    // No row from this read can mean that a column is missing or that the type itself is. The
    // shorter read below settles it: if that one is empty too, the method returns with m_tipoLido
    // still false.
    std::optional<LinhaFonte> tipo =
        primeiraLinha(m_conn, QStringLiteral("Select TipoMovClassifica,Modulo,AfectaStk,Descricao,PedeDadosTransp") + onde);
    if (tipo) {
        m_tipoDescricao = tipo->value(QStringLiteral("Descricao"));
        m_pedeDadosTransp = tipo->value(QStringLiteral("PedeDadosTransp"));
    } else {
        tipo = primeiraLinha(m_conn, QStringLiteral("Select TipoMovClassifica,Modulo,AfectaStk") + onde);
    }
    if (!tipo)
        return;
    m_tipoLido = true;
    m_classe = tipo->value(QStringLiteral("TipoMovClassifica"));
    m_modulo = tipo->value(QStringLiteral("Modulo"));
    m_afectaStk = tipo->value(QStringLiteral("AfectaStk"));
}

// Settles the settings, the class and the customer or supplier side first, because the proposal
// takes all of them as input, and then either proposes a new record or loads the stored one. It
// relies on leTipoMovimento having filled m_classe and m_modulo.
void DialogoDadosTransporte::CarregaDadosTransporte()
{
    passo([&] {
        m_definicoes = leDefinicoesTransporte(m_conn, gUtilizador());
        m_minutosInicio = 0;
        // Without settings the start minutes stay at 0 and no frame is locked.
        if (!m_definicoes)
            return;
        m_minutosInicio = m_definicoes->minutosInicio;
        if (m_definicoes->bloqueiaDataHora)
            fraDataHora->setEnabled(false);
        if (m_definicoes->bloqueiaCarga)
            fraCarga->setEnabled(false);
        if (m_definicoes->bloqueiaDescarga)
            fraDescarga->setEnabled(false);
    });

    passo([&] { ControlaSaft_Afecta(); });
    // Replaces the general start minutes taken above with those for the class of this type; the
    // proposal receives this final value.
    if (m_definicoes)
        m_minutosInicio = minutosInicioPara(*m_definicoes, m_classe);
    // The side chooses the entity and header tables that later queries name. Suppliers have no
    // shipping mode here, so its three controls are hidden and the plate label is reworded to
    // stand alone.
    if (moduloCliente(m_modulo)) {
        m_cliFor = QStringLiteral("C");
        m_tabelaEntidade = QStringLiteral("Clientes");
        m_tabelaCabecalho = QStringLiteral("MovCliente");
    } else if (moduloFornecedor(m_modulo)) {
        m_cliFor = QStringLiteral("F");
        m_tabelaEntidade = QStringLiteral("Fornece");
        m_tabelaCabecalho = QStringLiteral("MovFornece");
        txtCarga_Expedicao->setVisible(false);
        cmdCarga_Expedicao->setVisible(false);
        lblCarga_Expedicao->setVisible(false);
        lblCaption_Matricula->setText(QString::fromUtf8("Matrícula"));
    }

    if (m_primeiroRegisto) {
        // A first registration starts from nothing, whatever an earlier
        // document of the same key left.
        passo([&] {
            m_conn.Execute(QStringLiteral("Delete from DadosTransporte") + condicaoDocumento(m_tipo, m_numero, m_ano), nullptr,
                           ado::adExecuteNoRecords);
        });
    } else {
        // Stays false unless a row is really read. The document is then handled as a first
        // registration, but without the delete above, and Abrir sees the changed flag afterwards.
        bool existe = false;
        passo([&] {
            existe = primeiraLinha(m_conn, QStringLiteral("Select NumRegisto from DadosTransporte With (NoLock)")
                                               + condicaoDocumento(m_tipo, m_numero, m_ano))
                         .has_value();
        });
        if (!existe)
            m_primeiroRegisto = true;
    }
    if (m_primeiroRegisto)
        propoeNovoRegisto();
    else
        carregaRegistoExistente();
    // Exchanging writes to both places, so both frames must be open to editing. Tested after the
    // load, because loading a stored row disables the two frames and so hides the button too.
    if (!fraCarga->isEnabled() || !fraDescarga->isEnabled())
        cmdInverter->setVisible(false);
    // A text longer than its box shows its beginning.
    for (ControloAdiado &c : m_controlos)
        c.setCursorPosition(0);
}

// Collects all that the proposal depends on into one input, lets propoeTransporte compute it from
// that and the database sources, and copies the result to the dialog. Nothing is saved here; that
// is left to Abrir.
void DialogoDadosTransporte::propoeNovoRegisto()
{
    EntradaProposta e;
    e.tipo = m_tipo;
    e.cliFor = m_cliFor;
    e.tabelaEntidade = m_tabelaEntidade;
    e.modulo = m_modulo;
    e.classe = m_classe;
    e.afectaStk = m_afectaStk;
    e.numObra = m_numObra;
    e.armazemDescarga = m_armazemDescarga;
    e.poloOrigem = m_poloOrigem;
    e.poloDestino = m_poloDestino;
    e.inverteForcado = m_inverteForcado;
    if (m_definicoes)
        e.definicoes = *m_definicoes;
    e.minutosInicio = m_minutosInicio;
    e.agora = agoraTransporte();
    // Compared in upper case, so "wKelvor" and "WKELVOR" both count as the maintenance program.
    e.programaManutencao = appName().toUpper() == QLatin1String(NomeProgramaManutencao);
    FontesPropostaBD fontes(m_conn, m_connManutencao, m_tipo, m_numero, m_ano, m_tabelaCabecalho);
    const PropostaTransporte p = propoeTransporte(e, fontes);
    m_listaMatriculas = true;
    // Leaves m_encontrado as it was and the boxes unfilled, which makes Abrir stop before saving
    // or showing.
    if (!p.encontrado)
        return;
    m_encontrado = true;
    m_terceiro = p.terceiro;
    m_armazemCarga = p.armazemCarga;
    // This member went in as the caller's warehouse and now takes the one the proposal settled on.
    m_armazemDescarga = p.armazemDescarga;
    aplicaProposta(p);
}

void DialogoDadosTransporte::aplicaProposta(const PropostaTransporte &p)
{
    txtData_Inicio->setText(p.dataInicio);
    txtHora_Inicio->setText(p.horaInicio);
    txtData_Fim->setText(p.dataFim);
    txtHora_Fim->setText(p.horaFim);
    cmbCarga_Matricula->setText(p.matricula);
    mostraLugar(carga, p.carga);
    mostraLugar(descarga, p.descarga);
    // A shipping mode already in the box wins over the proposed one, and suppliers get none, as
    // its controls are hidden for them.
    if (moduloCliente(m_modulo) && txtCarga_Expedicao->text().trimmed().isEmpty())
        mostraExpedicao(p.expedicao);
    // With no entry selected (index -1) the proposal's choice is not applied.
    if (cmbSaft_Afecta->currentIndex() >= 0)
        cmbSaft_Afecta->setCurrentIndex(p.saftAfecta);
}

// The proposal has settled each district already; the look-ups show the
// names of the codes and refuse the ones their tables do not hold.
void DialogoDadosTransporte::mostraLugar(CaixasLugar &c, const LugarTransporte &l)
{
    c.EntregaID->setText(l.EntregaID);
    c.ArmazemDescricao->setText(l.ArmazemDescricao);
    c.Localizacao->setText(l.Localizacao);
    c.CodPostal->setText(l.CodPostal);
    c.Rua->setText(l.Rua);
    c.Policia->setText(l.Policia);
    c.Morada->setText(l.Morada);
    c.Localidade->setText(l.Localidade);
    c.Distrito->setText(l.Distrito);
    c.Pais->setText(l.Pais);
    // The look-ups come after the boxes are filled, since they work on the code that stands in the
    // box. Each has its own step, apart from the other.
    passo([&] { pesquisaCodigo(&lookups::PesquisaTabelas::TabPostal, *c.CodPostal, *c.lblCodPostal, *c.fra); });
    passo([&] { pesquisaCodigo(&lookups::PesquisaTabelas::TabPais, *c.Pais, *c.lblPais, *c.fra); });
}

void DialogoDadosTransporte::mostraExpedicao(const QString &codigo)
{
    // Code and name are always set together, so the label does not keep the name of an earlier
    // code, not even when the new code is blank.
    txtCarga_Expedicao->setText(codigo);
    ado::Connection empresa;
    lblCarga_Expedicao->setText(LeCampoTabela(QStringLiteral("TabExpedicoes"), QStringLiteral("Descricao"),
                                              QStringLiteral("Codigo"), codigo, QString(), empresa));
}

// Fills the dialog from the stored row, then locks everything but the reception and delivery
// dates. Shipping mode and plate are not taken from that row but from the document's header.
void DialogoDadosTransporte::carregaRegistoExistente()
{
    std::optional<LinhaFonte> linha;
    passo([&] {
        linha = primeiraLinha(m_conn, QStringLiteral("Select * from DadosTransporte With (NoLock)")
                                          + condicaoDocumento(m_tipo, m_numero, m_ano));
    });
    if (!linha)
        return;
    m_encontrado = true;
    const LinhaFonte &r = *linha;
    auto col = [&](const QString &nome) { return r.value(nome); };
    // The side and entity stored with the row replace the side worked out from the module; the
    // table names chosen by the load stay.
    m_cliFor = col(QStringLiteral("CliFor"));
    m_terceiro = col(QStringLiteral("Terceiro"));
    txtData_Inicio->setText(gEDiv().GData(col(QStringLiteral("Data_Inicio"))));
    txtHora_Inicio->setText(col(QStringLiteral("Hora_Inicio")));
    txtData_Fim->setText(gEDiv().GData(col(QStringLiteral("Data_Fim"))));
    txtHora_Fim->setText(col(QStringLiteral("Hora_Fim")));
    txtData_Recepcao->setText(gEDiv().GData(col(QStringLiteral("Data_Recepcao"))));
    txtData_Entrega->setText(gEDiv().GData(col(QStringLiteral("Data_Entrega"))));
    // Serves both places, whose columns differ only in their prefix: "Carga_" with "Morada" reads
    // Carga_Morada, "Descarga_" reads Descarga_Morada. The country handler is passed in because
    // each place has its own, and it runs last, once the country is in its box.
    auto lugar = [&](CaixasLugar &c, const QString &p, QString &armazem, void (DialogoDadosTransporte::*paisPerdeFoco)()) {
        c.EntregaID->setText(col(p + QStringLiteral("EntregaID")));
        armazem = col(p + QStringLiteral("Armazem"));
        c.ArmazemDescricao->setText(col(p + QStringLiteral("ArmazemDescricao")));
        c.Localizacao->setText(col(p + QStringLiteral("Localizacao")));
        c.CodPostal->setText(col(p + QStringLiteral("CodPostal")));
        // Called before the address fields are written, so the stored street, locality and
        // district stand, whatever the postal code look-up may put there.
        codPostal(c);
        c.Rua->setText(col(p + QStringLiteral("Rua")));
        c.Policia->setText(col(p + QStringLiteral("Policia")));
        c.Morada->setText(col(p + QStringLiteral("Morada")));
        c.Localidade->setText(col(p + QStringLiteral("Localidade")));
        c.Distrito->setText(col(p + QStringLiteral("Distrito")));
        c.Pais->setText(col(p + QStringLiteral("Pais")));
        (this->*paisPerdeFoco)();
    };
    lugar(carga, QStringLiteral("Carga_"), m_armazemCarga, &DialogoDadosTransporte::txtCarga_Pais_LostFocus);
    lugar(descarga, QStringLiteral("Descarga_"), m_armazemDescarga, &DialogoDadosTransporte::txtDescarga_Pais_LostFocus);
    // Of a stored row only the reception and delivery dates change.
    fraDataHora->setEnabled(false);
    fraCarga->setEnabled(false);
    fraDescarga->setEnabled(false);
    txtData_Recepcao->setEnabled(true);
    txtData_Entrega->setEnabled(true);
    const QString saft = col(QStringLiteral("Saft_Afecta"));
    // Any other stored value leaves the first entry, which ControlaSaft_Afecta selected earlier in
    // the load.
    if (saft == QLatin1String("C"))
        cmbSaft_Afecta->setCurrentIndex(0);
    else if (saft == QLatin1String("D"))
        cmbSaft_Afecta->setCurrentIndex(1);
    if (moduloCliente(m_modulo)) {
        passo([&] {
            const std::optional<LinhaFonte> cabecalho =
                primeiraLinha(m_conn, QStringLiteral("Select Expedicao from MovCliente With (NoLock)")
                                          + condicaoDocumento(m_tipo, m_numero, m_ano));
            // A document without a header row clears the shipping mode instead of leaving an old
            // one.
            mostraExpedicao(cabecalho ? cabecalho->value(QStringLiteral("Expedicao")) : QString());
        });
    }
    passo([&] {
        // The table is the one chosen for the module's side, MovCliente or MovFornece, so the
        // plate is read for both, unlike the shipping mode.
        const std::optional<LinhaFonte> cabecalho = primeiraLinha(
            m_conn, QStringLiteral("Select Matricula from ") + m_tabelaCabecalho + QStringLiteral(" With (NoLock)")
                        + condicaoDocumento(m_tipo, m_numero, m_ano));
        cmbCarga_Matricula->setText(cabecalho ? cabecalho->value(QStringLiteral("Matricula")) : QString());
    });
}

} // namespace wd::fiscal
