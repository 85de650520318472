#pragma once

#include "platform/forms/form.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace wd::records {

// "Filtro para Pesquisa": a filter over the products, the customers or the
// suppliers (code, description, group, family, subfamily and situation),
// handed back as SQL conditions for the caller's WHERE clause.
class frmPesquisaTabelas : public forms::Form {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmPesquisaTabelas";
    frmPesquisaTabelas();

    // The filled-in fields as " and "-conditions on strTabela_Auxilio + the
    // column, in the order code, description, group, family, subfamily,
    // situation; "" when nothing is filled in or the dialog is closed
    // without a filter. strTabela is Produtos, Clientes or Fornece in any
    // case; it picks the code's padding and the lookups.
    static QString Pesquisa(const QString &strTabela, const QString &strTabela_Auxilio);

    QLineEdit *txtCodigo() const { return m_txtCodigo; }
    QLineEdit *txtDescricao() const { return m_txtDescricao; }
    QLineEdit *txtGrupo() const { return m_txtGrupo; }
    QLineEdit *txtFamilia() const { return m_txtFamilia; }
    QLineEdit *txtSubfamilia() const { return m_txtSubfamilia; }
    QLineEdit *txtSituacao() const { return m_txtSituacao; }
    QLabel *lblGrupo() const { return m_lblGrupo; }
    QLabel *lblFamilia() const { return m_lblFamilia; }
    QLabel *lblSubfamilia() const { return m_lblSubfamilia; }
    QLabel *lblSituacao() const { return m_lblSituacao; }
    QPushButton *cmdGrupo() const { return m_cmdGrupo; }
    QPushButton *cmdFamilia() const { return m_cmdFamilia; }
    QPushButton *cmdSubfamilia() const { return m_cmdSubfamilia; }
    QPushButton *cmdSituacao() const { return m_cmdSituacao; }
    QPushButton *cmdPesquisar() const { return m_cmdPesquisar; }
    QPushButton *cmdFechar() const { return m_cmdFechar; }

protected:
    void onLoad() override;
    void onKeyPress(int &keyAscii) override;

private:
    enum class Campo { Grupo, Familia, Subfamilia, Situacao };
    // The field's lookup for the table in lblTabela; with blnPesquisa the
    // search grid, else the check of the typed code.
    void procura(Campo campo, bool blnPesquisa);
    QString condicoes(const QString &strTabela_Auxilio);

    QLineEdit *m_txtCodigo;
    QLineEdit *m_txtDescricao;
    QLineEdit *m_txtGrupo;
    QLineEdit *m_txtFamilia;
    QLineEdit *m_txtSubfamilia;
    QLineEdit *m_txtSituacao;
    QPushButton *m_cmdGrupo;
    QPushButton *m_cmdFamilia;
    QPushButton *m_cmdSubfamilia;
    QPushButton *m_cmdSituacao;
    QLabel *m_lblGrupo;
    QLabel *m_lblFamilia;
    QLabel *m_lblSubfamilia;
    QLabel *m_lblSituacao;
    QLabel *m_lblTabela;
    QPushButton *m_cmdPesquisar;
    QPushButton *m_cmdFechar;
};

} // namespace wd::records
