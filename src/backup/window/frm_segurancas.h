#pragma once

// The backup and restore window of the company database: backup into an
// archive in a folder of the user's choice, restore from it, the automatic
// backup's schedule, and the history of backups and restores (Log_DB) with
// its listing. Opened only through Abrir.

#include "platform/forms/form.h"

#include <QElapsedTimer>
#include <QString>

#include <memory>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace wd::forms {
class ListView;
class ProgressBar;
class Timer;
} // namespace wd::forms

namespace wd::printing {
class cPrinter;
}

namespace wd::backup {

class CImportExportXML;
struct ResultadoTransferencia;

class frmSegurancas : public wd::forms::Form {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmSegurancas";
    frmSegurancas();
    ~frmSegurancas() override;

    // strModo_ "AUTO": shown (modal) only when a backup of the schedule is
    // due for gUtilizador with option strOpcao ("Entrada" or "Saida"), and
    // then for a backup only; any other mode shows the whole window. Returns
    // when it is closed, or at once when it is not shown.
    void Abrir(const QString &strModo_, const QString &strOpcao);

    // The database's table count and size, and the history of the last
    // txtDias days; nothing while gConnEmpresa is closed.
    void ActualizaDados();
    // The history listing's page heading on the current printer.
    void Cab();
    // The class's progress: the text in the status line, and the bar one
    // step on at each new table.
    void XML_AccaoActual(const QString &strMsg, const QString &strTabela);

    bool modoAutomatico() const { return m_modo == QLatin1String("AUTO"); }
    // A backup or restore was completed in this window.
    bool feito() const { return m_feito; }
    int totalTabelas() const { return m_totalTabelas; }

protected:
    void onLoad() override;
    void onQueryUnload(bool &cancel, forms::UnloadMode mode) override;
    void onUnload(bool &cancel) override;
    void onKeyPress(int &keyAscii) override;

private:
    // Building (frm_segurancas_painel.cpp).
    QWidget *painelGeral();
    QWidget *avisoReposicao();
    QWidget *painelAgenda();

    // Backup (frm_segurancas_seguranca.cpp).
    void cmdSeguranca_Click();
    // The class's export into the work folder: its archive and the dump files in it.
    ResultadoTransferencia exportaSeguranca(const QString &pastaTrabalho);
    void copiaArquivo(const QString &de, const QString &para);
    // The chosen folder as the window keeps it: with its separator at the end.
    static QString comSeparador(const QString &pasta);

    // Restore (frm_segurancas_reposicao.cpp).
    void cmdReposicao_Click();

    // History (frm_segurancas_historico.cpp).
    void cmdImprimir_Click();
    void txtDias_LostFocus();
    int contaTabelas();

    // Schedule (frm_segurancas_agenda.cpp).
    void cmdAgenda_Click();
    void cmdGravar_Click();
    void cmdVoltar_Click();
    void txtHora_LostFocus();
    void carregaUtilizadores();

    void cmdFechar_Click();
    void cmdPath_Files_Click();
    void mudaModo();
    void tmrTmer_Timer();
    // The start and end of a run: the main panel disabled, the close refused.
    void comecaCorrida(double maximo, const QString &estado);
    void acabaCorrida();

    QString m_modo;
    bool m_feito = false;
    int m_totalTabelas = 0;
    QString m_ultimaTabela;
    int m_contaTabelas = 0;
    int m_piscar = 0;
    bool m_emCorrida = false;
    QElapsedTimer m_pintura; // the status line repaints at most ten times a second
    std::unique_ptr<printing::cPrinter> m_printer;

    // fraGeral
    QWidget *fraGeral = nullptr;
    QLabel *lblEmpresa = nullptr;
    QRadioButton *optSeguranca = nullptr;
    QRadioButton *optReposicao = nullptr;
    QLabel *lblSegura_Info = nullptr;
    QWidget *fraModoReposicao = nullptr;
    QLineEdit *txtPath_Files = nullptr;
    QPushButton *cmdPath_Files = nullptr;
    QLineEdit *txtDias = nullptr;
    forms::ListView *lvwHistorico = nullptr;
    QPushButton *cmdImprimir = nullptr;
    QLabel *lblStatus = nullptr;
    forms::ProgressBar *prgSatus = nullptr;
    QPushButton *cmdSeguranca = nullptr;
    QPushButton *cmdReposicao = nullptr;
    QPushButton *cmdAgenda = nullptr;
    QPushButton *cmdFechar = nullptr;
    forms::Timer *tmrTmer = nullptr;

    // fraAgenda
    QWidget *fraAgenda = nullptr;
    QCheckBox *chkDias[7] = {}; // Segunda ... Domingo
    QRadioButton *optSaidaPrograma = nullptr;
    QRadioButton *optEntradaPrograma = nullptr;
    QLineEdit *txtHora = nullptr;
    forms::ListView *lvwUtilizadores = nullptr;
    QPushButton *cmdGravar = nullptr;
    QPushButton *cmdVoltar = nullptr;
};

// frmSegurancas.Abrir through the window's global reference.
void frmSegurancas_Abrir(const QString &modo, const QString &opcao);

} // namespace wd::backup
