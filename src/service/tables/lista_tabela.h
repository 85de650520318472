#pragma once

// The list form of a service table: its rows above six buttons, the way into
// the table's edit form, and the deletion of a row that nothing refers to.
// One class for the five tables; each table's differences are its InstanciaLista.

#include "platform/forms/form.h"
#include "service/tables/edit_forms.h"

#include <QList>
#include <QString>
#include <QStringList>

class QFrame;
class QPushButton;

namespace wd::forms {
class ListView;
}

namespace wd::service {

struct InstanciaLista {
    struct Relacionado { // rows deleted with the record: table and the column holding its code
        const char *tabela;
        const char *campo;
    };
    const char *caption;
    const char *tabela;
    const char *formEdicao;     // the edit form's name, for AbrirRegisto and Activate
    int largura, altura;        // twips
    const char *colunas;        // the list's column specification
    QStringList campos;         // the cells after the record number, in order
    const char *sqlFixo;        // the query up to the fixed condition
    const char *campoCodigo;    // the column a code is looked up by
    const char *ordem;          // " order By ..."
    bool (*guarda)(const QString &strCodigo);
    QList<Relacionado> relacionados;
};

class FrmListaTabela : public forms::Form, public ListaTabela {
    Q_OBJECT
public:
    FrmListaTabela(const QString &formName, const InstanciaLista &instancia);

    void CarregarRegisto(QString &strNovoCodigo, QString &strAccao, QString &strSQL_Adicional) override;

    const InstanciaLista &instancia() const { return m_instancia; }
    forms::ListView &lvwTabela() const { return *m_lvwTabela; }

    void cmdAdicionar_Click();
    void cmdAlterar_Click();
    void cmdVer_Click();
    void cmdEliminar_Click();
    void cmdRefresh_Click();

    static QStringList botoes();

protected:
    void onLoad() override;
    void onActivate() override;
    void onKeyPress(int &keyAscii) override;

private:
    void abreEdicao(const QString &strAccao, const QString &strModo, bool comRegisto);
    void eliminaRegisto();
    void focoNaLista();

    InstanciaLista m_instancia;
    forms::ListView *m_lvwTabela;
    QFrame *m_line1;
    QPushButton *m_cmdAdicionar;
    QPushButton *m_cmdAlterar;
    QPushButton *m_cmdVer;
    QPushButton *m_cmdRefresh;
    QPushButton *m_cmdEliminar;
    QPushButton *m_cmdFechar;
};

} // namespace wd::service
