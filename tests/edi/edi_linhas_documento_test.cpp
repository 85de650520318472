// The EDI records of document lines as the suite's document forms post and
// remove lines: the line form answered as a person would, in the caller's
// transaction, then the rows.

#include "edi_fixture.h"

#include "core/parameters/parametros_gerais.h"
#include "core/session/transaccao_empresa.h"
#include "edi/lines/frm_edi_linha.h"
#include "platform/runtime/regional.h"
#include "support/screenshot.h"
#include "support/scripted_prompts.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

namespace wd::test {
namespace {

// The rows these tests start from, with the helpers that post lines and read them back. P1 posts
// silently, P2 asks for its package kind and P3 has no EDI row; C1 has an EAN and C2 a NULL one;
// F1 keeps the line remark and F0 drops it. A test that posts a product with a flag must queue its
// window in prompts() first, because the form opens inside the posting call.
class LinhasDocumento : public EdiTest {
protected:
    void SetUp() override
    {
        EdiTest::SetUp();
        exec(QStringLiteral("insert into Produtos (Codigo, Descricao) values ('P1', 'Parafuso'), ('P2', 'Porca'), "
                            "('P3', 'Anilha')"));
        exec(QStringLiteral("insert into EDI_Clientes (Cliente, Cliente_EAN) values ('C1', '5600000000011'), "
                            "('C2', NULL)"));
        exec(QStringLiteral("insert into EDI_Fornece (Fornece, Fornece_EAN, PreencheObsLinhaEncFornece) values "
                            "('F1', '5600000000500', 1), ('F0', '5600000000600', 0)"));
        produto("P1", {});
        produto("P2", {"Para_TipoEmbalagem"});
        // With three decimals the order form turns a free quantity of "7" into "7.000", which the
        // form test expects before it sets 0 itself.
        parametrosGerais().gCasasDecimaisQuant = 3;
    }
    void TearDown() override
    {
        // The parameters are global and outlive the fixture. Without this reset the 3 set above,
        // or the 0 that one test sets, would reach whichever test runs next.
        parametrosGerais() = ParametrosGerais();
        EdiTest::TearDown();
    }

    // Writes an EDI_Produtos row with the same defaults whatever the product, and a 1 for each
    // question named in perguntas. A name outside the list below is ignored, so a misspelt one
    // leaves its flag at 0. The code needs at least two characters, since its second one ends the
    // EAN: "P2" gives 5601234567892.
    static void produto(const char *codigo, const QStringList &perguntas)
    {
        QString flags;
        // The names stand in the order of the Para_ columns of the insert, as the values are
        // matched by position alone. Each flag brings its own comma: for P2 the text is
        // ",0,1,0,0,0,0,0,0", which follows '10' directly.
        for (const char *f : {"Para_QuantidadePorEmbalagem", "Para_TipoEmbalagem", "Para_TipoDesconto",
                              "Para_TipoPercentagem", "Para_QuantidadeGratuita", "Para_PackSize", "Para_Niveis",
                              "Para_Lastro"})
            flags += perguntas.contains(QLatin1String(f)) ? QStringLiteral(",1") : QStringLiteral(",0");
        exec(QStringLiteral("insert into EDI_Produtos (Produto, Produto_EAN, QuantidadePorEmbalagem, TipoEmbalagem, "
                            "TipoDesconto, TipoPercentagem, QuantidadeGratuita, PackSize, Niveis, Lastro, "
                            "Para_QuantidadePorEmbalagem, Para_TipoEmbalagem, Para_TipoDesconto, Para_TipoPercentagem, "
                            "Para_QuantidadeGratuita, Para_PackSize, Para_Niveis, Para_Lastro) values "
                            "('%1', '560123456789%2', 12, 'UN', 'TD1', 'P', 2, '6', '4', '10'%3)")
                 .arg(QLatin1String(codigo), QString(QLatin1Char(codigo[1])), flags));
    }

    // The records come in the order of NumRegisto, not of the line order, and the expected lists
    // depend on that. The last four columns are the product's defaults unless the form changed
    // them.
    static QList<QStringList> linhasFactura()
    {
        return rows(QStringLiteral("select OrdemLancamento, Produto, Tipo, Numero, Ano, Terceiro, CliFor, Fechado, "
                                   "Utilizador, QuantidadePorEmbalagem, TipoEmbalagem, TipoDesconto, TipoPercentagem "
                                   "from EDI_MovProduto order by NumRegisto"));
    }
    // The two date columns have no default in EDI_Produtos, so they read back blank unless someone
    // fills their boxes in the form.
    static QList<QStringList> linhasEncomenda()
    {
        return rows(QStringLiteral("select CliFor, Terceiro, Numero, OrdemLancamento, Produto, Utilizador, "
                                   "DataHoraEntregaDesejada, DataHoraLimiteEntrega, QuantidadeGratuita, "
                                   "QuantidadePorEmbalagem, TipoEmbalagem, PackSize, Niveis, Lastro, TextoLivre "
                                   "from EDI_LinEnc order by NumRegisto"));
    }
    // The user "99" passed here is not the one recorded: the tests expect "01", the session's
    // user, in Utilizador. The line order is stored as six digits, so the default 7 reads back as
    // "000007".
    void lancaFactura(const char *cliente, const char *produto, qint16 ordem = 7)
    {
        edi().Lancamento_EDI_MovProduto(QStringLiteral("C"), QLatin1String(cliente), QLatin1String(produto),
                                        QStringLiteral("FAC"), QStringLiteral("99"), QStringLiteral("N"), ordem);
    }
};

TEST_F(LinhasDocumento, AnInvoiceLineAsksOnlyThePackageKindItsFlagAsksFor)
{
    QStringList editaveis;
    // The callback answers the form while lancaFactura is still running, so it is queued before
    // the posting. It has to end the form itself, here with cmdContinuar, for the posting to go
    // on.
    prompts().expectWindow(QStringLiteral("frmEDI_FacturacaoCli_Produtos"), [&editaveis](QWidget &w) {
        saveScreenshot(w, QStringLiteral("frmEDI_FacturacaoCli_Produtos"));
        // The enabled boxes are noted before anything is typed; they show which questions the form
        // really puts. P2 has one flag set, so one name is expected.
        for (QLineEdit *b : w.findChildren<QLineEdit *>())
            if (b->isEnabled())
                editaveis << b->objectName();
        auto *caixa = w.findChild<QLineEdit *>(QStringLiteral("txtTipoEmbalagem"));
        focusOn(caixa);
        // The record must end up with "CX" alone, so the typed text has to replace the default
        // "UN" and not be added to it.
        typeText(caixa, QStringLiteral("CX"));
        QTest::keyClick(caixa, Qt::Key_Return);
        settle();
        // With the other boxes disabled, Return has nowhere to stop before the button, so a person
        // can confirm straight from the one box asked.
        ASSERT_EQ(QApplication::focusWidget(), w.findChild<QPushButton *>(QStringLiteral("cmdContinuar")));
        w.findChild<QPushButton *>(QStringLiteral("cmdContinuar"))->click();
    });
    {
        // The form is shown and answered while the caller's transaction is open, and the record is
        // kept by the caller's commit, not by one of the posting's own.
        TransaccaoEmpresa t(gConnEmpresa());
        lancaFactura("C1", "P2");
        t.commit();
    }
    EXPECT_EQ(editaveis, QStringList{QStringLiteral("txtTipoEmbalagem")});
    // Just the asked value differs from the product's row: "CX" stands in place of "UN", while 12,
    // TD1 and P are the defaults. Number and year are still blank at this stage.
    EXPECT_EQ(linhasFactura(), (QList<QStringList>{
                                   {"000007", "P2", "FAC", "", "", "C1", "C", "N", "01", "12", "CX", "TD1", "P"}}));
    // The form must be unloaded as well as hidden, or the next line posted could meet the answers
    // left in it.
    EXPECT_FALSE(forms::FormRegistry::instance().isLoaded(QStringLiteral("frmEDI_FacturacaoCli_Produtos")));
}

// No window is queued, and the empty prompt record at the end proves that none was shown, neither
// a form nor an error message.
TEST_F(LinhasDocumento, WithoutFlagsOrWithoutEdiRowsNoWindowIsShown)
{
    lancaFactura("C1", "P1", 12);   // no flag: the defaults, silently
    lancaFactura("C1", "P3");       // no EDI_Produtos row
    lancaFactura("C9", "P1");       // no EDI_Clientes row
    lancaFactura("C2", "P1", 1);    // a row with a NULL EAN still takes part
    edi().Lancamento_EDI_LinEnc(QStringLiteral("C"), QStringLiteral("C1"), QStringLiteral("P1"), QStringLiteral("E1"),
                                3, {}); // a customer is no supplier for order lines
    EXPECT_EQ(linhasFactura(), (QList<QStringList>{
                                   {"000012", "P1", "FAC", "", "", "C1", "C", "N", "01", "12", "UN", "TD1", "P"},
                                   {"000001", "P1", "FAC", "", "", "C2", "C", "N", "01", "12", "UN", "TD1", "P"}}));
    EXPECT_EQ(linhasEncomenda(), QList<QStringList>());
    EXPECT_EQ(prompts().records().size(), 0);
}

// Whether a line takes part is read with its product's defaults: each case
// posts a record exactly when the customer's EDI row and the product's, each
// found by a select of its own, are both there; a product that asks gives
// no window to a customer without its row.
TEST_F(LinhasDocumento, ALineTakesPartWhenTheCustomerAndTheProductEachHaveTheirEdiRow)
{
    // CD has two customer rows. One record is still expected for it, where a join of the two
    // tables would give two.
    exec(QStringLiteral("insert into EDI_Clientes (Cliente, Cliente_EAN) values ('CD', '5600000000028'), "
                        "('CD', '5600000000035')"));
    // A product with two EDI rows: the first one written is the one read.
    exec(QStringLiteral("insert into Produtos (Codigo, Descricao) values ('PD', 'Duplo')"));
    // The first PD row has no flags and the kind "UN"; the second asks everything and has "CX".
    // Reading the second would open a window that nobody answers here.
    produto("PD", {});
    exec(QStringLiteral("insert into EDI_Produtos (Produto, Produto_EAN, QuantidadePorEmbalagem, TipoEmbalagem, "
                        "TipoDesconto, TipoPercentagem, Para_QuantidadePorEmbalagem, Para_TipoEmbalagem, "
                        "Para_TipoDesconto, Para_TipoPercentagem) values ('PD', '5601234567899', 6, 'CX', 'TD2', 'V', "
                        "1, 1, 1, 1)"));
    struct Caso {
        const char *cliente;
        const char *produto;
    };
    // The position in this list is the line order that the checks after the loop use: C1/P1 is
    // 000001 and C9/PD is 000014. A new case belongs at the end, or those numbers must change too.
    // Cases 8 to 10 (other letter case, trailing blank) are absent from the later checks, since
    // their outcome depends on how the database compares texts.
    const Caso casos[] = {
        {"C1", "P1"}, {"C9", "P1"}, {"C9", "P2"}, {"C1", "P3"}, {"C9", "P3"}, {"C2", "P1"},
        {"CD", "P1"}, {"c1", "P1"}, {"C1 ", "P1"}, {"C1", "p1"}, {"", "P1"},  {"C1", ""},
        {"C1", "PD"}, {"C9", "PD"},
    };
    qint16 ordem = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.cliente) + "/" + c.produto);
        const QString cliente = QLatin1String(c.cliente), produto = QLatin1String(c.produto);
        // The database itself decides whether "c1" or "C1 " finds the row of C1, so the
        // expectation holds under either kind of comparison. The test is for a row, not for a
        // value: C2 counts as present although its EAN is NULL.
        const bool temCliente =
            !rows(QStringLiteral("select Cliente_EAN from EDI_Clientes where Cliente='%1'").arg(cliente)).isEmpty();
        const bool temProduto =
            !rows(QStringLiteral("select Produto from EDI_Produtos where Produto='%1'").arg(produto)).isEmpty();
        // Each case gets a line order of its own, so the select below finds that case's record and
        // no other.
        ++ordem;
        {
            TransaccaoEmpresa t(gConnEmpresa());
            lancaFactura(c.cliente, c.produto, ordem);
            t.commit();
        }
        const QString texto = QString::number(ordem).rightJustified(6, u'0');
        QList<QStringList> esperado;
        // Customer and product are expected exactly as they were passed: if "p1" finds the row of
        // P1, the record still says "p1".
        if (temCliente && temProduto)
            esperado << QStringList{texto, produto, "FAC", "", "", cliente, "C", "N", "01", "12", "UN", "TD1", "P"};
        EXPECT_EQ(rows(QStringLiteral("select OrdemLancamento, Produto, Tipo, Numero, Ano, Terceiro, CliFor, Fechado, "
                                      "Utilizador, QuantidadePorEmbalagem, TipoEmbalagem, TipoDesconto, "
                                      "TipoPercentagem from EDI_MovProduto where OrdemLancamento='%1'")
                           .arg(texto)),
                  esperado);
    }
    // The cases the engine's comparisons cannot blur, as they stand.
    EXPECT_EQ(rows(QStringLiteral("select Terceiro, Produto from EDI_MovProduto where Terceiro in ('C1','C2','CD') "
                                  "and OrdemLancamento in ('000001','000006','000007') order by NumRegisto")),
              (QList<QStringList>{{"C1", "P1"}, {"C2", "P1"}, {"CD", "P1"}}));
    // "UN" shows that the first PD row was read, and the single record that C9, without a customer
    // row, added nothing.
    EXPECT_EQ(rows(QStringLiteral("select Terceiro, TipoEmbalagem from EDI_MovProduto where Produto='PD'")),
              (QList<QStringList>{{"C1", "UN"}}));
    EXPECT_EQ(rows(QStringLiteral("select count(*) from EDI_MovProduto where OrdemLancamento in "
                                  "('000002','000003','000004','000005','000011','000012','000014')")),
              QList<QStringList>{{"0"}});
    EXPECT_EQ(prompts().records().size(), 0);
}

TEST_F(LinhasDocumento, AnOrderLineKeepsTheObservationOnlyWhenTheSupplierAsks)
{
    // The text is 105 characters long: two blanks in front, two line breaks of two characters each
    // and 60 "x" at the end. It therefore exercises the replacing, the cut and the trim together.
    const QString obs = QStringLiteral("  Entregar de manhã\r\nna porta das traseiras\r\n") + QString(60, u'x');
    edi().Lancamento_EDI_LinEnc(QStringLiteral("F"), QStringLiteral("F1"), QStringLiteral("P1"), QStringLiteral("E1"),
                                7, obs);
    edi().Lancamento_EDI_LinEnc(QStringLiteral("F"), QStringLiteral("F0"), QStringLiteral("P1"), QStringLiteral("E2"),
                                8, obs);
    // Line breaks become blanks, then the first 70 characters, trimmed.
    const QString esperado = QString(obs).replace(u'\r', u' ').replace(u'\n', u' ').left(70).trimmed();
    // Checks the expected value before it is used: the two leading blanks must be gone. They go
    // after the cut, so 68 characters remain out of 70; trimming first would let two more "x" in.
    ASSERT_EQ(esperado.left(5), QStringLiteral("Entre"));
    // The two suppliers differ in PreencheObsLinhaEncFornece alone, and so do the records in their
    // last column. No flag is set on P1, so no form is shown.
    EXPECT_EQ(linhasEncomenda(),
              (QList<QStringList>{{"F", "F1", "E1", "000007", "P1", "01", "", "", "2", "12", "UN", "6", "4", "10", esperado},
                                  {"F", "F0", "E2", "000008", "P1", "01", "", "", "2", "12", "UN", "6", "4", "10", ""}}));
}

TEST_F(LinhasDocumento, TheOrderLineFormChecksEachBoxAsTheFocusLeavesIt)
{
    exec(QStringLiteral("insert into Produtos (Codigo, Descricao) values ('P4', 'Palete de madeira')"));
    // Two flags are enough to open the order form, but once open it lets a person edit more than
    // was asked, as the list of editable boxes below shows.
    produto("P4", {"Para_Niveis", "Para_QuantidadePorEmbalagem"});
    struct Caso {
        const char *caixa;
        const char *escrito;
        const char *fica;
    };
    // With "." as the separator, "12,5" in a whole-number box stops at the comma and leaves 12,
    // and text or nothing becomes 0. The package quantity gets two decimals, the free quantity
    // those of gCasasDecimaisQuant. The order counts, because the last value left in a box is the
    // one posted: PackSize ends as 0, not 12.5, and the free quantity as 0 after the overflow.
    const Caso casos[] = {
        {"txtPackSize", "12.5", "12.5"},       {"txtNiveis", "12,5", "12"},
        {"txtLastro", "abc", "0"},             {"txtPackSize", "", "0"},
        {"txtQuantidadePorEmbalagem", "3", "3.00"}, {"txtQuantidadeGratuita", "7", "7.000"},
        {"txtQuantidadeGratuita", "1000000000", "0.000"},
        {"txtDataHoraEntregaDesejada", "amanhã 9h", "amanhã 9h"},
    };
    // Belongs to the case of 1000000000, which is over the maximum: the message comes up as the
    // focus leaves the box, and the value falls back to "0.000".
    prompts().expectMessage(QStringLiteral("Excedeu o valor máximo!"), forms::vbOK);
    QStringList falhas;
    QStringList editaveis;
    prompts().expectWindow(QStringLiteral("frmEDI_Encomendas_Produtos"), [&](QWidget &w) {
        saveScreenshot(w, QStringLiteral("frmEDI_Encomendas_Produtos"));
        for (QLineEdit *b : w.findChildren<QLineEdit *>())
            if (b->isEnabled())
                editaveis << b->objectName();
        // The box that takes the focus after each case, so that the edited one runs its check.
        // Nothing is typed in it, and its column is expected blank in the record.
        auto *outra = w.findChild<QLineEdit *>(QStringLiteral("txtDataHoraLimiteEntrega"));
        for (const Caso &c : casos) {
            auto *caixa = w.findChild<QLineEdit *>(QLatin1String(c.caixa));
            focusOn(caixa);
            caixa->selectAll();
            // Typing an empty text would press no key and leave the old value, so the empty case
            // deletes the selection instead.
            if (*c.escrito)
                typeText(caixa, QString::fromUtf8(c.escrito));
            else
                QTest::keyClick(caixa, Qt::Key_Delete);
            focusOn(outra);
            // Differences are collected and checked after the posting, so one wrong box does not
            // keep the others from being tried or the form from being closed.
            if (caixa->text() != QString::fromUtf8(c.fica))
                falhas << QLatin1String(c.caixa) + QStringLiteral(" ") + QString::fromUtf8(c.escrito) + " -> "
                              + caixa->text();
        }
        w.findChild<QPushButton *>(QStringLiteral("cmdContinuar"))->click();
    });
    edi().Lancamento_EDI_LinEnc(QStringLiteral("F"), QStringLiteral("F1"), QStringLiteral("P4"), QStringLiteral("E4"),
                                1, {});
    // With no quantity decimals the free quantity keeps no separator.
    parametrosGerais().gCasasDecimaisQuant = 0;
    QString semDecimais;
    prompts().expectWindow(QStringLiteral("frmEDI_Encomendas_Produtos"), [&semDecimais](QWidget &w) {
        auto *caixa = w.findChild<QLineEdit *>(QStringLiteral("txtQuantidadeGratuita"));
        focusOn(caixa);
        caixa->selectAll();
        typeText(caixa, QStringLiteral("7"));
        // The text is read after the focus has moved on, because the formatting happens on leaving
        // the box.
        focusOn(w.findChild<QLineEdit *>(QStringLiteral("txtLastro")));
        semDecimais = caixa->text();
        w.findChild<QPushButton *>(QStringLiteral("cmdContinuar"))->click();
    });
    edi().Lancamento_EDI_LinEnc(QStringLiteral("F"), QStringLiteral("F1"), QStringLiteral("P4"), QStringLiteral("E5"),
                                2, {});
    EXPECT_EQ(semDecimais, QStringLiteral("7"));
    // The second posting served the text of the box alone. Its record goes, so that the last check
    // sees E4 by itself.
    exec(QStringLiteral("delete from EDI_LinEnc where Numero='E5'"));
    EXPECT_EQ(falhas, QStringList());
    // Sorted, so the check does not depend on the order in which the form created its boxes.
    editaveis.sort();
    EXPECT_EQ(editaveis, (QStringList{"txtDataHoraEntregaDesejada", "txtDataHoraLimiteEntrega", "txtLastro", "txtNiveis",
                                      "txtPackSize", "txtQuantidadeGratuita", "txtQuantidadePorEmbalagem"}));
    // The record holds what the cases left: Niveis 12, package quantity 3, zeros in PackSize,
    // Lastro and the free quantity, and the free text of the delivery date unchanged.
    EXPECT_EQ(linhasEncomenda(), (QList<QStringList>{{"F", "F1", "E4", "000001", "P4", "01", "amanhã 9h", "", "0", "3",
                                                      "UN", "0", "12", "0", ""}}));
}

TEST_F(LinhasDocumento, DeletesRemoveTheFirstMatchingRecordOnly)
{
    lancaFactura("C1", "P1");
    lancaFactura("C1", "P1");
    // Gives the newer of two otherwise equal lines a number and a year, so the deletes below can
    // tell them apart.
    exec(QStringLiteral("update EDI_MovProduto set Numero='00000005', Ano='2024' where NumRegisto=(select max(NumRegisto) from EDI_MovProduto)"));
    // Another user's code finds nothing: the rows hold the session's user.
    edi().Elimina_Registo_EDI_MovProduto("C", "C1", "P1", "FAC", "", "", "99", "N", 7);
    EXPECT_EQ(linhasFactura().size(), 2);
    // The number and year pick the newer line although the older one comes first; what is left is
    // the line with the blank number.
    edi().Elimina_Registo_EDI_MovProduto("C", "C1", "P1", "FAC", "00000005", "2024", "01", "N", 7);
    EXPECT_EQ(rows(QStringLiteral("select Numero from EDI_MovProduto")), QList<QStringList>{{""}});
    // A number of one blank finds the record whose number is empty.
    edi().Elimina_Registo_EDI_MovProduto("C", "C1", "P1", "FAC", " ", "", "01", "N", 7);
    EXPECT_EQ(linhasFactura().size(), 0);

    edi().Lancamento_EDI_LinEnc("F", "F1", "P1", "E1", 7, {});
    edi().Lancamento_EDI_LinEnc("F", "F1", "P1", "E1", 7, {});
    // The empty number still finds lines stored under E1, and of the two equal lines one goes and
    // one stays.
    edi().Elimina_Registo_EDI_LinEnc("F", "F1", "P1", "", "", "01", "N", 7);
    EXPECT_EQ(linhasEncomenda().size(), 1);
    // With a year the line written without one is found all the same.
    edi().Elimina_Registo_EDI_LinEnc("F", "F1", "P1", "E1", "2024", "01", "N", 7);
    EXPECT_EQ(linhasEncomenda().size(), 0);
}

// The boxes take the product's numbers as texts with the program's decimal
// separator: a record keeps their decimals with "," as with ".".
TEST_F(LinhasDocumento, TheRecordsKeepTheDefaultsDecimalsWhateverTheDecimalSeparator)
{
    struct Caso {
        char16_t separador;
        const char *porEmbalagem; // the product's defaults, as SQL writes them
        const char *gratuita;
        const char *lancado;      // what both records then hold, read with "."
    };
    // The values cover a fraction, one below 1, one above a thousand, a negative, a zero and a
    // whole number. For 1234.75 under "," neither the decimals may be lost nor a thousands mark
    // slip in.
    const Caso casos[] = {
        {u'.', "1.5", "1.5", "1.5"},      {u',', "1.5", "1.5", "1.5"},
        {u',', "0.25", "0.25", "0.25"},   {u',', "1234.75", "1234.75", "1234.75"},
        {u',', "12", "12", "12"},         {u',', "-2.5", "-2.5", "-2.5"},
        {u',', "0", "0", "0"},            {u'.', "12", "12", "12"},
    };
    RegionalSettings &regional = RegionalSettings::current();
    // The separator is shared by the whole program, so it is put back however the test ends;
    // otherwise later tests would read and write numbers with a comma.
    const auto repoe = qScopeGuard([&regional] { regional.setDecimalSeparator(u'.'); });
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(1, char(c.separador)) + " " + c.porEmbalagem);
        exec(QStringLiteral("update EDI_Produtos set QuantidadePorEmbalagem=%1, QuantidadeGratuita=%2 where Produto='P1'")
                 .arg(QLatin1String(c.porEmbalagem), QLatin1String(c.gratuita)));
        regional.setDecimalSeparator(QChar(c.separador));
        lancaFactura("C1", "P1");
        edi().Lancamento_EDI_LinEnc(QStringLiteral("F"), QStringLiteral("F1"), QStringLiteral("P1"),
                                    QStringLiteral("E1"), 7, {});
        // Back to "." before the records are read, as the expected texts are written with it.
        regional.setDecimalSeparator(u'.');
        EXPECT_EQ(rows(QStringLiteral("select QuantidadePorEmbalagem from EDI_MovProduto")),
                  QList<QStringList>{{QLatin1String(c.lancado)}});
        EXPECT_EQ(rows(QStringLiteral("select QuantidadeGratuita, QuantidadePorEmbalagem from EDI_LinEnc")),
                  (QList<QStringList>{{QLatin1String(c.lancado), QLatin1String(c.lancado)}}));
        // The selects above have no condition, so both tables must be empty again before the next
        // case.
        exec(QStringLiteral("delete from EDI_MovProduto"));
        exec(QStringLiteral("delete from EDI_LinEnc"));
    }
    EXPECT_EQ(prompts().records().size(), 0);
}

// What a person types with "," as the decimal separator is posted whole.
TEST_F(LinhasDocumento, ATypedQuantityPerPackageIsPostedWithItsDecimals)
{
    exec(QStringLiteral("insert into Produtos (Codigo, Descricao) values ('P5', 'Prego')"));
    produto("P5", {"Para_QuantidadePorEmbalagem"});
    RegionalSettings &regional = RegionalSettings::current();
    const auto repoe = qScopeGuard([&regional] { regional.setDecimalSeparator(u'.'); });
    // Set before the posting, because the form turns the default into text when it opens.
    regional.setDecimalSeparator(u',');
    QString mostrado;
    QString deixado;
    prompts().expectWindow(QStringLiteral("frmEDI_FacturacaoCli_Produtos"), [&](QWidget &w) {
        auto *caixa = w.findChild<QLineEdit *>(QStringLiteral("txtQuantidadePorEmbalagem"));
        mostrado = caixa->text();
        focusOn(caixa);
        caixa->selectAll();
        // The person types a point although the separator is a comma; the box must show "2,5" and
        // the record must hold 2.5, not 25 or 2.
        typeText(caixa, QStringLiteral("2.5"));
        QTest::keyClick(caixa, Qt::Key_Return);
        settle();
        deixado = caixa->text();
        w.findChild<QPushButton *>(QStringLiteral("cmdContinuar"))->click();
    });
    lancaFactura("C1", "P5");
    regional.setDecimalSeparator(u'.');
    EXPECT_EQ(mostrado, QStringLiteral("12"));
    // This form keeps the decimals as typed, while the order form pads the same quantity to two.
    EXPECT_EQ(deixado, QStringLiteral("2,5"));
    EXPECT_EQ(rows(QStringLiteral("select QuantidadePorEmbalagem from EDI_MovProduto")), QList<QStringList>{{"2.5"}});
}

TEST_F(LinhasDocumento, ANullDefaultIsReportedNoRowIsWrittenAndTheCallerIsRolledBack)
{
    // P1 asks nothing, so the NULL is met while the defaults are read and no line form comes into
    // play.
    exec(QStringLiteral("update EDI_Produtos set TipoEmbalagem=NULL where Produto='P1'"));
    QString titulo;
    prompts().expectWindow(QStringLiteral("frmMsgINFORMA"), [&titulo](QWidget &w) {
        titulo = w.windowTitle();
        w.close();
    });
    {
        TransaccaoEmpresa t(gConnEmpresa());
        // A row of the caller's own, written in the same transaction; its absence at the end shows
        // that the rollback took the caller's work too.
        exec(QStringLiteral("insert into EDI_HistoricoDocumentos (Movimento) values ('FC')"));
        lancaFactura("C1", "P1");
        // The failed posting has already ended the transaction when it returns, so a caller must
        // check for this before it writes more or commits.
        EXPECT_FALSE(gEmTransaccao());
    }
    EXPECT_EQ(titulo, QStringLiteral("Lançamento do EDI Mov. Produtos -> Lanç. EDI Mov. Produto"));
    EXPECT_EQ(linhasFactura(), QList<QStringList>());
    EXPECT_EQ(rows(QStringLiteral("select count(*) from EDI_HistoricoDocumentos")), QList<QStringList>{{"0"}});
}

} // namespace
} // namespace wd::test
