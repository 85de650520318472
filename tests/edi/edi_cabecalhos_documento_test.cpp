// Deleting and reopening the EDI records of invoices and orders, in the
// caller's transaction.

#include "edi_fixture.h"

#include "core/session/transaccao_empresa.h"

#include <gtest/gtest.h>

namespace wd::test {
namespace {

// Checks what happens to the lines of a document when its EDI header goes. Two invoices are
// seeded, the first with two closed lines and the second with one, so that every call can also be
// seen to spare the rows it was not asked for. For invoices the fourth argument chooses the fate
// of the lines: true frees them for another invoice, false deletes them with the header.
class CabecalhosDocumento : public EdiTest {
protected:
    void SetUp() override
    {
        EdiTest::SetUp();
        exec(QStringLiteral("insert into EDI_MovTerceiro (Tipo, Numero, Ano, Terceiro) values "
                            "('FAC', '00000001', '2024', 'C1'), ('FAC', '00000002', '2024', 'C1')"));
        exec(QStringLiteral("insert into EDI_MovProduto (Tipo, Numero, Ano, Fechado, OrdemLancamento) values "
                            "('FAC', '00000001', '2024', 'S', '000001'), ('FAC', '00000001', '2024', 'S', '000002'), "
                            "('FAC', '00000002', '2024', 'S', '000001')"));
    }
    static QList<QStringList> linhas()
    {
        return rows(QStringLiteral("select Numero, Ano, Fechado, OrdemLancamento from EDI_MovProduto order by NumRegisto"));
    }
    static QList<QStringList> cabecalhos()
    {
        return rows(QStringLiteral("select Numero from EDI_MovTerceiro order by NumRegisto"));
    }
};

TEST_F(CabecalhosDocumento, ReopeningAnInvoiceOpensItsLinesAndDeletingItRemovesThem)
{
    {
        TransaccaoEmpresa t(gConnEmpresa());
        // The header row goes, but its lines stay: number and year are blanked and Fechado turns
        // from S to N. Only OrdemLancamento still tells the two freed lines apart.
        edi().Elimina_Registo_EDI_MovTerceiro(QStringLiteral("FAC"), QStringLiteral("00000001"), QStringLiteral("2024"),
                                              true, gConnEmpresa());
        t.commit();
    }
    EXPECT_EQ(cabecalhos(), QList<QStringList>{{"00000002"}});
    EXPECT_EQ(linhas(), (QList<QStringList>{{"", "", "N", "000001"}, {"", "", "N", "000002"},
                                            {"00000002", "2024", "S", "000001"}}));
    // The lines freed above no longer carry a number, so deleting the second invoice cannot reach
    // them and they are still there afterwards.
    edi().Elimina_Registo_EDI_MovTerceiro(QStringLiteral("FAC"), QStringLiteral("00000002"), QStringLiteral("2024"),
                                          false, gConnEmpresa());
    EXPECT_EQ(cabecalhos(), QList<QStringList>());
    EXPECT_EQ(linhas(), (QList<QStringList>{{"", "", "N", "000001"}, {"", "", "N", "000002"}}));
}

TEST_F(CabecalhosDocumento, AFailingFirstDeleteIsReportedAndLeavesTheLinesAlone)
{
    // Without the header table the first statement fails. The three lines must survive, which
    // shows that the line delete does not run after a failed header delete.
    exec(QStringLiteral("drop table EDI_MovTerceiro"));
    QString titulo;
    prompts().expectWindow(QStringLiteral("frmMsgINFORMA"), [&titulo](QWidget &w) {
        titulo = w.windowTitle();
        w.close();
    });
    edi().Elimina_Registo_EDI_MovTerceiro(QStringLiteral("FAC"), QStringLiteral("00000001"), QStringLiteral("2024"),
                                          false, gConnEmpresa());
    EXPECT_EQ(titulo, QStringLiteral("Eliminação no EDI Mov. Terceiros -> Elimina EDI Mov. Terceiros"));
    EXPECT_EQ(linhas().size(), 3);
}

TEST_F(CabecalhosDocumento, DeletingAnOrderKeepsTheOtherKindsRowsOfTheSameNumber)
{
    exec(QStringLiteral("insert into EDI_MovEnc (Numero, CliFor) values ('E1', 'F'), ('E1', 'C'), ('E2', 'F')"));
    exec(QStringLiteral("insert into EDI_LinEnc (Numero, CliFor, OrdemLancamento) values ('E1', 'F', '000001'), "
                        "('E1', 'F', '000002'), ('E1', 'C', '000001'), ('E2', 'F', '000001')"));
    // Kind and number together select the rows. The inserts above set no year, and the E1 rows of
    // kind F go all the same.
    edi().Elimina_Registo_EDI_MovEnc(QStringLiteral("F"), QStringLiteral("E1"), QStringLiteral("2024"));
    EXPECT_EQ(rows(QStringLiteral("select Numero, CliFor from EDI_MovEnc order by NumRegisto")),
              (QList<QStringList>{{"E1", "C"}, {"E2", "F"}}));
    EXPECT_EQ(rows(QStringLiteral("select Numero, CliFor from EDI_LinEnc order by NumRegisto")),
              (QList<QStringList>{{"E1", "C"}, {"E2", "F"}}));
}

} // namespace
} // namespace wd::test
