#pragma once

// "Lista de Cartões Disponíveis": the cards of one points customer that may
// take points on a date, the default card proposed; the number chosen comes
// back, or nothing. In browse mode the list is only looked at.

#include "platform/forms/form.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace wd::forms {
class ListView;
}

namespace wd::loyalty {

class frmBrowseCartoesPontos : public forms::Form {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmBrowseCartoesPontos";
    static inline const QString Caption = QStringLiteral("Lista de Cartões Disponíveis");
    static constexpr const char *ColunasCartoes =
        "Nº Registo,0/Nº Cartão,1200/Tipo,800,C/Descrição Cartão,3700/Periodicidade,0,C/Sit.,500,C/Pontos,1200,D";

    frmBrowseCartoesPontos();

    // The card chosen for the customer on the date "yyyy-mm-dd" (empty: any
    // date), empty for none. In selection mode one listed card is taken
    // without asking; no listed card never asks. Errors reach the caller.
    static QString SeleccionarCartao(const QString &strCliente, bool blnPara_Select, const QString &strPData);

protected:
    void onLoad() override;
    void onKeyPress(int &keyAscii) override;
    void onQueryUnload(bool &cancel, forms::UnloadMode mode) override;

private:
    void constroi();
    void preparaLista();
    void listaCartoes(const QString &strCliente, const QString &strPData);
    void propoeSeleccionado();
    bool txtNumCartao_Validate();
    void cmdSeleccionar_Click();
    void cmdCancelar_Click();

    QLabel *lblClienteCodigo = nullptr;
    QLabel *lblClienteDescricao = nullptr;
    forms::ListView *lvwCartoes = nullptr;
    QLabel *lblXX = nullptr;
    QLineEdit *txtNumCartao = nullptr;
    QPushButton *cmdSeleccionar = nullptr;
    QPushButton *cmdCancelar = nullptr;
};

} // namespace wd::loyalty
