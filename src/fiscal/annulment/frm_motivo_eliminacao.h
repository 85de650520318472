#pragma once

// The confirmation of a document's annulment with its reason: typed (up to
// 50 characters) or picked from the stored observations.

#include "platform/forms/form.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace wd::fiscal {

class frmMotivoEliminacao : public forms::Form {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmMotivoEliminacao";
    static constexpr const char16_t *Caption = u"Anulação de Documento";

    frmMotivoEliminacao();

    // 1 after "&Sim", 0 after "&Não" or any other close. strMotivo_RET gets
    // the reason as the box holds it (untrimmed, without line breaks); the
    // question names the document when type, number and year are all given.
    static int Abrir(QString &strMotivo_RET, const QString &strTipo = {}, const QString &strNumero = {},
                     const QString &strAno = {});

protected:
    void onLoad() override;
    void onKeyPress(int &keyAscii) override;
    void onDeactivate() override;

private:
    void cmdSim_Click();
    void cmdObs_Click();

    QLineEdit *txtMotivoEliminacao = nullptr;
    QPushButton *cmdObs = nullptr;
    QLabel *lblMensagem = nullptr;
    QPushButton *cmdSim = nullptr;
    QPushButton *cmdNao = nullptr;
    int m_resposta = 0;
};

} // namespace wd::fiscal
