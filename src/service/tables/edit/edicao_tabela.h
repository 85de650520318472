#pragma once

#include "platform/forms/form.h"
#include "platform/forms/form_registry.h"

#include <QList>
#include <QString>

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace wd::ado {
class Recordset;
}

namespace wd::service {

// What tells one service table's edit form from another.
struct DefinicaoEdicao {
    QString tabela;                 // "TabOcorrencias"
    QString nomeLista;              // the list form refreshed after a save, "frmTabOcorrencias"
    QString campoCodigo = QStringLiteral("Codigo");
    QString nomeCaixaCodigo = QStringLiteral("txtCodigo");
    QString rotuloCodigo = QString::fromUtf8("Código");
    int comprimentoCodigo = 5;      // the code is zero-filled to this width when left
    QString faltaCodigo = QString::fromUtf8("Não definiu o Código");
    QString faltaDescricao = QString::fromUtf8("Não definiu a Descrição");
};

// The frame of the service tables' edit forms: opened by AbrirRegisto in mode
// "N" (add), "A" (alter) or "V" (view); a code box zero-filled when left with
// "&P" for the next numeric code; a description and notes; "&Gravar" checks,
// writes the row with the user and the server's time, logs the action
// (module "TB"), refreshes the list form when loaded and either reopens for
// the next record (gContinuaAdicionar) or closes; "&Cancelar" closes.
//
// A form adds its own fields and changes the steps it needs through the
// virtual members below; each is called at the step its comment names.
class EdicaoTabela : public forms::Form {
    Q_OBJECT
public:
    static inline const QString Caption = QStringLiteral("Adicionar / Alterar Registos");

    // Shows the form with the record of that NumRegisto (0: none) in the mode.
    void AbrirRegisto(const qint32 &lngNumRegisto, const QString &strAccaoTMP);
    // The mode of the last opening.
    const QString &accao() const { return m_accao; }
    const DefinicaoEdicao &definicao() const { return m_def; }

    QLineEdit *txtCodigo() const { return m_txtCodigo; }
    QPushButton *cmdProximo() const { return m_cmdProximo; }
    QLineEdit *txtDescricao() const { return m_txtDescricao; }
    QPlainTextEdit *txtObservacao() const { return m_txtObservacao; }
    QPushButton *cmdGravar() const { return m_cmdGravar; }
    QPushButton *cmdCancelar() const { return m_cmdCancelar; }
    QFrame *Line1() const { return m_line1; }
    // Label1 (0) "Código", (1) "Descrição", (2) "Observações".
    QLabel *Label1(int index) const { return m_label1.value(index); }

    // The next-code button's work: the next numeric code into the code box,
    // the focus to it.
    void proximoCodigo();
    // The code box's work when left: zero-filled to the code's width.
    void zeraCodigo();
    // "&Gravar": true when the row was written.
    bool gravar();

protected:
    EdicaoTabela(const QString &formName, DefinicaoEdicao definicao);

    // A form that changes its own mode (a renewal turns "A" into "N").
    void setAccao(const QString &accao) { m_accao = accao; }

    // The standard layout: code row, description row, `linhasExtra` rows of
    // 360 twips for the form's own fields, the notes, the line and the
    // buttons; returns the top of the first extra row (twips). The form's
    // width and height are set from `larguraForm` and the layout.
    int dispoeQuadro(int larguraForm, int linhasExtra, int alturaObservacao);
    // The tab order: code, "&P", description, the form's own controls, notes,
    // "&Gravar", "&Cancelar".
    void ordemTabulacao(const QList<QWidget *> &proprios);
    // A message with the information icon (or another) titled with the
    // program's name; then pending events run and the focus goes to `foco`.
    static void recusa(const QString &texto, QWidget *foco, int icone = 0);

    // Opening step 3: the row was found; the default puts the code, the
    // description and the notes into their boxes.
    virtual void leRegisto(ado::Recordset &rs);
    // Opening steps 4 to 6, after the frame's own settings for the mode and
    // before the focus moves.
    virtual void preparaNovo() {}
    virtual void preparaAlterar() {}
    virtual void preparaVer() {}
    // The save's checks after the code and the description (before the
    // existence check); false stops the save, the check having told the user.
    virtual bool validaGravacao() { return true; }
    // The write (steps 4 and 5): the default opens the row of the code for
    // update (adds it when missing) and calls escreveCampos. A failure throws.
    virtual void escreveRegisto();
    // The form's columns; the default sets Descricao and Observacao. The
    // frame sets Utilizador and DataSys after it.
    virtual void escreveCampos(ado::Recordset &rs);
    // After the list's refresh, before the form continues or closes; a
    // failure throws and is reported as the write's.
    virtual void depoisDeGravar() {}

    void onLoad() override;
    void onKeyPress(int &keyAscii) override;

    // Opens, writes and closes the row of the code (no transaction of its own).
    void gravaLinha();

private:
    DefinicaoEdicao m_def;
    QString m_accao;
    QList<QLabel *> m_label1;
    QLineEdit *m_txtCodigo;
    QPushButton *m_cmdProximo;
    QLineEdit *m_txtDescricao;
    QPlainTextEdit *m_txtObservacao;
    QFrame *m_line1;
    QPushButton *m_cmdGravar;
    QPushButton *m_cmdCancelar;
};

// The registration of an edit form with the list forms: its global
// instance's AbrirRegisto.
template <class F> void abreEdicao(qint32 numRegisto, const QString &modo)
{
    forms::global<F>().AbrirRegisto(numRegisto, modo);
}

} // namespace wd::service
