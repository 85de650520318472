#pragma once

#include "platform/forms/form.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace wd::forms {
class ListView;
}
namespace wd::ui {
class EDatas;
class Inteiro;
class SelOpta;
} // namespace wd::ui

namespace wd::service {

// Adds, alters ("A") and shows ("V") one service contract and the customer
// poles it covers; "Reno&var" turns an altered contract into a new one for
// the following period.
class FrmTabContratosINS : public forms::Form {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmTabContratosINS";
    FrmTabContratosINS();

    void AbrirRegisto(qint32 lngNumRegisto, const QString &strAccaoTMP);
    // The customer's poles of type "Cliente", those of this number checked.
    void CarregaPolos();

    QString modo() const { return m_modo; }

protected:
    void onLoad() override;
    void onKeyPress(int &keyAscii) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void constroiControlos();
    void ligaEventos();
    void cmdGravar_Click();
    void cmdRenovar_Click();
    void cmdProximo_Click();
    void cmdCliente_Click();
    void txtNumContrato_LostFocus();
    void txtCliente_LostFocus();
    void passoCliente();
    bool recusa(const QString &mensagem, QWidget *foco);
    bool verificaMovimentos();
    void focoDepois(QWidget *control);
    void esvaziaPolos();

    QString m_modo;
    QString m_clientePolos; // the customer whose poles the list holds

    QLineEdit *txtNumContrato = nullptr;
    QPushButton *cmdProximo = nullptr;
    QLineEdit *txtDescricao = nullptr;
    QLineEdit *txtCliente = nullptr;
    QPushButton *cmdCliente = nullptr;
    QLabel *lblCliente = nullptr;
    ui::EDatas *edatDataInicio = nullptr;
    ui::EDatas *edatDataFim = nullptr;
    ui::Inteiro *eintTempoMaxIntervencao = nullptr;
    ui::SelOpta *eselTipoTempoIntervencao = nullptr;
    ui::Inteiro *eintNumPrevOcorrencias = nullptr;
    forms::ListView *lvwPolos = nullptr;
    QPlainTextEdit *txtObservacao = nullptr;
    QPushButton *cmdGravar = nullptr;
    QPushButton *cmdCancelar = nullptr;
    QPushButton *cmdRenovar = nullptr;
};

} // namespace wd::service
