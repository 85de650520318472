#pragma once

#include "platform/forms/form.h"

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;

namespace wd::ui {
class Inteiro;
}

namespace wd::service {

// "Configurações Gerais": the one row of ConfigAluguer, the product
// attributes by which the occurrence form finds similar products and the
// days of history of the handheld devices.
class frmConfigGeral : public forms::Form {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmConfigGeral";
    static constexpr int DiasMinimo = 1;
    static constexpr int DiasMaximo = 32000;
    frmConfigGeral();

    // Fills the controls from the settings row (they keep what they show when
    // there is none or it cannot be read).
    void Abrir();

    QCheckBox *chkLocaPor_Grupo() const { return m_chkGrupo; }
    QCheckBox *chkLocaPor_Fam() const { return m_chkFam; }
    QCheckBox *chkLocaPor_SubFam() const { return m_chkSubFam; }
    ui::Inteiro &eintAndroid_DiasHistorico() const { return *m_eintDias; }
    QPushButton *cmdGravar() const { return m_cmdGravar; }
    QPushButton *cmdFechar() const { return m_cmdFechar; }

protected:
    void onLoad() override;
    void onKeyPress(int &keyAscii) override;

private:
    void Gravar();
    bool diasValidos();

    QCheckBox *m_chkGrupo;
    QCheckBox *m_chkFam;
    QCheckBox *m_chkSubFam;
    ui::Inteiro *m_eintDias;
    QFrame *m_line1;
    QPushButton *m_cmdGravar;
    QPushButton *m_cmdFechar;
};

} // namespace wd::service
