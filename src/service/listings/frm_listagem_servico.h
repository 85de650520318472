#pragma once

#include "platform/forms/form.h"

#include <QString>
#include <QStringList>

#include <exception>

#include <memory>
#include <optional>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace wd::ado {
class Recordset;
}
namespace wd::printing {
class cPrinter;
}

namespace wd::service {

// How the frame lays one listing out on its pages.
struct FormatoListagem {
    std::optional<int> orientacao; // 1 landscape; none: the device's default (portrait)
    double rodapeDireita = 190;    // where the footer's rule ends
    bool quebraPagina = true;      // a new page when a row reaches the jump line
};

// The frame of the service listings: the small MDI forms whose "&Imprimir"
// turns one query into pages on the print device and delivers them to the
// preview or the printer. Each listing names its format and gives its query,
// its row count, its page header and what one row prints; the frame runs
// the print action (empty result, the screen-or-printer question, the
// main window's progress bar, the page loop with its break, cancel and
// footer, the delivery). A failing step is passed over, as the user sees it,
// and kept in the error log; in the development environment it reaches the
// caller instead.
class FrmListagemServico : public forms::Form {
    Q_OBJECT
public:
    ~FrmListagemServico() override;

    // The print action of "&Imprimir". While one runs (it lets window events
    // through) a second does nothing, and closing the form waits for its end.
    void cmdImprimir_Click();
    bool emCorrida() const { return m_emCorrida; }

    // Lays the rows of an open query out on a prepared device: the first
    // page header, every row with its page breaks and the last page's
    // footer. False when the user cancelled in the device's progress window
    // (that page then has no footer).
    bool compoe(printing::cPrinter &dispositivo, ado::Recordset &rs);

    QPushButton *botaoImprimir() const { return cmdImprimir; }
    QPushButton *botaoFechar() const { return cmdFechar; }

    static QStringList botoes();

protected:
    FrmListagemServico(const QString &formName, const QString &caption, FormatoListagem formato);

    // --- what each listing gives ---
    // Checks before anything else; false ends the action (nothing shown).
    virtual bool podeImprimir() { return true; }
    // The listing's query, built from its filters.
    virtual QString consulta() = 0;
    // The rows the progress bar counts.
    virtual long contaRegistos() = 0;
    // Prints the page header on the device; the y of the first body line.
    virtual int ImprimeCabecalhoPagina() = 0;
    // State of one run, before the first header (the query is open).
    virtual void iniciaCorrida(ado::Recordset &rs) { Q_UNUSED(rs) }
    // Runs before the page-break test of each row (the product break).
    virtual void antesDaQuebra(ado::Recordset &rs, int &y) { Q_UNUSED(rs) Q_UNUSED(y) }
    // Prints one row at y and moves y on.
    virtual void imprimeLinha(ado::Recordset &rs, int &y) = 0;
    // After the last row and before the last footer (the totals).
    virtual void imprimeFecho(int y) { Q_UNUSED(y) }

    // --- what the frame gives them ---
    printing::cPrinter &dispositivo() const { return *m_dispositivo; }
    // Footer, new page, header and body font: y becomes the header's.
    void novaPagina(int &y);
    // The footer of the current page.
    void rodape();
    // "Times New Roman" 8, not bold.
    void letraCorpo();
    // One step of the run: a failure is passed over and kept in the error
    // log (in the development environment it reaches the caller).
    template <class F> void passo(F &&f) const
    {
        if (falhasChegamAoChamador()) {
            f();
            return;
        }
        try {
            f();
        } catch (const std::exception &e) {
            registaFalha(e);
        }
    }

    // The load of every listing: icon and place; then the listing's defaults.
    void onLoad() override;
    void onKeyPress(int &keyAscii) override;
    void onQueryUnload(bool &cancel, forms::UnloadMode mode) override;

    // The common controls, placed by each listing.
    QFrame *Line1 = nullptr;
    QPushButton *cmdImprimir = nullptr;
    QPushButton *cmdFechar = nullptr;
    // Places the rule across the form at `topo` and the buttons 120 below it;
    // the form's client size ends 120 under them.
    void colocaBotoes(int topoLinhaTwips, int larguraFormTwips);

    // Controls made the same way in every listing.
    QLabel *rotulo(const char *nome, const QString &texto);
    QLineEdit *caixa(const char *nome, int comprimento);
    QPushButton *botaoPesquisa(const char *nome);
    QLabel *descricao(const char *nome, const QString &texto);

private:
    static bool falhasChegamAoChamador();
    void registaFalha(const std::exception &e) const;
    void imprime();
    FormatoListagem m_formato;
    std::unique_ptr<printing::cPrinter> m_proprio;
    printing::cPrinter *m_dispositivo = nullptr;
    bool m_emCorrida = false;
    bool m_fecharNoFim = false;
};

} // namespace wd::service
