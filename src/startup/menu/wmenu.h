#pragma once

// The main window: the MDI frame with the menus of the forms (each opened
// through the access check), the progress bar prgMenu above StatusBar1, the
// clock with the warehouse and cash box, and the version check. Its load
// checks the connection, loads the parameters and keeps the program's tables
// up to date; its unload is the log-off.

#include "platform/db/ado/connection.h"
#include "platform/forms/mdi_form.h"

#include <QHash>
#include <QPoint>

class QAction;
class QMenu;

namespace wd::forms {
class ProgressBar;
class Timer;
} // namespace wd::forms

namespace wd::startup {

class WMenu : public wd::forms::MdiForm {
    Q_OBJECT
public:
    static constexpr const char *FormName = "WMenu";
    WMenu();
    ~WMenu() override;

    wd::forms::ProgressBar *prgMenu() const { return m_prgMenu; }
    wd::forms::StatusBar *StatusBar1() const { return statusBar(); }
    // The menu entry that opens a form ("frmTabPolos"), or nullptr.
    QAction *accaoForm(const QString &nomeForm) const { return m_accoes.value(nomeForm.toLower()); }
    QAction *accaoAcercaDe() const { return m_acercaDe; }

    // The hidden "Rotinas" menu's popup "ListView_Inverte", modal, at a point
    // of the main window; each entry sets its flag.
    void mostraMenuInverte(const QPoint &ondeNaJanela);
    QMenu *menuInverte() const { return m_menuInverte; }

    // The clock's and the version check's ticks (the timers call them).
    void actualizaRelogio();
    void verificaVersaoBase();

    wd::forms::Timer *tmrRelogio() const { return m_tmrRelogio; }
    wd::forms::Timer *tmrVersao() const { return m_tmrVersao; }

protected:
    void onLoad() override;
    void onFrameUnload(bool &cancel) override;

private:
    void criaMenus();
    void abreFormulario(const QString &nomeForm);

    wd::forms::ProgressBar *m_prgMenu = nullptr;
    wd::forms::Timer *m_tmrRelogio = nullptr;
    wd::forms::Timer *m_tmrVersao = nullptr;
    QMenu *m_menuInverte = nullptr;
    QAction *m_acercaDe = nullptr;
    QHash<QString, QAction *> m_accoes; // lower-case form name
    int m_painelData = 0;
    int m_painelArmazem = 0;
    int m_painelCaixa = 0;
    bool m_terminado = false;
};

inline constexpr const char *MensagemEmpresaNaoConfigurada = "Empresa não está devidamente configurada!";

// "Select GetDate()" on the connection; on failure the program is told it was
// forced to end and ends at once, without any window's unload.
bool VerificaLigacaoActiva(wd::ado::Connection &conn);

} // namespace wd::startup
