#pragma once

// "Envio/Recepção de ficheiros entre Clientes QEM": sends a free file to an
// exchange partner (customer, supplier or delegate) through the export
// window, or, opened on an inbox row by AbrirRegisto, shows who sent a file,
// opens the file and confirms its reception.

#include "platform/forms/form.h"

class QButtonGroup;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace wd::exchange {

class frmComNetMandaFicheiros : public forms::Form {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmComNetMandaFicheiros";
    frmComNetMandaFicheiros();

    // View mode on the inbox row lngNumReGGG, shown modal; returns once closed.
    void AbrirRegisto(qint32 lngNumReGGG);

protected:
    void onLoad() override;
    void onUnload(bool &cancel) override;
    void onKeyPress(int &keyAscii) override;

private:
    void buildControls();
    void buildPathFrame();
    QPushButton *botao(const char *nome, const QString &texto, int left, int top, int width, int height);
    QLabel *titulo(QWidget &pai, const char *nome, const QString &texto, int left, int top, int width, int height);

    // The selected kind: its word ("Cliente", "Fornecedor", "Delegados") and table.
    QString palavraTipo() const;
    QString tabelaTipo() const;
    void escolheTipo();
    void pesquisa(bool mostraGrelha);
    void txtCliente_LostFocus();
    void mostraCodigo(const QString &codigo);
    void cmdObserva_Click();
    void cmdFicheiroTXT_Click();
    void txtCaminho_LostFocus();
    void cmdEnviar_Click();
    void cmdVisualizar_Click();
    void visualiza();
    void cmdFechar_Click();
    void confirmaRecepcao();
    void mostraRemetente(const QString &tipo, const QString &emissor);

    QPushButton *optCliente = nullptr;
    QPushButton *optFornecedor = nullptr;
    QPushButton *optDelegados = nullptr;
    QButtonGroup *m_tipos = nullptr;
    QLineEdit *txtCliente = nullptr;
    QPushButton *cmdCliente = nullptr;
    QLabel *lblCliente = nullptr;
    QLabel *lblID_QueltComNet = nullptr;
    QPlainTextEdit *txtObservacao = nullptr;
    QPushButton *cmdObserva = nullptr;
    QFrame *fraCaminho = nullptr;
    QLineEdit *txtCaminho = nullptr;
    QPushButton *cmdFicheiroTXT = nullptr;
    QPushButton *cmdEnviar = nullptr;
    QPushButton *cmdVisualizar = nullptr;
    QPushButton *cmdFechar = nullptr;

    // A left of the form's design, moved right by what the captions need.
    int x(int left) const { return left + m_desvio; }

    int m_desvio = 0;
    qint32 lngRegistoRecebido = 0;
    bool blnAEnviar = false;
};

} // namespace wd::exchange
