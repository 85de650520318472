#pragma once

// The backup window as the login opens it: only when the schedule has a
// backup due for the user, with the backup option fixed. The backup itself
// is done by whoever installs setExecutaSeguranca.

#include "platform/forms/form.h"

#include <QString>

#include <functional>

class QLabel;
class QPushButton;
class QRadioButton;

namespace wd::backup {

class frmSegurancas : public wd::forms::Form {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmSegurancas";
    frmSegurancas();
    QString promptText() const override;

    // strModo_ "AUTO": shown (modal) only when a backup of the schedule is
    // due for gUtilizador with option strOpcao ("Entrada" or "Saida"); any
    // other mode shows the window. Returns when it is closed or at once when
    // it is not shown. A closed gConnEmpresa is reopened first (silently);
    // when that fails nothing is shown.
    void Abrir(const QString &strModo_, const QString &strOpcao);

    bool modoAutomatico() const { return m_modo == QLatin1String("AUTO"); }

private:
    void seguranca();
    QString m_modo;
    QLabel *m_lblMensagem = nullptr;
    QRadioButton *m_optSeguranca = nullptr;
    QRadioButton *m_optReposicao = nullptr;
    QPushButton *m_cmdSeguranca = nullptr;
    QPushButton *m_cmdAgenda = nullptr;
    QPushButton *m_cmdFechar = nullptr;
};

// Makes the backup of the session's company from the window; true when it
// was completed (the window then closes). None by default: the backup
// button is then disabled.
using ExecutaSeguranca = std::function<bool(frmSegurancas &janela)>;
void setExecutaSeguranca(ExecutaSeguranca executa);

// frmSegurancas.Abrir through the window's global reference.
void frmSegurancas_Abrir(const QString &modo, const QString &opcao);

} // namespace wd::backup
