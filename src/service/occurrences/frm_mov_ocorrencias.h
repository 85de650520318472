#pragma once

// The occurrence list: the occurrences registered in a period, of one
// customer or of all, the way into the occurrence entry form in its four
// modes, and the deletion of an occurrence with its ledger rows and links.

#include "platform/forms/form.h"

#include <QString>
#include <QStringList>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace wd::forms {
class ListView;
}
namespace wd::ui {
class EDatas;
}

namespace wd::service {

class FrmMovOcorrencias : public forms::Form {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmMovOcorrencias";
    // The entry form it opens (and brings forward while it is open).
    static constexpr const char *FormEntrada = "frmMovOcorrenciasINS";
    static constexpr const char *Colunas =
        "Nº Reg.,0,,,NumRegisto/Dt Registo,1000,C,,DataRegisto/Hr Registo,1000,C,,HoraRegisto/"
        "Dt Conclusão,1000,C,,DataConclusao/Hr Conclusão,1000,C,,HoraConclusao/Número,1100,C,,NumProcesso/"
        "Cliente,0,,,Cliente/Cliente,2000,,,ClienteDescricao/Pólo,0,,,polo/Pólo,2000,,,PoloDescricao/"
        "Ocorrência,2000,,,OcorrenciaDescricao/Observação,2000,,,Observacao/"
        "Nº Processo Reclamado,2000,C,,NumProcessoReclamado/Utilizador,1000,C,,Utilizador/"
        "Data Sistema,2000,,,DataSys/";

    FrmMovOcorrencias();

    // Fills the list with the occurrences that meet strSQLAdicional (conditions
    // each beginning " and", or empty), in order of registration, the last
    // row selected. Window messages run on a time slice meanwhile.
    void CarregarRegisto(const QString &strSQLAdicional);
    // The search's conditions from the filter on screen, literals quoted.
    QString condicaoPesquisa() const;

    forms::ListView &lvwTabela() const { return *m_lvwTabela; }
    static QStringList botoes();

protected:
    void onLoad() override;
    void onActivate() override;
    void onKeyPress(int &keyAscii) override;

private:
    void constroiControlos();
    void ligaEventos();
    void cmdPesquisar_Click();
    void abreEntrada(const QString &strAccao, const QString &strModo, bool comRegisto);
    void cmdDocTransporte_Click();
    void cmdEliminar_Click();
    void eliminaOcorrencia();
    void focoNaLista();

    bool m_carregando = false;
    bool m_repetePesquisa = false;

    forms::ListView *m_lvwTabela;
    QLabel *m_lblTituloCliente;
    QLineEdit *m_txtCliente;
    QPushButton *m_cmdCliente;
    QLabel *m_lblCliente;
    QLabel *m_lblTituloDatas;
    ui::EDatas *m_edatDataInicial;
    ui::EDatas *m_edatDataFinal;
    QPushButton *m_cmdPesquisar;
    QFrame *m_line1;
    QPushButton *m_cmdAdicionar;
    QPushButton *m_cmdAlterar;
    QPushButton *m_cmdVer;
    QPushButton *m_cmdReclamacao;
    QPushButton *m_cmdDocTransporte;
    QPushButton *m_cmdEliminar;
    QPushButton *m_cmdFechar;
};

} // namespace wd::service
