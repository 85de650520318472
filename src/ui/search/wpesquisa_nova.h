#pragma once

#include "platform/db/ado/connection.h"
#include "platform/forms/form.h"
#include "platform/runtime/variant.h"

#include <QList>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace wd::forms { class ListView; }
namespace wd::ado { class Recordset; }

namespace wd::ui {

// The modal search grid that every lookup opens: a list loaded from the
// caller's select with the typed key applied, one row (or, with check boxes,
// several) chosen and handed back in varRetorno. Used through its global
// reference: wd::forms::global<WPesquisaNOVA>().Pesquisa(...); the window is
// loaded for the search and unloaded before Pesquisa returns.
class WPesquisaNOVA : public wd::forms::Form {
    Q_OBJECT
public:
    static constexpr const char *FormName = "WPesquisaNOVA";
    WPesquisaNOVA();

    // strCampos_: rows 1 to the last, (i)[0] a field as the query writes it
    // (searched, and matched against strCampoPesquisa), (i)[1] its caption,
    // and optionally (i)[2] the record column its list column shows (row 0 is
    // not read). varRetorno: elements 1 to 8 (as
    // far as it reaches) get the chosen row's columns, or Empty on a cancel;
    // element 0 is left alone. ConnLigacao_ null: the company connection.
    // The result is Empty: the answer is varRetorno.
    wd::Variant Pesquisa(const QString &strChavePesquisa, const QString &strCampoPesquisa,
                         const QString &strLVWCampos, const QString &strTabelaBase_, const QString &strSelect_,
                         const QString &strWhereBase_, const QString &strOrder_,
                         const QList<QStringList> &strCampos_, QList<wd::Variant> &varRetorno,
                         const wd::ado::Connection *ConnLigacao_ = nullptr, const QString &strFormCaption = {},
                         bool blnMultiSeleccao = false);

    // The last query run (for the record; the list shows its rows).
    QString lastQuery() const { return m_lastQuery; }
    // Runs the query again with the key, field, row limit and accent box shown.
    void pesquisar();

    wd::forms::ListView *lista() const { return m_lista; }

protected:
    void onQueryUnload(bool &cancel, wd::forms::UnloadMode mode) override;

private:
    void selecionar();
    void fechar();
    struct RowFilter {
        QString field;
        QString key;
        bool ignoreAccents = false;
        int limit = 500;
    };
    void fillList(wd::ado::Recordset &rs, const RowFilter *filter);
    void writeResult(QList<wd::Variant> &varRetorno) const;

    wd::forms::ListView *m_lista;
    QComboBox *m_cboCampos;
    QLineEdit *m_txtChave;
    QLabel *m_lblChave;
    QLabel *m_lblCampos;
    QSpinBox *m_txtRegistos;
    QLabel *m_lblEncontrados;
    QCheckBox *m_chkTiraAcentos;
    QPushButton *m_cmdSelecionar;
    QPushButton *m_cmdFechar;

    // The call being served.
    QString m_select;
    QString m_baseTable;
    QString m_whereBase;
    QString m_order;
    QList<QStringList> m_fields;
    QList<int> m_comboRows;     // row of strCampos_ of each drop-down entry
    wd::ado::Connection m_connection;
    QString m_lastQuery;
};

} // namespace wd::ui
