#pragma once

#include "platform/forms/form.h"

#include <QString>

#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace wd::ui {
class EDatas;
class SelOpta;
class Valor;
} // namespace wd::ui

namespace wd::service {

// "Movimentos de Produtos": one manual movement of one product in the
// product-location ledger, an entry, an exit or a transfer between two
// poles, numbered in its kind's own series. Opened modally by the movement
// list to add ("N"), alter ("A") or view ("V").
class FrmMovProdutosINS : public forms::Form {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmMovProdutosINS";
    static inline const QString Caption = QStringLiteral("Movimentos de Produtos");

    FrmMovProdutosINS();

    // Shows the movement `lngNumRegisto_` (0: a new one) modally in the mode;
    // true when at least one save succeeded while it was open.
    static bool Abrir(qint32 lngNumRegisto_, const QString &strAccao_);

    // The next number of the chosen kind into the number field.
    void ProximoNumero();
    // Prepares the form for a further entry.
    void LimpaLanc();

    qint32 numRegisto() const { return m_numRegisto; }
    const QString &accao() const { return m_accao; }

protected:
    void onLoad() override;
    void onKeyPress(int &keyAscii) override;

private:
    void constroiControlos();
    void ligaEventos();
    void preparaAbertura(qint32 lngNumRegisto_, const QString &strAccao_);
    void leMovimento();
    void passoMovimento();
    void cmdGravar_Click();
    bool gravar();
    void depoisDeGravar();
    void focoEm(QWidget *control);
    // A lookup run from an event: a database failure is reported, not thrown.
    template <class F> void pesquisa(const QString &strAccao, F &&f);
    void pesquisaPolo(QLineEdit *txtCliente, QLineEdit *txtPolo, QLabel *lblPolo, bool mostra);
    bool transferencia() const;

    qint32 m_numRegisto = 0;
    QString m_accao;
    std::shared_ptr<bool> m_resultado = std::make_shared<bool>(false);
    bool m_aGravar = false;

    ui::EDatas *edatData = nullptr;
    QLineEdit *txtHora = nullptr;
    ui::SelOpta *eselMovimento = nullptr;
    QLineEdit *txtNumero = nullptr;
    QLabel *lblQuantidade = nullptr;
    ui::Valor *evalQuantidade = nullptr;
    QLineEdit *txtProduto = nullptr;
    QPushButton *cmdProduto = nullptr;
    QLabel *lblProduto = nullptr;
    QLineEdit *txtClienteOrigem = nullptr;
    QPushButton *cmdClienteOrigem = nullptr;
    QLabel *lblClienteOrigem = nullptr;
    QLineEdit *txtPoloOrigem = nullptr;
    QPushButton *cmdPoloOrigem = nullptr;
    QLabel *lblPoloOrigem = nullptr;
    QLineEdit *txtClienteDestino = nullptr;
    QPushButton *cmdClienteDestino = nullptr;
    QLabel *lblClienteDestino = nullptr;
    QLineEdit *txtPoloDestino = nullptr;
    QPushButton *cmdPoloDestino = nullptr;
    QLabel *lblPoloDestino = nullptr;
    QPlainTextEdit *txtObservacao = nullptr;
    QPushButton *cmdGravar = nullptr;
    QPushButton *cmdFechar = nullptr;
};

} // namespace wd::service
