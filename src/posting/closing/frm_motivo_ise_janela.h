#pragma once

// The window both exemption-reason dialogs share (customer and supplier
// documents): the four slot rows and the row of a document without VAT, the
// reason choosers and their lookups, the stacking of the rows asked, and the
// save of the reasons of a stored document. Each side's dialog decides which
// rows to ask.

#include "platform/db/ado/connection.h"
#include "platform/forms/form.h"
#include "platform/forms/form_registry.h"

#include <QString>

#include <array>
#include <optional>

namespace wd::ado { class Recordset; }
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace wd::ui { class SelOpta; }

namespace wd::posting::fecho {

class frmMotivoIseJanela : public forms::Form {
    Q_OBJECT
public:
    static constexpr const char16_t *Caption = u"Motivos de Isenção do IVA do Documento";
    // The designed window, caption and borders included.
    static constexpr int LarguraTwips = 10035;
    static constexpr int AlturaTwips = 5250;

    // The window's height as the desktop draws it (caption and borders
    // included), and a control's top, in the twips of the layout (the screen
    // rounds them to whole pixels).
    int alturaJanelaTwips() const;
    static int topoTwips(const QWidget *w);

    // Loads the option lists of the five choosers: the mandatory-field entry,
    // then the reasons of TabMotivosIseIva on gConnEmpresa.
    void CarregaCombos();

protected:
    // Each opening starts from a fresh instance.
    template <class F> static F &novaJanela()
    {
        if (forms::Form *antiga = forms::FormRegistry::instance().find(QString::fromLatin1(F::FormName)))
            antiga->unload();
        return forms::global<F>();
    }

    explicit frmMotivoIseJanela(const QString &formName);

    void onLoad() override;
    void onKeyPress(int &keyAscii) override;

    // Stacks the rows asked under the column headings and sizes the window.
    void OrganizaLinhas();

    // Slot row n (1 to 4) takes the code and its description.
    void preencheLinha(int n, const QString &codigo, ado::Connection &conn);
    void mostraLinha(int n);
    // The document-without-VAT mode: the slot rows hidden and cleared, the
    // column headings replaced by the document's row.
    void limpaLinhas();
    void poeLinhaDocSemIva();
    // A slot row kept hidden whose chooser could not take its reason (not a
    // code of TabMotivosIseIva) would make "&Gravar" refuse for ever in a
    // window without "&Cancelar": such rows are shown with the others.
    void mostraLinhasSemMotivoValido();
    // Shows the window modally; returns when a button hides it.
    void mostraModal();
    // The information box of a stored document with nothing to ask, its
    // reasons read on conn from the document's row.
    void informaMotivosAplicados(ado::Connection &conn);

    // A slot's stored rate equal to 0 (Null is not); the VAT table's rate of a
    // code being written (a code the table lacks reads as 0).
    static bool taxaZero(const Variant &taxIva);
    static bool taxaZeroNaTabela(const QString &codigo, ado::Connection &conn);
    // The code's default reason in the VAT table, whatever its rate.
    static QString motivoDoCodigo(const QString &codigo, ado::Connection &conn);

    // The zero-rate slots of a stored header row (TabIva, TaxIva and
    // TabIvaMotivoIse 1 to 4 in rs): each filled in, and asked, with its code's
    // default offered, when it has no reason.
    void pedeSlotsGuardados(const ado::Recordset &rs, ado::Connection &conn);
    // The slot rows of a document with zero-rate slots: stored, those without
    // a reason (the code's default offered); being written, the caller's codes
    // without a default, "&Continuar" and no "&Cancelar". Codes and default
    // reasons go back through the pointers.
    void pedeLinhasDosSlots(ado::Connection &conn, const std::array<QString *, 4> &codigos,
                            const std::array<QString *, 4> &motivos);
    // A document without VAT codes: the document's single reason, its type's
    // default offered (the mode's row shown); none when a code is there.
    // Whether the window is to ask: the type has a classified row and its
    // default is empty or the opening is forced.
    std::optional<bool> pedeDocumentoSemIva(ado::Connection &conn, const std::array<QString *, 4> &codigos,
                                            const std::array<QString *, 4> &motivos, bool blnForcaAberturaFORM);
    // The document's header table by side, and its key as SQL.
    QString tabelaCabecalho() const { return tabelaCabecalho(strCliFor); }
    QString condicaoChave() const { return condicaoChave(strTipo, strNumero, strAno); }
    static QString tabelaCabecalho(const QString &cliFor);
    static QString condicaoChave(const QString &tipo, const QString &numero, const QString &ano);
    // The read of the type's reason for a document without VAT codes.
    static QString sqlMotivoDoTipo(const QString &tipo);
    // The entries of the five choosers: the mandatory-field entry, then the
    // reasons of TabMotivosIseIva on gConnEmpresa.
    static QString listaDosMotivos();

    // The reasons the choosers hold, in document-without-VAT mode the
    // document's in the first.
    std::array<QString, 4> motivosEscolhidos() const;

    // Texts of the explanation.
    static QString textoDocumentoGravado();
    static QString textoDocumentoPorGravar();
    static QString textoDepoisFecho();

    QString strCliFor;
    QString strModulo;
    QString strTipo;
    QString strNumero;
    QString strAno;
    bool blnMostraForm = false;
    bool blnDocumentoGravado = false;
    std::array<bool, 5> blnMostraLinha{}; // by slot 1 to 4
    bool blnDocSemIVA = false;
    bool blnCancelou = false;
    bool blnDepoisFechoDoc = false;
    bool blnTipoClassificado = false;

    QLabel *lblMsg = nullptr;
    QFrame *fraCAB = nullptr;
    std::array<QFrame *, 5> fraTabIva{};
    std::array<QLineEdit *, 5> txtTabIva{};
    std::array<QLabel *, 5> lblDescTabIva{};
    std::array<ui::SelOpta *, 5> eselMotivoIse{};
    std::array<QPushButton *, 5> cmdPesqMotivosIse{};
    QFrame *fraDocSemIVA = nullptr;
    ui::SelOpta *eselDocSemIVA_MotivoIse = nullptr;
    QPushButton *cmdPesqMotivosIse_DocSemIVA = nullptr;
    QFrame *fraBotoes = nullptr;
    QPushButton *cmdGravar = nullptr;
    QPushButton *cmdCancelar = nullptr;
    QLineEdit *txtTempMotivoIse = nullptr;
    int m_alturaTwips = AlturaTwips;

private:
    static void moveTwips(QWidget *w, int topo);
    void constroi();
    void cmdGravar_Click();
    void pesquisaMotivo(ui::SelOpta *escolha);
    // Header row and log copy, then their control values, in one
    // transaction; false (the error told) when anything failed.
    bool gravaMotivos();
    bool gravaLinha(const QString &tabela);
};

} // namespace wd::posting::fecho
