// The reflected-entry list: its 21 columns, the row check, the level totals
// with the balancing on a marked row, and the recomputation of the rows under
// a level-balancing row.

#include "accounting/entries/lancamentos_refletidos.h"

#include "accounting/reflexao_fixture.h"
#include "platform/forms/list_view.h"
#include "platform/forms/list_view_model.h"

#include <functional>

#include <QMap>

namespace wd::test {
namespace lancamentos_refletidos_test {

using accounting::LancamentosRefletidos;
namespace campo = accounting::campo;

// Works on the list alone, without template tables: rows are written cell by cell through linha(),
// so each test controls precisely what the checks and totals see.
class ListaReflexao : public ::testing::Test {
protected:
    void SetUp() override
    {
        parametrosReflexao();
        lista.CriaColunas();
    }
    // A row of the fields given (a complete general debit line of 10 by default).
    long linha(const QMap<QString, Variant> &campos, bool marcada = true)
    {
        // The defaults make a row that passes the row check. A test names just the fields it wants
        // different, and an empty value given there wipes out the default.
        QMap<QString, Variant> c{{campo::Data, QStringLiteral("2024-03-05")}, {campo::Diario, QStringLiteral("00001")},
                                 {campo::Conta, QStringLiteral("62.1.1")},     {campo::Numero, QStringLiteral("FT 1")},
                                 {campo::Afecta, QStringLiteral("D")},         {campo::Valor, Currency::fromInt(10)}};
        for (auto it = campos.cbegin(); it != campos.cend(); ++it)
            c[it.key()] = it.value();
        // The row is created first and its number is then used for every cell and for the tick.
        const long l = lista.GestorLancamentos().AddNewItem(0);
        for (auto it = c.cbegin(); it != c.cend(); ++it)
            lista.GestorLancamentos().SetColumnValue(it.key(), it.value(), l);
        lvw.setChecked(int(l), marcada);
        return l;
    }
    QString valor(long l) const { return lista.numero(campo::Valor, l).toString(); }
    // The nine totals, general, analytic and budget, each as debit, credit and balance. Trimming
    // removes the padding of the fixed-width texts.
    QStringList textos() const
    {
        QStringList t;
        for (const QString &x : lista.totais().textos)
            t << x.trimmed();
        return t;
    }

    // lista is constructed on lvw, so the view has to be declared before it.
    forms::ListView lvw;
    LancamentosRefletidos lista{lvw};
};

// Each column is tied to its field by its tag, and cells are written and read by that name. The
// caption is for display only: Path has none, and ContaQueGerouIva has width 0 and so stays out of
// sight.
TEST_F(ListaReflexao, TheColumnsInOrderWithCaptionsWidthsAndFields)
{
    struct Coluna {
        const char16_t *legenda;
        const char *campo;
        int largura;
        forms::Alignment alinhamento;
    };
    const auto E = forms::Alignment::Left;
    const auto D = forms::Alignment::Right;
    const Coluna colunas[] = {
        {u"Data", "Data", 1300, E},           {u"Diário", "Diario", 800, E},
        {u"Conta", "Conta", 1500, E},         {u"Número", "Numero", 1300, E},
        {u"Descrição", "Descricao", 1400, E}, {u"Afecta", "Afecta", 800, E},
        {u"%", "PercReflex", 1100, D},        {u"Valor", "Valor", 1200, D},
        {u"Cod.Iva", "CodIva", 800, E},       {u"Tx.Iva.", "taxaiva", 1000, D},
        {u"Val.Iva", "valiva", 1000, D},      {u"Valor Recap.", "ValRecap", 1200, D},
        {u"Afecta Recap", "Sinalrecap", 1200, E}, {u"P.Alt.", "PodeAlterar", 1000, E},
        {u"Contribuinte", "Contribuinte", 1300, E}, {u"ContaQueGerouIva", "ContaQueGerouIva", 0, E},
        {u"AcertoG", "AcertoG", 1000, E},     {u"AcertoA", "AcertoA", 1000, E},
        {u"AcertoO", "AcertoO", 1000, E},     {u"Acerto1", "Acerto1", 1000, E},
        {u"", "Path", 1000, E},
    };
    // At least 21, so further columns may follow; a shorter list stops the test before the loop
    // reads columns that do not exist.
    ASSERT_GE(lvw.columnHeaderCount(), 21);
    // The array counts from 0 and the list's columns from 1.
    for (int i = 0; i < 21; ++i) {
        SCOPED_TRACE(colunas[i].campo);
        EXPECT_EQ(lvw.columnText(i + 1), QString::fromUtf16(colunas[i].legenda));
        EXPECT_EQ(lvw.columnTag(i + 1), QString::fromLatin1(colunas[i].campo));
        EXPECT_EQ(lvw.columnWidthTwips(i + 1), colunas[i].largura);
        EXPECT_EQ(lvw.columnAlignment(i + 1), colunas[i].alinhamento);
    }
    EXPECT_TRUE(lvw.checkboxes());

    // What each kind shows and gives back.
    const long l = linha({{campo::Afecta, QStringLiteral("C")},
                          {campo::PercReflex, dinheiro("33.3333")},
                          {campo::Valor, dinheiro("1234.5")},
                          {campo::TaxaIva, Currency::fromInt(23)},
                          {campo::SinalRecap, -1},
                          {campo::PodeAlterar, 0},
                          {campo::Acerto1, 2}});
    // Finds the column by its tag and returns the formatted text, whereas lista.texto() gives back
    // the stored value. The pairs below show the difference: "Crédito" is stored as "C" and
    // "Subtrai" as -1.
    const auto mostrado = [&](const QString &c) {
        for (int i = 1; i <= 21; ++i)
            if (lvw.columnTag(i) == c)
                return lvw.cellText(int(l), i);
        return QStringLiteral("(sem coluna)");
    };
    EXPECT_EQ(mostrado(campo::Data), QStringLiteral("05-03-2024"));
    EXPECT_EQ(lista.texto(campo::Data, l), QStringLiteral("2024-03-05")) << "the date text as it was given";
    EXPECT_EQ(mostrado(campo::Afecta), QStringLiteral("Crédito"));
    EXPECT_EQ(lista.texto(campo::Afecta, l), QStringLiteral("C"));
    EXPECT_EQ(mostrado(campo::PercReflex), QStringLiteral("33.3333"));
    EXPECT_EQ(mostrado(campo::Valor), QStringLiteral("1,234.50"));
    EXPECT_EQ(mostrado(campo::TaxaIva), QStringLiteral("23.00"));
    EXPECT_EQ(mostrado(campo::SinalRecap), QStringLiteral("Subtrai"));
    EXPECT_EQ(lista.texto(campo::SinalRecap, l), QStringLiteral("-1"));
    EXPECT_EQ(mostrado(campo::PodeAlterar), QStringLiteral("Não"));
    EXPECT_EQ(mostrado(campo::Acerto1), QStringLiteral("2.")) << "FDNum keeps the point";
    EXPECT_EQ(lista.numero(campo::ValIva, l), Currency()) << "an empty number cell reads 0";
}

// The check tests journal, date, side, number, account and tax number in that order, giving -1 to
// -6 at the first failure. A row that passes them gives 1, or 0 when its value is zero.
TEST_F(ListaReflexao, TheRowCheckGivesTheFirstResultThatApplies)
{
    struct Caso {
        const char *nome;
        QMap<QString, Variant> campos;
        qint16 resultado;
    };
    const QString branco = QStringLiteral("   ");
    // With journal and date both missing the answer is -1, which fixes their order. Blanks count
    // as missing. The tax number is demanded only for a recapitulation value above zero, so 0 and
    // -3 pass without one.
    const Caso casos[] = {
        {"completa", {}, 1},
        {"sem diário", {{campo::Diario, branco}}, -1},
        {"sem diário nem data", {{campo::Diario, QString()}, {campo::Data, QString()}}, -1},
        {"sem data", {{campo::Data, QString()}}, -2},
        {"sem lado", {{campo::Afecta, QString()}}, -3},
        {"lado que a lista não tem", {{campo::Afecta, QStringLiteral("X")}}, -3},
        {"sem número", {{campo::Numero, branco}}, -4},
        {"sem conta", {{campo::Conta, QString()}}, -5},
        {"recapitulação sem contribuinte", {{campo::ValRecap, Currency::fromInt(10)}, {campo::Contribuinte, branco}}, -6},
        {"recapitulação com contribuinte",
         {{campo::ValRecap, Currency::fromInt(10)}, {campo::Contribuinte, QStringLiteral("501234567")}}, 1},
        {"recapitulação 0 sem contribuinte", {{campo::ValRecap, Currency()}}, 1},
        {"recapitulação negativa sem contribuinte", {{campo::ValRecap, Currency::fromInt(-3)}}, 1},
        {"valor 0 passa", {{campo::Valor, Currency()}}, 0},
        {"valor negativo", {{campo::Valor, Currency::fromInt(-1)}}, 1},
    };
    for (const Caso &c : casos) {
        // The rows of earlier cases stay in the list; the check looks only at the row it is given.
        const long l = linha(c.campos);
        EXPECT_EQ(lista.ValidaLancamento(l), c.resultado) << c.nome;
    }
    EXPECT_EQ(lista.ValidaLancamento(lista.linhas() + 1), -1) << "a row that is not there reads empty";
}

// A level's balance is debit minus credit over the ticked rows. It is added to a marked credit row
// or taken from a marked debit row, which brings the level to zero.
TEST_F(ListaReflexao, EachUnbalancedLevelIsSettledOnItsFirstTickedMarkedRow)
{
    struct Linha {
        const char *conta;
        const char *lado;
        const char *valor;
        const char *marca = ""; // the marker field at 1
        bool marcada = true;
    };
    struct Caso {
        const char *nome;
        QList<Linha> linhas;
        QStringList depois; // every row's value after
    };
    // When the first marked row is unticked, its 5 is not counted either: 10.01 - 5 leaves 5.01,
    // and the second marked row goes from 5 to 10.01. In the case with three levels the general
    // one has no marker and keeps its difference, the analytic credit rises from 4 to 5 and the
    // budget debit falls from 3 to 2. A row without a side cannot absorb anything and is passed
    // over.
    const Caso casos[] = {
        {"crédito marcado sobe 0.01",
         {{"62.1", "D", "10.01"}, {"21.1", "C", "10", "AcertoG"}},
         {"10.01", "10.01"}},
        {"débito marcado desce 0.01",
         {{"62.1", "D", "10.01", "AcertoG"}, {"21.1", "C", "10"}},
         {"10", "10"}},
        {"marcada sem visto não conta",
         {{"62.1", "D", "10.01"}, {"21.1", "C", "5", "AcertoG", false}, {"21.2", "C", "5", "AcertoG"}},
         {"10.01", "5", "10.01"}},
        {"nível sem marca fica; os seguintes saldam",
         {{"62.1", "D", "10.01"}, {"21.1", "C", "10"}, {"9.1", "D", "5"}, {"9.2", "C", "4", "AcertoA"},
          {"01.1", "D", "3", "AcertoO"}, {"02", "C", "2"}},
         {"10.01", "10", "5", "5", "2", "2"}},
        {"marca de outro nível não serve",
         {{"62.1", "D", "10.01"}, {"21.1", "C", "10", "AcertoA"}},
         {"10.01", "10"}},
        {"marcada sem lado fica de fora, a seguinte salda",
         {{"62.1", "D", "10.01"}, {"21.1", "", "1", "AcertoG"}, {"21.2", "C", "10", "AcertoG"}},
         {"10.01", "1", "10.01"}},
        {"só uma marcada sem lado: o saldo fica e acaba",
         {{"62.1", "D", "10.01"}, {"21.1", "", "1", "AcertoG"}},
         {"10.01", "1"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Rows left from the previous case would enter the totals of this one.
        lvw.clearItems();
        for (const Linha &x : c.linhas) {
            QMap<QString, Variant> campos{{campo::Conta, QString::fromLatin1(x.conta)},
                                          {campo::Afecta, QString::fromLatin1(x.lado)},
                                          {campo::Valor, dinheiro(x.valor)}};
            // An empty name means no marker, and then no marker cell is written at all.
            if (*x.marca)
                campos[QString::fromLatin1(x.marca)] = 1;
            linha(campos, x.marcada);
        }
        lista.CalculaTotaisNiveis();
        QStringList depois;
        for (long l = 1; l <= lista.linhas(); ++l)
            depois << valor(l);
        // Compares every row, so a change to a row that should have been left alone also fails.
        EXPECT_EQ(depois, c.depois);
    }
    // The last case's totals: the general level's balance is left.
    EXPECT_EQ(textos(), (QStringList{"10.01", "0.00", "10.01", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00"}));
}

// Of the six rows, the unticked 99 and the 50 without a side are left out. The negative debit is
// added as it is and gives the analytic level -2.50 in both debit and balance.
TEST_F(ListaReflexao, TheNineTotalsOfTheTickedRows)
{
    int mostrados = 0;
    // Counts the calls to the display function. Adding rows must not trigger it, so the count at
    // the end is the single one from CalculaTotaisNiveis().
    lista.setMostradorTotais([&](const accounting::TotaisNiveis &) { ++mostrados; });
    linha({{campo::Conta, QStringLiteral("62.1")}, {campo::Valor, dinheiro("1234.5")}});
    linha({{campo::Conta, QStringLiteral("21.1")}, {campo::Afecta, QStringLiteral("C")}, {campo::Valor, dinheiro("1000")}});
    linha({{campo::Conta, QStringLiteral("21.2")}, {campo::Afecta, QStringLiteral("C")}, {campo::Valor, dinheiro("99")}}, false);
    linha({{campo::Conta, QStringLiteral("9.1")}, {campo::Valor, dinheiro("-2.5")}});
    linha({{campo::Conta, QStringLiteral("0.1")}, {campo::Afecta, QStringLiteral("C")}, {campo::Valor, dinheiro("7")}});
    linha({{campo::Conta, QStringLiteral("0.2")}, {campo::Afecta, QString()}, {campo::Valor, dinheiro("50")}});
    lista.CalculaTotaisNiveis();
    EXPECT_EQ(textos(), (QStringList{"1,234.50", "1,000.00", "234.50", "-2.50", "0.00", "-2.50", "0.00", "7.00",
                                     "-7.00"}));
    EXPECT_EQ(lista.totais().textos[0].size(), 18) << "FDNum's field of 18";
    EXPECT_EQ(mostrados, 1);
}

// A row of kind 2 passes its value down: the kind 1 rows after it whose path lies beneath its own
// become their percentage of that value. The walk ends at the first row outside that path.
TEST_F(ListaReflexao, RecalculaAcertosWalksTheRowsBelowALevelBalancingRow)
{
    struct Linha {
        const char *path;
        int acerto1;
        const char *perc;
        const char *valor;
    };
    struct Caso {
        const char *nome;
        QList<Linha> linhas;
        QStringList depois;
    };
    // In the first case 25 % of 40 is 10, and 12.345 % of 40 is 4.938, rounded to 4.94. That row's
    // direct parent holds 1, so the base is the balancing row and not the parent. The kind 0 row
    // between them keeps its value without stopping the walk. A VAT row has an empty path and does
    // stop it, which leaves the child after it at 1.
    const Caso casos[] = {
        {"os de tipo 1 por baixo, do valor da linha de acerto",
         {{"\\6211\\1", 2, "100", "40"}, {"\\6211\\1\\1", 1, "25", "1"}, {"\\6211\\1\\2", 0, "25", "1"},
          {"\\6211\\1\\2\\1", 1, "12.345", "1"}, {"\\6211\\2", 1, "50", "1"}},
         {"40", "10", "1", "4.94", "1"}},
        {"parado por uma linha de IVA", {{"\\6211\\1", 2, "100", "40"}, {"", 0, "100", "9.2"}, {"\\6211\\1\\1", 1, "50", "1"}},
         {"40", "9.2", "1"}},
        {"a linha de acerto é a última", {{"\\6211\\2", 1, "50", "1"}, {"\\6211\\1", 2, "100", "40"}}, {"1", "40"}},
        {"a de tipo 1 é a última", {{"\\6211\\1", 2, "100", "40"}, {"\\6211\\1\\1", 1, "50", "1"}}, {"40", "20"}},
        {"o irmão \\6211\\10 não é filho de \\6211\\1",
         {{"\\6211\\1", 2, "100", "40"}, {"\\6211\\10", 1, "50", "7"}}, {"40", "7"}},
    };
    // The last case guards the comparison of paths: \6211\10 begins with the text \6211\1 but is a
    // sibling, so a plain prefix test would wrongly turn its 7 into 20.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        lvw.clearItems();
        for (const Linha &x : c.linhas)
            linha({{campo::Path, QString::fromLatin1(x.path)},
                   {campo::Acerto1, x.acerto1},
                   {campo::PercReflex, dinheiro(x.perc)},
                   {campo::Valor, dinheiro(x.valor)}});
        lista.RecalculaAcertos();
        QStringList depois;
        for (long l = 1; l <= lista.linhas(); ++l)
            depois << valor(l);
        EXPECT_EQ(depois, c.depois);
    }
    // The totals are taken again after the recomputation.
    EXPECT_EQ(textos().first(), QStringLiteral("47.00"));
}

// mostraTotais() is called before and after each change, and the second call must not repeat
// figures from the first. Every case starts from the same rows: 10 and 5 ticked, 7 unticked, a
// debit of 15.00.
TEST_F(ListaReflexao, TotalsTakenAgainSeeEveryChangeOfTheListSinceTheLast)
{
    struct Caso {
        const char *mudanca;
        std::function<void()> muda;
        QString debito;
    };
    // Imitates a click on the check box by setting the check state through the model, where
    // setChecked() is the way code does it. Model rows count from 0 and list rows from 1.
    const auto clique = [&](int l, Qt::CheckState estado) {
        forms::ListViewModel *modelo = lvw.listModel();
        modelo->setData(modelo->index(l - 1, 0), estado, Qt::CheckStateRole);
    };
    // The changes are stored as functions because they must run after the rows have been rebuilt
    // for their own case. Moving the first account to 9.1 takes its 10 out of the general debit
    // and leaves 5.00; ticking the third row adds its 7 and gives 22.00. Sorting moves the rows
    // but must not alter the sum.
    const Caso casos[] = {
        {"nothing", [] {}, QStringLiteral("15.00")},
        {"a value written", [&] { lista.GestorLancamentos().SetColumnValue(campo::Valor, dinheiro("25"), 1); },
         QStringLiteral("30.00")},
        {"a side written", [&] { lista.GestorLancamentos().SetColumnValue(campo::Afecta, QStringLiteral("C"), 2); },
         QStringLiteral("10.00")},
        {"an account of another level", [&] { lista.GestorLancamentos().SetColumnValue(campo::Conta, QStringLiteral("9.1"), 1); },
         QStringLiteral("5.00")},
        {"a row unticked by code", [&] { lvw.setChecked(1, false); }, QStringLiteral("5.00")},
        {"a row unticked by the user", [&] { clique(2, Qt::Unchecked); }, QStringLiteral("10.00")},
        {"an unticked row ticked by the user", [&] { clique(3, Qt::Checked); }, QStringLiteral("22.00")},
        {"a row removed", [&] { lvw.removeItem(1); }, QStringLiteral("5.00")},
        {"the list sorted", [&] { lista.GestorLancamentos().OrderByField(campo::Valor, 1); }, QStringLiteral("15.00")},
        {"a row added and written before it is shown", [&] { linha({{campo::Valor, dinheiro("1")}}); },
         QStringLiteral("16.00")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.mudanca);
        lvw.clearItems();
        linha({{campo::Conta, QStringLiteral("62.1")}, {campo::Valor, dinheiro("10")}});
        linha({{campo::Conta, QStringLiteral("62.2")}, {campo::Valor, dinheiro("5")}});
        linha({{campo::Conta, QStringLiteral("62.3")}, {campo::Valor, dinheiro("7")}}, false);
        lvw.listModel()->flush(); // shown, as the building leaves its rows
        lista.mostraTotais();
        // Makes sure that a first set of totals exists, so that a stale one would be noticed after
        // the change.
        ASSERT_EQ(textos().first(), QStringLiteral("15.00"));
        c.muda();
        lista.mostraTotais();
        EXPECT_EQ(textos().first(), c.debito);
    }
}

} // namespace lancamentos_refletidos_test
} // namespace wd::test
