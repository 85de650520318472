// The annulment reason dialog and the report of the stock a deletion leaves
// below zero, which the suite's deletion of documents opens.

#include "window_catalogue.h"
#include "window_tour.h"

#include "fiscal/annulment/frm_factura_relatorio_eliminacao.h"
#include "fiscal/annulment/frm_motivo_eliminacao.h"

#include <QAbstractButton>

WD_WINDOW_CASE(frmMotivoEliminacao, {})
{
    tour.mainWindowOfTheAdministrator();
    // Modal and without a close box: looked at while shown, left by "&Não".
    tour.prompts().expectWindow(QString::fromLatin1(wd::fiscal::frmMotivoEliminacao::FormName), [&look](QWidget &w) {
        look(w);
        w.findChild<QWidget *>(QStringLiteral("cmdNao"))->setFocus();
        static_cast<QAbstractButton *>(w.findChild<QWidget *>(QStringLiteral("cmdNao")))->click();
    });
    QString motivo;
    EXPECT_EQ(wd::fiscal::frmMotivoEliminacao::Abrir(motivo, QStringLiteral("FAC"), QStringLiteral("00000015"),
                                                      QStringLiteral("2024")),
              0);
}

// The report of the products a deleted document leaves below zero: one line
// of a controlled product whose balance its quantity passes.
WD_WINDOW_CASE(frmFacturaRelatorioEliminacao, {})
{
    using wd::fiscal::frmFacturaRelatorioEliminacao;
    tour.mainWindowOfTheAdministrator();
    tour.execInTheCompany(QStringLiteral("Insert Into Produtos (Codigo, Descricao, ctrlexistencia) Values ('P-REL', "
                                         "'Aspirador industrial de grande capacidade', '1')"));
    tour.execInTheCompany(QStringLiteral(
        "Insert Into MovProduto (Tipo, Numero, Ano, Codigo, Descricao, AfectaStk, QuantNormal, Armazem, Localizacao, "
        "Lote, Fornece) Values ('DVT', '00000099', '2024', 'P-REL', 'Aspirador industrial de grande capacidade', 'E+', "
        "12345.5, '001', 'A1', 'L2024', 'F0001'), ('STK', '00000098', '2024', 'P-REL', 'Saída', 'S+', 23456.75, '001', "
        "'A1', 'L2024', 'F0001')"));
    // Modal: looked at while shown, left by "&Fechar".
    tour.prompts().expectWindow(QString::fromLatin1(frmFacturaRelatorioEliminacao::FormName), [&look](QWidget &w) {
        look(w);
        static_cast<QAbstractButton *>(w.findChild<QWidget *>(QStringLiteral("cmdFechar")))->click();
    });
    frmFacturaRelatorioEliminacao::Relatorio(QStringLiteral("DVT"), QStringLiteral("00000099"), QStringLiteral("2024"));
    EXPECT_TRUE(tour.prompts().unanswered().isEmpty()) << "the report was not shown";
}
