#pragma once

// "Alteração de Cliente": the card holder who takes the points of a document
// in place of its own customer, searched among the points customers and
// their cards by code, the beginning of the name or card.

#include "platform/forms/form.h"

#include <QString>

class QLineEdit;
class QPushButton;

namespace wd::forms {
class ListView;
}

namespace wd::loyalty {

class frmPontosAlteraCliente : public forms::Form {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmPontosAlteraCliente";
    static inline const QString Caption = QStringLiteral("Alteração de Cliente");
    static constexpr const char *ColunasClientes = "Código,1200/Descrição do Cliente,4900/Nº Cartão,1500";

    frmPontosAlteraCliente();

    // The customer chosen, the search opened on strCliente as given; empty
    // when cancelled or closed. Errors reach the caller.
    static QString AlterarClientePontos(const QString &strCliente);

protected:
    void onLoad() override;
    void onDeactivate() override;
    void onKeyPress(int &keyAscii) override;

private:
    void constroi();
    void cmdPesquisar_Click();
    void cmdContinuar_Click();
    void cmdCancelar_Click();

    QString m_resultado;
    forms::ListView *lvwClientes = nullptr;
    QLineEdit *txtClienteCodigo = nullptr;
    QLineEdit *txtClienteDescricao = nullptr;
    QLineEdit *txtClienteCartao = nullptr;
    QPushButton *cmdPesquisar = nullptr;
    QPushButton *cmdContinuar = nullptr;
    QPushButton *cmdCancelar = nullptr;
};

} // namespace wd::loyalty
