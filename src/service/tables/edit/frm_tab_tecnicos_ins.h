#pragma once

#include "service/tables/edit/edicao_tabela.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace wd::service {

// The technicians: the frame with the base pole, a head office or a service
// base ("Sede" or "Pólo"), looked up in TabPolos.
class frmTabTecnicosINS : public EdicaoTabela {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmTabTecnicosINS";
    frmTabTecnicosINS();

    QLineEdit *txtPoloDefault() const { return m_txtPoloDefault; }
    QPushButton *cmdPoloDefault() const { return m_cmdPoloDefault; }
    QLabel *lblPoloDefault() const { return m_lblPoloDefault; }

protected:
    void leRegisto(ado::Recordset &rs) override;
    void preparaNovo() override;
    void preparaAlterar() override;
    void preparaVer() override;
    bool validaGravacao() override;
    void escreveCampos(ado::Recordset &rs) override;

private:
    // The pole lookup: with its search list from "...", without it when the box is left.
    void procuraPolo(bool comLista);

    QLabel *m_label7;
    QLineEdit *m_txtPoloDefault;
    QPushButton *m_cmdPoloDefault;
    QLabel *m_lblPoloDefault;
};

} // namespace wd::service
