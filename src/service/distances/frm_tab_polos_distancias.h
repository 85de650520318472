#pragma once

#include "platform/forms/form.h"

class QLabel;
class QPushButton;

namespace wd::forms {
class ListView;
}
namespace wd::ui {
class Inteiro;
}

namespace wd::service {

// "Distância entre Pólos": the head office and service poles on the left, the
// poles paired with the selected one and their road distances on the right;
// a distance is typed and saved, or recalculated by the web directions service.
class frmTabPolosDistancias : public forms::Form {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmTabPolosDistancias";
    frmTabPolosDistancias();

    forms::ListView &lvwPolos() const { return *m_lvwPolos; }
    forms::ListView &lvwClientes() const { return *m_lvwClientes; }
    ui::Inteiro &eintDistancia() const { return *m_eintDistancia; }
    QPushButton *cmdRefresh() const { return m_cmdRefresh; }
    QPushButton *cmdGravar() const { return m_cmdGravar; }
    QPushButton *cmdCalcDistancia() const { return m_cmdCalcDistancia; }
    QPushButton *cmdFechar() const { return m_cmdFechar; }
    // Whether "Calcular Distância" is still running.
    bool aCalcular() const { return m_aCalcular; }

protected:
    void onLoad() override;
    void onKeyPress(int &keyAscii) override;
    void onQueryUnload(bool &cancel, forms::UnloadMode mode) override;
    void showEvent(QShowEvent *event) override;

private:
    void Refresh();
    void CarregaCliente(const QString &strPolo);
    void escolheDistancia();
    void Gravar();
    void CalcularDistancia();
    // Each gives why the directions service could not answer, the first time.
    QString calculaLista(const QString &polo);
    QString calculaTabela(const QString &condicao);
    void mostraProgresso(bool ligado, long maximo) const;
    void seguraComandos(bool aCorrer);

    forms::ListView *m_lvwPolos;
    forms::ListView *m_lvwClientes;
    ui::Inteiro *m_eintDistancia;
    QPushButton *m_cmdRefresh;
    QPushButton *m_cmdGravar;
    QPushButton *m_cmdCalcDistancia;
    QPushButton *m_cmdFechar;
    bool m_aCalcular = false;
    bool m_colocado = false;
};

} // namespace wd::service
