// Building the reflected entries from fixture templates: a row per branch and
// one per VAT amount, their cells read back from the list by field name, the
// colours and tooltips of the adjustment kinds, refused rows red and
// unticked, and the level totals after the balancing.

#include "accounting/entries/reflete_lancamento.h"

#include "accounting/reflexao_fixture.h"
#include "platform/forms/constants.h"
#include "platform/forms/list_view.h"
#include "support/scripted_prompts.h"

#include <QColor>

namespace wd::test {
namespace carrega_lancamentos_refletidos_test {

using accounting::EntradaReflexao;
namespace campo = accounting::campo;

// Each test writes template rows and VAT codes to the database through contab, calls reflete() and
// reads the outcome from the list. Rows are numbered from 1 and follow the templates, a VAT row
// coming directly after the branch that caused it.
class ConstroiReflexao : public ContabilidadeTest {
protected:
    void SetUp() override
    {
        ContabilidadeTest::SetUp();
        lista.CriaColunas();
    }
    // Runs one whole build from account 62.1.1 with the amount given. It can be called again
    // within a test: the rows of the earlier build are replaced, not added to. An empty
    // contribuinte leaves the tax number to be found from the branch's account.
    void reflete(const char *valor, const QString &lado = QStringLiteral("D"), const QString &contribuinte = {},
                 const QString &numero = QStringLiteral("FT 2024/7"))
    {
        EntradaReflexao e;
        e.contaOrigem = QStringLiteral("62.1.1");
        e.afecta = lado;
        e.diario = QStringLiteral("00001");
        e.descricao = QStringLiteral("Factura 7 do cliente");
        e.data = QStringLiteral("2024-03-05");
        e.numero = numero;
        e.contribuinte = contribuinte;
        accounting::refleteLancamento(contab.conn, e, dinheiro(valor), ramos, lista);
    }
    // A branch directly under the root \6211, taking 100 % by default. With the entry on the debit
    // side, afecta "O" keeps that side and "I" turns it into a credit. Paths must differ between
    // the branches of a test, and a deeper branch needs its pathRelative set to its own parent.
    static RamoTemplate ramo(const char *path, const char *conta, const char *perc = "100", const char *afecta = "O")
    {
        RamoTemplate t;
        t.path = QString::fromLatin1(path);
        t.pathRelative = QStringLiteral("\\6211");
        t.conta = QString::fromLatin1(conta);
        t.perc = QString::fromLatin1(perc);
        t.afecta = QString::fromLatin1(afecta);
        t.descricao = QStringLiteral("Ramo ") + t.conta;
        return t;
    }
    QString celula(const QString &c, long l) const { return lista.texto(c, l); }
    // Reads the cell as money and prints it without trailing zeros, so expectations say "81.3"
    // where the list would show two decimals.
    QString valor(const QString &c, long l) const
    {
        return lista.GestorLancamentos().GetColumnValue(c, l).toCurrency().toString();
    }
    // A row's colour; one never set shows black.
    QColor corDe(long l) const
    {
        const QColor c = lvw.foreColor(int(l));
        return c.isValid() ? c : QColor(0, 0, 0);
    }
    // The cell as the list shows it.
    QString mostrado(const QString &c, long l) const
    {
        for (int i = 1; i <= lvw.columnHeaderCount(); ++i)
            if (lvw.columnTag(i) == c)
                return lvw.cellText(int(l), i);
        return QStringLiteral("(sem coluna)");
    }
    // Empties the tables that a case fills, so that a loop over cases sees one template and one
    // rate at a time. The tables themselves stay.
    void limpa() const
    {
        for (const char *t : {"templatesreflexaoramos", "CodigosIVA", "taxasiva", "Contas"})
            contab.exec(QStringLiteral("delete from ") + QString::fromLatin1(t));
    }

    // The order of these members matters: lista is constructed on lvw, so the view must be
    // declared first.
    forms::ListView lvw;
    accounting::LancamentosRefletidos lista{lvw};
    accounting::TemplateReflexao ramos;
};

// With VAT included, the branch keeps the net value and the VAT row takes the rest: 123 / 1.23 =
// 100 and 23. With VAT excluded, the branch keeps its value and the VAT is worked out on top of
// it.
TEST_F(ConstroiReflexao, EachVatRateSplitsTheBranchOntoItsVatRow)
{
    struct Caso {
        const char *nome;
        const char *valor;
        const char *taxa; // nullptr: the code has no rate row
        int incluido, combustivel;
        const char *valImposto;
        QString contaIva;
        QStringList ramo;  // Valor, taxaiva, valiva of the branch row
        QString linhaIva;  // the VAT row's Valor; empty: no VAT row
    };
    const QString iva = QStringLiteral("24.3.1");
    // In the fuel case the net is 100 and the VAT 23; half of it, 11.5, is deductible and goes to
    // the VAT row, while the other half stays on the branch, making 111.5. That percentage has no
    // effect when VAT is excluded. A missing rate still produces a VAT row, with value 0, whereas
    // a missing VAT account produces none and leaves the branch gross.
    const Caso casos[] = {
        {"incluído 123 a 23", "123", "23", 1, 0, "0", iva, {"100", "23", "23"}, "23"},
        {"incluído 100 a 23: a lista leva duas casas", "100", "23", 1, 0, "0", iva, {"81.3", "23", "18.7"}, "18.7"},
        {"combustível, 50 % dedutível", "123", "23", 1, 1, "50", iva, {"111.5", "23", "11.5"}, "11.5"},
        {"excluído 100 a 23", "100", "23", 0, 0, "0", iva, {"100", "23", "23"}, "23"},
        {"excluído 12.50 a 5", "12.5", "5", 0, 0, "0", iva, {"12.5", "5", "0.63"}, "0.63"},
        {"excluído em combustível: o IVA todo", "100", "23", 0, 1, "50", iva, {"100", "23", "23"}, "23"},
        {"código sem taxa: taxa 0", "100", nullptr, 0, 0, "0", iva, {"100", "0", "0"}, "0"},
        {"código sem conta de IVA: bruto, sem linha", "123", "23", 1, 0, "0", QString(), {"123", "0", "0"}, {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        limpa();
        RamoTemplate r = ramo("\\6211\\1", "62.1.1.1");
        r.codiva = QStringLiteral("N23");
        r.contaiva = c.contaIva;
        contab.ramo(r);
        // Without a rate, the code is written pointing at T99. limpa() has emptied the rate table,
        // so nothing matches it.
        if (c.taxa)
            contab.codigoIva(QStringLiteral("N23"), QStringLiteral("T23"), c.taxa, c.incluido, c.combustivel, c.valImposto);
        else
            contab.exec(QStringLiteral("insert into CodigosIVA (Codigo, codiva) values ('N23', 'T99')"));
        reflete(c.valor);
        // Stops the test on a wrong count, because the checks below read rows 1 and 2 by number.
        ASSERT_EQ(lista.linhas(), c.linhaIva.isEmpty() ? 1 : 2);
        EXPECT_EQ(celula(campo::CodIva, 1), QStringLiteral("N23"));
        EXPECT_EQ((QStringList{valor(campo::Valor, 1), valor(campo::TaxaIva, 1), valor(campo::ValIva, 1)}), c.ramo);
        if (c.linhaIva.isEmpty())
            continue;
        EXPECT_EQ(celula(campo::Conta, 2), iva);
        EXPECT_EQ(valor(campo::Valor, 2), c.linhaIva);
        // The VAT row names the account of the branch it came from. It has neither a path nor a
        // VAT code of its own, since it stands for no template row.
        EXPECT_EQ(celula(campo::ContaQueGerouIva, 2), QStringLiteral("62.1.1.1"));
        EXPECT_EQ(celula(campo::Path, 2), QString());
        EXPECT_EQ(celula(campo::CodIva, 2), QString());
        EXPECT_TRUE(lvw.isChecked(2));
    }
}

// Two templates give three rows. The first branch sets its own journal and forbids changes; the
// second has VAT and leaves several cells to be filled from the entry.
TEST_F(ConstroiReflexao, TheCellsOfABranchRowAndOfItsVatRow)
{
    RamoTemplate a = ramo("\\6211\\1", "21.1.1", "100", "I");
    a.diario = QStringLiteral("00007");
    a.podeAlterar = 0;
    contab.ramo(a);
    RamoTemplate b = ramo("\\6211\\2", "62.1.1.9", "40", "O");
    b.codiva = QStringLiteral("N23");
    b.contaiva = QStringLiteral("24.3.2");
    b.descritivoPrincipal = 1;
    // A journal of blanks counts as missing, so the entry's "00001" is used.
    b.diario = QStringLiteral("   ");
    contab.ramo(b);
    contab.codigoIva(QStringLiteral("N23"), QStringLiteral("T23"), "23", 0);
    reflete("200");
    ASSERT_EQ(lista.linhas(), 3);
    struct Celulas {
        QString conta, afecta, diario, descricao, perc, valor, podeAlterar, data, numero, path;
    };
    // The second branch gets 40 % of 200 = 80, and its VAT row 23 % of that, 18.4. The VAT row
    // repeats its branch's side, journal, description and percentage; the percentage there is not
    // the VAT rate.
    const Celulas esperadas[] = {
        {"21.1.1", "C", "00007", "Ramo 21.1.1", "100", "200", "0", "2024-03-05", "FT 2024/7", "\\6211\\1"},
        {"62.1.1.9", "D", "00001", "Factura 7 do cliente", "40", "80", "1", "2024-03-05", "FT 2024/7", "\\6211\\2"},
        {"24.3.2", "D", "00001", "Factura 7 do cliente", "40", "18.4", "1", "2024-03-05", "FT 2024/7", ""},
    };
    for (long l = 1; l <= 3; ++l) {
        SCOPED_TRACE(l);
        const Celulas &e = esperadas[l - 1];
        EXPECT_EQ(celula(campo::Conta, l), e.conta);
        EXPECT_EQ(celula(campo::Afecta, l), e.afecta);
        EXPECT_EQ(celula(campo::Diario, l), e.diario);
        EXPECT_EQ(celula(campo::Descricao, l), e.descricao);
        EXPECT_EQ(valor(campo::PercReflex, l), e.perc);
        EXPECT_EQ(valor(campo::Valor, l), e.valor);
        EXPECT_EQ(celula(campo::PodeAlterar, l), e.podeAlterar);
        EXPECT_EQ(celula(campo::Data, l), e.data);
        EXPECT_EQ(celula(campo::Numero, l), e.numero);
        EXPECT_EQ(celula(campo::Path, l), e.path);
        EXPECT_EQ(celula(campo::SinalRecap, l), QStringLiteral("0"));
        EXPECT_TRUE(lvw.isChecked(int(l)));
    }
    EXPECT_EQ(celula(campo::ContaQueGerouIva, 3), QStringLiteral("62.1.1.9"));
    // These cells are empty, not "0": a branch without an adjustment shows zeros in its marker
    // fields, as the next test expects.
    for (const QString &c : {campo::Acerto1, campo::AcertoG, campo::AcertoA, campo::AcertoO})
        EXPECT_EQ(mostrado(c, 3), QString()) << "a VAT row has no kind nor markers";
}

// The kind in acerto1 decides colour and tooltip. Kind 2 also sets one of three markers, chosen by
// the level of the account.
TEST_F(ConstroiReflexao, ColoursTooltipsAndMarkersByAdjustmentKind)
{
    struct Caso {
        const char *conta;
        int acerto1;
        QColor cor;
        QString dica;
        QStringList marcas; // AcertoG, AcertoA, AcertoO
    };
    const QString saldar = QStringLiteral("Lançamento com acerto de valor para saldar a");
    // Accounts starting with 9 are analytic, those starting with 0 budget and the others general;
    // a leading dot does not hide the 9 in ".9.1". Kinds 1 and 3 are coloured but set no marker.
    // An unknown kind such as 7 looks like kind 0, though its number is still stored in the row.
    const Caso casos[] = {
        {"9.1.1", 2, QColor(0, 128, 0), saldar + QStringLiteral(" analítica."), {"0", "1", "0"}},
        {"9.1.2", 0, QColor(0, 0, 0), QString(), {"0", "0", "0"}},
        {"21.1", 2, QColor(0, 128, 0), saldar + QStringLiteral(" geral."), {"1", "0", "0"}},
        {"01.1", 2, QColor(0, 128, 0), saldar + QStringLiteral(" orçamental."), {"0", "0", "1"}},
        {".9.1", 2, QColor(0, 128, 0), saldar + QStringLiteral(" analítica."), {"0", "1", "0"}},
        {"22.1", 1, QColor(0, 0, 255), QStringLiteral("Lançamento com acerto de valor para o nível anterior."), {"0", "0", "0"}},
        {"22.2", 3, QColor(255, 0, 255), QStringLiteral("Lançamento com transporte de acerto de valor do nível anterior."),
         {"0", "0", "0"}},
        {"22.3", 7, QColor(0, 0, 0), QString(), {"0", "0", "0"}},
    };
    int n = 0;
    for (const Caso &c : casos) {
        // The counter gives each branch its own path, \6211\1 to \6211\8, and ends as the number
        // of rows expected. The text behind qPrintable lives only until the end of this statement,
        // which is enough because ramo() copies it.
        RamoTemplate r = ramo(qPrintable(QStringLiteral("\\6211\\%1").arg(++n)), c.conta, "10");
        r.acerto1 = c.acerto1;
        contab.ramo(r);
    }
    reflete("100");
    ASSERT_EQ(lista.linhas(), n);
    for (long l = 1; l <= n; ++l) {
        // Row l belongs to casos[l - 1], which holds because the list keeps the order of the
        // paths.
        const Caso &c = casos[l - 1];
        SCOPED_TRACE(c.conta);
        EXPECT_EQ(corDe(l), c.cor);
        EXPECT_EQ(lvw.toolTipText(int(l)), c.dica);
        EXPECT_EQ((QStringList{celula(campo::AcertoG, l), celula(campo::AcertoA, l), celula(campo::AcertoO, l)}),
                  c.marcas);
        EXPECT_EQ(lista.numero(campo::Acerto1, l), Currency::fromInt(c.acerto1));
    }
}

// The sign in the template decides whether a branch takes part in the recapitulation: -1 fills the
// value and the tax number, 0 leaves the value at 0 and the tax number empty.
TEST_F(ConstroiReflexao, TheRecapitulationValueTaxNumberAndSign)
{
    // The account is stored without points, "2111", and is still found for the template's
    // "21.1.1".
    contab.contaComContribuinte(QStringLiteral("2111"), QStringLiteral("501964843"));
    RamoTemplate a = ramo("\\6211\\1", "21.1.1", "100", "I");
    a.sinalRecap = -1;
    a.codiva = QStringLiteral("N23");
    a.contaiva = QStringLiteral("24.3.1");
    contab.ramo(a);
    RamoTemplate b = ramo("\\6211\\2", "21.1.2");
    b.sinalRecap = 0;
    contab.ramo(b);
    contab.codigoIva(QStringLiteral("N23"), QStringLiteral("T23"), "23", 1);

    reflete("123");
    ASSERT_EQ(lista.linhas(), 3);
    EXPECT_EQ(celula(campo::SinalRecap, 1), QStringLiteral("-1"));
    // VAT is included here, so the 123 is split into 100 and 23. The recapitulation keeps the
    // whole 123 while the branch's own value drops to 100.
    EXPECT_EQ(valor(campo::ValRecap, 1), QStringLiteral("123")) << "the value before the VAT step";
    EXPECT_EQ(valor(campo::Valor, 1), QStringLiteral("100"));
    EXPECT_EQ(celula(campo::Contribuinte, 1), QStringLiteral("501964843")) << "the account's";
    EXPECT_EQ(valor(campo::ValRecap, 2), QStringLiteral("0")) << "the VAT row";
    EXPECT_EQ(celula(campo::Contribuinte, 2), QString());
    EXPECT_EQ(celula(campo::SinalRecap, 3), QStringLiteral("0"));
    EXPECT_EQ(valor(campo::ValRecap, 3), QStringLiteral("0"));
    EXPECT_EQ(celula(campo::Contribuinte, 3), QString());

    // A tax number on the entry goes before the account's. It does not reach the third row, whose
    // sign is 0.
    reflete("123", QStringLiteral("D"), QStringLiteral("999999990"));
    EXPECT_EQ(celula(campo::Contribuinte, 1), QStringLiteral("999999990")) << "the one given";
    EXPECT_EQ(celula(campo::Contribuinte, 3), QString());
}

// Refusal is judged row by row: one branch fails while its VAT row and the other branch pass. Red
// replaces the colour of the adjustment kind, so the first row is not blue although its kind is 1.
TEST_F(ConstroiReflexao, ARefusedRowIsRedAndUntickedAndTheOthersKeepTheirColours)
{
    RamoTemplate a = ramo("\\6211\\1", "21.1.1");
    a.acerto1 = 1;
    a.sinalRecap = 1; // a recapitulation value without a tax number anywhere
    a.codiva = QStringLiteral("N23");
    a.contaiva = QStringLiteral("24.3.1");
    contab.ramo(a);
    contab.codigoIva(QStringLiteral("N23"), QStringLiteral("T23"), "23", 0);
    RamoTemplate b = ramo("\\6211\\2", "21.1.2", "100", "I");
    b.acerto1 = 3;
    b.naoSomaPai = 1; // the sum pass leaves the first row as it is
    contab.ramo(b);
    reflete("50");
    ASSERT_EQ(lista.linhas(), 3);
    EXPECT_EQ(lista.ValidaLancamento(1), -6);
    EXPECT_EQ(corDe(1), QColor(255, 0, 0));
    EXPECT_FALSE(lvw.isChecked(1));
    EXPECT_EQ(lista.ValidaLancamento(2), 1) << "its VAT row has no recapitulation";
    EXPECT_EQ(corDe(2), QColor(0, 0, 0));
    EXPECT_TRUE(lvw.isChecked(2));
    EXPECT_EQ(corDe(3), QColor(255, 0, 255));
    EXPECT_TRUE(lvw.isChecked(3));
    // Only ticked rows are added up. The debit side holds the VAT row alone, 23 % of 50 = 11.50,
    // without the refused 50; the credit side holds the second branch.
    EXPECT_EQ(lista.totais().textos[0].trimmed(), QStringLiteral("11.50")) << "the refused row is not counted";
    EXPECT_EQ(lista.totais().textos[1].trimmed(), QStringLiteral("50.00"));

    // Without a document number every row is refused.
    reflete("50", QStringLiteral("D"), QStringLiteral("501964843"), QString());
    // A tax number was given this time, so the missing document number is what refuses the rows,
    // the VAT row included.
    ASSERT_EQ(lista.linhas(), 3);
    for (long l = 1; l <= 3; ++l) {
        EXPECT_EQ(lista.ValidaLancamento(l), -4);
        EXPECT_EQ(corDe(l), QColor(255, 0, 0));
        EXPECT_FALSE(lvw.isChecked(int(l)));
    }
}

// The first figure of each level is its debit, the second its credit and the third debit minus
// credit; the levels come as general, analytic and budget.
TEST_F(ConstroiReflexao, TheNineTotalsAfterEachLevelIsBalanced)
{
    const auto r = [&](const char *path, const char *conta, const char *perc, const char *afecta, int acerto1 = 0) {
        RamoTemplate t = ramo(path, conta, perc, afecta);
        t.acerto1 = acerto1;
        contab.ramo(t);
    };
    r("\\6211\\1", "21.1", "100", "I");
    r("\\6211\\2", "9.1.1", "33.33", "O");
    r("\\6211\\3", "9.1.2", "33.33", "O");
    r("\\6211\\4", "9.1.3", "33.33", "O");
    // Marked for balancing, but its credit of 100 already equals the budget debit of 100, so its
    // value stays.
    r("\\6211\\5", "9.9", "100", "I", 2);
    r("\\6211\\6", "01.1", "100", "O");
    r("\\6211\\7", "02.1", "100", "I", 2);
    reflete("100");
    ASSERT_EQ(lista.linhas(), 7);
    // Three debits of 33.33 make 99.99 against a marked credit of 100. The marked row gives up
    // 0.01 and the level closes at zero.
    EXPECT_EQ(valor(campo::Valor, 5), QStringLiteral("99.99")) << "the analytic level settled on its marked row";
    QStringList textos;
    for (const QString &t : lista.totais().textos)
        textos << t.trimmed();
    // The general level keeps its -100.00: it has a credit and no marked row that could absorb the
    // difference.
    EXPECT_EQ(textos, (QStringList{"0.00", "100.00", "-100.00", "99.99", "99.99", "0.00", "100.00", "100.00", "0.00"}));
}

// Covers the two ways to an empty list: no template rows, which is silent, and a query that fails,
// which shows a message.
TEST_F(ConstroiReflexao, NoTemplateGivesAnEmptyListAndAFailingQueryIsToldOnce)
{
    reflete("100");
    EXPECT_EQ(lista.linhas(), 0);
    EXPECT_EQ(lista.totais().saldo(accounting::Nivel::Geral), Currency());

    contab.ramo(ramo("\\6211\\1", "21.1"));
    reflete("100");
    // There must be a row at this point, or the empty list after the failure would prove nothing
    // about clearing.
    ASSERT_EQ(lista.linhas(), 1);
    contab.exec(QStringLiteral("drop table templatesreflexaoramos"));
    ScriptedPrompts prompts;
    prompts.expectMessage(QStringLiteral("templatesreflexaoramos"), forms::vbOK);
    reflete("100");
    EXPECT_EQ(lista.linhas(), 0) << "the rows of the earlier build are gone";
    // The tree is also rebuilt by the failing call: its branch is gone and the root remains.
    EXPECT_EQ(ramos.Ramos().Count(), 1);
    prompts.finish();
    EXPECT_EQ(prompts.records().size(), 1);
}

TEST_F(ConstroiReflexao, TheTreeAndTheListTakeTheOneReadOfTheTemplate)
{
    // Two branches, then a row whose parent is not in the template: the tree
    // skips it; the list reads the same rows again from the first and makes
    // its row without a value.
    contab.ramo(ramo("\\6211\\1", "62.1.1.1", "60"));
    contab.ramo(ramo("\\6211\\2", "62.1.1.2", "40"));
    // Its parent path \6211\3 has no row of its own, which is what makes it an orphan.
    RamoTemplate orfao = ramo("\\6211\\3\\1", "62.1.1.3");
    orfao.pathRelative = QStringLiteral("\\6211\\3");
    contab.ramo(orfao);
    reflete("100");
    // The root and the two branches; the orphan is not counted.
    EXPECT_EQ(ramos.Ramos().Count(), 3);
    ASSERT_EQ(lista.linhas(), 3);
    EXPECT_EQ(valor(campo::Valor, 1), QStringLiteral("60"));
    EXPECT_EQ(valor(campo::Valor, 2), QStringLiteral("40"));
    // The orphan has the default 100 %, so a value of 100 here would mean that it had been
    // calculated without its parent.
    EXPECT_EQ(valor(campo::Valor, 3), QStringLiteral("0")) << "a branch the tree left out has no value";
    // The joined tables gone: the one query fails, told once; the tree keeps
    // its root alone and the list is empty.
    contab.exec(QStringLiteral("drop table CodigosIVA"));
    ScriptedPrompts prompts;
    prompts.expectMessage(QStringLiteral("CodigosIVA"), forms::vbOK);
    reflete("100");
    EXPECT_EQ(lista.linhas(), 0);
    EXPECT_EQ(ramos.Ramos().Count(), 1);
    prompts.finish();
    EXPECT_EQ(prompts.records().size(), 1);
}

} // namespace carrega_lancamentos_refletidos_test
} // namespace wd::test
