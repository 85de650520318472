// The EDI header of a customer invoice at its close: the order data, the
// manual-data dialog and the invoice form answered as a person would, then
// the EDI_MovTerceiro row.

#include "edi_fixture.h"

#include "core/session/transaccao_empresa.h"
#include "edi/headers/frm_edi_facturacao_cli.h"
#include "support/screenshot.h"
#include "support/scripted_prompts.h"
#include "ui/controls/control_clock.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace wd::test {
namespace {

// Seeds three customers, a supplier and two orders, closes invoices through
// Lancamento_EDI_MovTerceiro and compares the stored header rows. The customer's EDI_Clientes row
// decides the path: an EAN without an order number opens the manual dialog, a Para_ flag set to 1
// opens the invoice form, and otherwise the stored values go straight into the header. Answers to
// windows are registered before the call, because the dialogs run inside it.
class CabecalhoFactura : public EdiTest {
protected:
    void SetUp() override
    {
        EdiTest::SetUp();
        // The controls complete short dates from this day: a stored '5' becomes 05032024 and
        // '0603' becomes 06032024. Without a fixed day the expected headers would change with the
        // calendar.
        ui::setControlsToday([] { return QDate(2024, 3, 7); });
        exec(QStringLiteral("insert into Clientes (Codigo, Descricao) values ('C1', 'Hipermercado Um'), "
                            "('C2', 'Loja Dois'), ('C3', 'Armazém Três')"));
        // C1 with an EAN, C2 without; no flag set; dates to complete.
        exec(QStringLiteral(
            "insert into EDI_Clientes (Cliente, Cliente_EAN, TipoFicheiroExportar, TextoLivre1, Referencia1, "
            "RefNumeroEncomenda, RefNumeroFactura, NumeroAvisoExpedicao, CodigoLocalEntrega, FormaPagamento, "
            "TipoDesconto, TipoPercentagem, CodigoPais, CargaLocal, CargaData, DescargaLocal, DescargaData, "
            "Para_TextoLivre, Para_Referencias, Para_RefNumeroEncomenda, Para_RefNumeroFactura, "
            "Para_NumeroAvisoExpedicao, Para_CodigoLocalEntrega, Para_FormaPagamento, Para_TipoDesconto, "
            "Para_TipoPercentagem, Para_CodigoPais, Para_Carga, Para_Descarga) values "
            "('C1', '5600000000011', 'TXT', 'Livre', 'R1', 'RENC', 'RFAC', 'AV1', 'LOC1', 'PAG', 'TD2', '2', 'ES', "
            "'Lisboa', '5', 'Porto', '0603', 0,0,0,0,0,0,0,0,0,0,0,NULL),"
            "('C2', '', 'XML', NULL, NULL, NULL, NULL, NULL, '', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
            "0,0,0,0,0,0,0,0,0,0,0,0),"
            "('C3', '5600000000035', 'TXT', '', '', '', '', '', '', '', '', '', '', '', '', '', '', "
            "0,0,0,0,0,0,0,0,0,0,1,0)"));
        exec(QStringLiteral("insert into EDI_Fornece (Fornece, Fornece_EAN) values ('F1', '5600000000500')"));
        exec(QStringLiteral("insert into CliMovEnc (NumEnc, CodCliente, CodigoFornecedor_EDI, NumEncCliente_EDI, "
                            "EAN_Facturar_EDI) values ('ENC1', 'C1', 'EMISSOR', 'PO-778', '5600000000998')"));
        // Three rows share the number ENC3, so the delivery place has to be picked by kind and
        // content: LOCF is of kind 'F', the first 'C' row is blank, and LOCC is left.
        exec(QStringLiteral("insert into EDI_MovEnc (Numero, CliFor, CodigoLocalEntrega) values ('ENC3', 'F', 'LOCF'), "
                            "('ENC3', 'C', ''), ('ENC3', 'C', 'LOCC')"));
    }
    void TearDown() override
    {
        // The fixed day is set through a free function, not held by the fixture, so it has to be
        // taken away here or it would reach later tests.
        ui::setControlsToday({});
        EdiTest::TearDown();
    }

    // Returns 1 when a header was written and 0 when none was. The order number goes in and out
    // through encomenda: ENC1 goes in and the customer's own number PO-778 comes back, while a
    // blank one comes back empty.
    qint16 lanca(const char *clifor, const char *cliente, QString &encomenda)
    {
        return edi().Lancamento_EDI_MovTerceiro(QLatin1String(clifor), QLatin1String(cliente), QStringLiteral("FAC"),
                                                QStringLiteral("00000001"), QStringLiteral("2024"), encomenda);
    }
    // Tests pick columns by position: 4 is the order number, 7 the delivery place, 10 and 11 the
    // loading place and date, 14 and 15 the supplier code and the EAN to invoice. A column added
    // in between shifts them.
    static QList<QStringList> cabecalhos()
    {
        return rows(QStringLiteral(
            "select Terceiro, CliFor, TipoDesconto, TipoPercentagem, RefNumeroEncomenda, RefNumeroFactura, "
            "NumeroAvisoExpedicao, CodigoLocalEntrega, FormaPagamento, CodigoPais, CargaLocal, CargaData, "
            "DescargaLocal, DescargaData, CodigoFornecedorEncCli, EAN_Facturar_EDI, Referencia1, TextoLivre1 "
            "from EDI_MovTerceiro order by NumRegisto"));
    }
};

TEST_F(CabecalhoFactura, TheOrderDataComeFromTheLinkedOrderOrTheManualDialogOrStayBlank)
{
    QString encomenda = QStringLiteral("ENC1");
    EXPECT_EQ(lanca("C", "C1", encomenda), 1);
    EXPECT_EQ(encomenda, QStringLiteral("PO-778"));

    // No linked order, no EAN: no dialog, blank order data.
    QString semEncomenda = QStringLiteral("  ");
    EXPECT_EQ(lanca("C", "C2", semEncomenda), 1);
    EXPECT_EQ(semEncomenda, QString());

    // No EDI row: nothing.
    QString outra;
    EXPECT_EQ(lanca("C", "C9", outra), 0);

    // A supplier's invoice: the form's design values.
    QString fornecedor;
    EXPECT_EQ(lanca("F", "F1", fornecedor), 1);

    // C1's stored RENC gives way to PO-778 from the order, while RFAC, AV1 and LOC1 are kept. C2's
    // Null columns end in the same TD, 1 and PT as the supplier's row.
    EXPECT_EQ(cabecalhos(),
              (QList<QStringList>{
                  {"C1", "C", "TD2", "2", "PO-778", "RFAC", "AV1", "LOC1", "PAG", "ES", "Lisboa", "05032024", "Porto",
                   "06032024", "EMISSOR", "5600000000998", "R1", "Livre"},
                  {"C2", "C", "TD", "1", "", "", "", "", "", "PT", "", "", "", "", "", "", "", ""},
                  {"F1", "F", "TD", "1", "", "", "", "", "", "PT", "", "", "", "", "", "", "", ""}}));
    // C1's Para_Descarga is Null, so this also shows that a Null flag counts as not set.
    EXPECT_EQ(prompts().records().size(), 0);
}

TEST_F(CabecalhoFactura, ACustomerWithAnEanAndNoLinkedOrderTypesTheOrderData)
{
    QStringList editaveis;
    prompts().expectWindow(QStringLiteral("frmEDI_AdicionarDadosManuais"), [&](QWidget &w) {
        saveScreenshot(w, QStringLiteral("frmEDI_AdicionarDadosManuais"));
        const std::pair<const char *, const char *> escritos[] = {
            {"txtNumeroEncomenda", "PO-9"}, {"txtCodigoFornecedor", "5600000000777"}, {"txtEAN_Facturar", "5600000000888"}};
        for (const auto &[nome, texto] : escritos) {
            auto *t = w.findChild<QLineEdit *>(QLatin1String(nome));
            if (t->isEnabled())
                editaveis << t->objectName();
            focusOn(t);
            typeText(t, QLatin1String(texto));
            QTest::keyClick(t, Qt::Key_Return);
        }
        w.findChild<QPushButton *>(QStringLiteral("cmdContinuar"))->click();
    });
    // No order number together with C1's EAN is what brings up the dialog. With ENC1, as in the
    // test above, the same customer closes without it.
    QString encomenda;
    EXPECT_EQ(lanca("C", "C1", encomenda), 1);
    EXPECT_EQ(editaveis.size(), 3);
    EXPECT_EQ(encomenda, QStringLiteral("PO-9"));
    const QList<QStringList> r = cabecalhos();
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r.at(0).mid(14, 2), (QStringList{"5600000000777", "5600000000888"}));
    EXPECT_EQ(r.at(0).at(4), QStringLiteral("PO-9"));
}

TEST_F(CabecalhoFactura, OneFlagOpensTheFormWithThatGroupOnlyAndItsDatesAreCompleted)
{
    QStringList editaveis;
    QString depoisDeInvalida;
    QString hoje;
    prompts().expectMessage(QStringLiteral("Data Inválida!"), forms::vbOK);
    prompts().expectWindow(QStringLiteral("frmEDI_FacturacaoCli"), [&](QWidget &w) {
        saveScreenshot(w, QStringLiteral("frmEDI_FacturacaoCli"));
        for (QLineEdit *t : w.findChildren<QLineEdit *>())
            if (t->isEnabled())
                editaveis << t->objectName();
        auto *local = w.findChild<QLineEdit *>(QStringLiteral("txtCargaLocal"));
        auto *data = w.findChild<QLineEdit *>(QStringLiteral("txtCargaData"));
        focusOn(local);
        typeText(local, QStringLiteral("Cais 3"));
        QTest::keyClick(local, Qt::Key_Return);
        settle();
        ASSERT_EQ(QApplication::focusWidget(), data);
        // Leaving the field runs the completion, so each date is followed by a move to
        // txtCargaLocal and read only after that. Two dashes give the fixed day, 07032024.
        typeText(data, QStringLiteral("--"));
        focusOn(local);
        hoje = data->text();
        focusOn(data);
        // Read as day, month and two-digit year this is 31 February 2023, which does not exist:
        // the message box comes up and the field is emptied.
        typeText(data, QStringLiteral("310223"));
        focusOn(local);
        depoisDeInvalida = data->text();
        focusOn(data);
        // Day and month alone take the year of the fixed day, giving 01022024.
        typeText(data, QStringLiteral("0102"));
        focusOn(local);
        w.findChild<QPushButton *>(QStringLiteral("cmdContinuar"))->click();
    });
    QString encomenda = QStringLiteral("ENC3");
    {
        TransaccaoEmpresa t(gConnEmpresa());
        EXPECT_EQ(lanca("C", "C3", encomenda), 1);
        t.commit();
    }
    editaveis.sort();
    EXPECT_EQ(editaveis, (QStringList{"txtCargaData", "txtCargaLocal"}));
    EXPECT_EQ(hoje, QStringLiteral("07032024"));
    EXPECT_EQ(depoisDeInvalida, QString());
    const QList<QStringList> r = cabecalhos();
    ASSERT_EQ(r.size(), 1);
    // The delivery place of the customer's order ('C', not blank).
    EXPECT_EQ(r.at(0).at(7), QStringLiteral("LOCC"));
    EXPECT_EQ(r.at(0).mid(10, 2), (QStringList{"Cais 3", "01022024"}));
}

TEST_F(CabecalhoFactura, FreeTextsTakeSeventyCharactersForATextCustomerAndOneHundredFiftyOtherwise)
{
    exec(QStringLiteral("update EDI_Clientes set Para_TextoLivre=1 where Cliente in ('C1', 'C2')"));
    for (const char *cliente : {"C1", "C2"}) {
        int comprimento = 0;
        prompts().expectWindow(QStringLiteral("frmEDI_FacturacaoCli"), [&comprimento](QWidget &w) {
            auto *t = w.findChild<QLineEdit *>(QStringLiteral("txtTextoLivre2"));
            focusOn(t);
            // 200 characters go past both limits, so the length that remains is the limit itself:
            // 70 for C1, exported as TXT, and 150 for C2, exported as XML.
            typeText(t, QString(200, u'a'));
            comprimento = int(t->text().size());
            w.findChild<QPushButton *>(QStringLiteral("cmdContinuar"))->click();
        });
        QString encomenda = QStringLiteral("ENC1");
        lanca("C", cliente, encomenda);
        EXPECT_EQ(comprimento, qstrcmp(cliente, "C1") == 0 ? 70 : 150) << cliente;
    }
}

TEST_F(CabecalhoFactura, AHeaderValueTheTableCannotHoldIsReportedAndTheCallerRolledBack)
{
    QString titulo;
    prompts().expectWindow(QStringLiteral("frmMsgINFORMA"), [&titulo](QWidget &w) {
        titulo = w.windowTitle();
        w.close();
    });
    // An order number that names no CliMovEnc row stays as given, 40 characters.
    QString encomenda = QString(40, u'9');
    {
        TransaccaoEmpresa t(gConnEmpresa());
        // The caller writes this row before the close, so its absence at the end shows that the
        // rollback takes the whole transaction and not just the header.
        exec(QStringLiteral("insert into EDI_HistoricoDocumentos (Movimento) values ('FC')"));
        EXPECT_EQ(lanca("C", "C2", encomenda), 0);
        // Checked while t is still in scope: the failed call itself has ended the transaction, not
        // the destructor of t.
        EXPECT_FALSE(gEmTransaccao());
    }
    EXPECT_EQ(titulo, QStringLiteral("Lançamento no EDI Mov. Terceiros -> Lanç. EDI Mov. Terceiros"));
    EXPECT_EQ(cabecalhos(), QList<QStringList>());
    EXPECT_EQ(rows(QStringLiteral("select count(*) from EDI_HistoricoDocumentos")), QList<QStringList>{{"0"}});
}

} // namespace
} // namespace wd::test
