#pragma once

// One new lot of a product (a TabLotes row), for the line entry of supplier
// documents: the caller's lot data comes in, the saved lot's code,
// description and dates go back. Optionally pre-filled with the user's last
// lot, and offering the lots already moved in the open lines of the
// document's type and supplier.

#include "platform/forms/form.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace wd::forms { class ListView; }

namespace wd::posting {

class frmCriarLote : public forms::Form {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmCriarLote";
    static constexpr const char16_t *Caption = u"Criação de Lotes";
    // The window's outer heights: the lots list hidden, and shown.
    static constexpr int AlturaSemLista = 3645;
    static constexpr int AlturaComLista = 6285;

    frmCriarLote();

    // Dates in the display form "dd-mm-yyyy". After a save the four in-out
    // texts take the boxes' texts; after "&Cancelar" they keep the caller's;
    // after a close by the title bar they are emptied. strProduto is never
    // written back. Always returns the empty text.
    static QString CriarLote(QString &strLote, QString &strGDataFabrico, QString &strGDataValidade,
                             const QString &strProduto, const QString &strTipoOrigem_,
                             const QString &strFornecedorOrigem_, QString &strLoteDescricao);

    // The window's height as the desktop draws it (caption and borders included).
    int alturaJanelaTwips() const;

protected:
    void onLoad() override;
    void onDeactivate() override;
    void onQueryUnload(bool &cancel, forms::UnloadMode mode) override;
    void onKeyPress(int &keyAscii) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void constroi();
    void pesquisaProduto(bool mostraGrelha);
    void aplicaVerLotes();
    void carregaLotesMovimentados();
    void escolheLoteListado();
    void grava();
    bool insereLote();
    void defineAlturaJanela(int twips);

    QLineEdit *txtProduto = nullptr;
    QPushButton *cmdProduto = nullptr;
    QLabel *lblProduto = nullptr;
    QLineEdit *txtCodigo = nullptr;
    QLineEdit *txtDescricao = nullptr;
    QLineEdit *txtDataFabrico = nullptr;
    QLineEdit *txtDataValidade = nullptr;
    QLineEdit *txtSaft_ArcNo = nullptr;
    QCheckBox *chkGravarUltimoLote = nullptr;
    QPushButton *cmGravar = nullptr;
    QPushButton *cmdCancelar = nullptr;
    QFrame *fraLotes = nullptr;
    QLabel *lblLotes = nullptr;
    QPushButton *chkVerLotes = nullptr;
    forms::ListView *lvwLotes = nullptr;
    QPushButton *cmdVerLotes = nullptr;

    QString m_strTipoOrigem;
    QString m_strFornecedorOrigem;
    bool m_cancelado = false;
};

} // namespace wd::posting
