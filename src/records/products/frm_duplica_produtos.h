#pragma once

#include "platform/forms/form.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace wd::ui {
class Inteiro;
}

namespace wd::records {

// "Duplicação de Fichas de Produtos": one or more new products as copies of
// a base product's record, each under its own code, the codes counted up
// from the first new one past those in use, an optional incrementer appended
// to one of the two descriptions. The whole run is one transaction.
class frmDuplicaProdutos : public forms::Form {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmDuplicaProdutos";
    frmDuplicaProdutos();

    QLineEdit *txtProduto() const { return m_txtProduto; }
    QLabel *lblProduto() const { return m_lblProduto; }
    QLineEdit *txtProdutoNovo() const { return m_txtProdutoNovo; }
    QLineEdit *txtProdutoNovoDescricao() const { return m_txtProdutoNovoDescricao; }
    QLineEdit *txtProdutoNovoDescricaoBorvan() const { return m_txtProdutoNovoDescricaoBorvan; }
    QLineEdit *txtIncrementador() const { return m_txtIncrementador; }
    ui::Inteiro *eintQuantidade() const { return m_eintQuantidade; }
    QRadioButton *optNada() const { return m_optNada; }
    QRadioButton *optAdd_DescricaoPro() const { return m_optAdd_DescricaoPro; }
    QRadioButton *optAdd_DescricaoBorvanPro() const { return m_optAdd_DescricaoBorvanPro; }
    QPushButton *cmdCriarProdutos() const { return m_cmdCriarProdutos; }
    QPushButton *cmdFechar() const { return m_cmdFechar; }

    // The next code after strCodigo: its numeric value plus one, padded as
    // product codes are when the company pads them, else with zeros to
    // intComprimento (never cut).
    static QString codigoSeguinte(const QString &strCodigo, int intComprimento);
    // The next incrementer: the numeric value plus one, zeros to the length.
    static QString incrementadorSeguinte(const QString &strIncrementador, int intComprimento);

protected:
    void onLoad() override;
    void onKeyPress(int &keyAscii) override;

private:
    void propoe();
    bool verifica();
    void criarProdutos();

    QLineEdit *m_txtProduto;
    QPushButton *m_cmdProduto;
    QLabel *m_lblProduto;
    QLineEdit *m_txtProdutoNovo;
    QLineEdit *m_txtProdutoNovoDescricao;
    QLineEdit *m_txtProdutoNovoDescricaoBorvan;
    QLineEdit *m_txtIncrementador;
    ui::Inteiro *m_eintQuantidade;
    QRadioButton *m_optNada;
    QRadioButton *m_optAdd_DescricaoPro;
    QRadioButton *m_optAdd_DescricaoBorvanPro;
    QPushButton *m_cmdCriarProdutos;
    QPushButton *m_cmdFechar;
};

} // namespace wd::records
