#pragma once

#include "service/listings/frm_listagem_servico.h"

#include <QList>

namespace wd::ui {
class EDatas;
}

namespace wd::service {

// The filter rows of the occurrence listings, in the filter condition's order.
enum class LinhaFiltro { Contrato, Cliente, Polo, Tecnico, Intervencao, Ocorrencia };

// The three listings of the service occurrences (the two day-books and the
// statistics): a panel of filter rows (a caption, a code box, a "..." search
// and the description found) over the occurrences' contract, customer,
// pole, technician, intervention and occurrence kind, and their
// registration dates; the filter condition built from it; and the top of
// their page header, the company and the title with its period.
class FrmListagemOcorrencias : public FrmListagemServico {
    Q_OBJECT
public:
    struct Painel {
        QList<LinhaFiltro> linhas;     // top to bottom
        QString captionPolo;           // "Pólo" or "Pólo do Cliente"
        bool soPolosCliente = false;   // the pole search offers only poles of kind "Cliente"
        int topoTwips = 120;           // the first row
        int espacoDataTwips = 360;     // from the row above to the dates
        int topoLinhaTwips = 2520;     // the rule over the buttons
        int larguraTwips = 9045;
    };

    // The conditions of the panel, each beginning " and ", in the order
    // Contrato, Cliente, Pólo, Técnico, Intervenção, Ocorrência, dates.
    QString CondicaoFiltro() const;

    // The panel's controls (nullptr for a row the form lacks).
    QLineEdit *txt(LinhaFiltro linha) const;
    QLabel *lbl(LinhaFiltro linha) const;
    QPushButton *cmd(LinhaFiltro linha) const;
    ui::EDatas *dataInicial() const { return edatDataInicial; }
    ui::EDatas *dataFinal() const { return edatDataFinal; }

protected:
    FrmListagemOcorrencias(const QString &formName, const QString &caption, FormatoListagem formato, Painel painel);

    void onLoad() override;
    long contaRegistos() override;
    // Company name at 10 and the title with its period at 16.
    void imprimeTopoCabecalho();
    // A description label's caption as the header prints it.
    QString legenda(LinhaFiltro linha) const;

private:
    struct Linha {
        LinhaFiltro qual;
        QLabel *rotulo = nullptr;
        QLineEdit *txt = nullptr;
        QPushButton *cmd = nullptr;
        QLabel *lbl = nullptr;
    };
    const Linha *linha(LinhaFiltro qual) const;
    void pesquisa(LinhaFiltro qual, bool comGrelha);
    QString condicaoPolo() const;

    Painel m_painel;
    QList<Linha> m_linhas;
    ui::EDatas *edatDataInicial = nullptr;
    ui::EDatas *edatDataFinal = nullptr;
};

} // namespace wd::service
