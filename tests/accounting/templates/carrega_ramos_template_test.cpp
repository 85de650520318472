// Loading a main account's template: the root with the entry's amount, each
// branch under a parent loaded before it, its value from the parent rounded
// and its percentage, its side from its code; a query that cannot run leaves
// the root alone and is told once.

#include "accounting/templates/template_reflexao.h"

#include "accounting/reflexao_fixture.h"
#include "platform/forms/constants.h"
#include "support/scripted_prompts.h"

namespace wd::test {
namespace carrega_ramos_template_test {

using accounting::AvisoFalhaTemplate;
using accounting::TemplateReflexao;

// One branch as the loading should leave it, with the amount as the text Currency::toString gives,
// so 10 is written without decimals.
struct Esperado {
    QString path;
    QString valor;
    QString afecta;
};

class CarregaRamosTemplate : public ContabilidadeTest {
protected:
    // The branches after the root, in collection order.
    static QList<Esperado> carregados(const TemplateReflexao &t)
    {
        // Position 1 is the root, which the tests check apart because it comes from the entry and
        // not from a row.
        QList<Esperado> out;
        for (long i = 2; i <= t.Ramos().Count(); ++i) {
            const accounting::CRamo &r = t.Ramos().Item(i);
            out.append({r.Path(), r.Valor().toString(), r.Afecta()});
        }
        return out;
    }
};

// Each case fills the table, loads the template once and compares the whole list in order, so a
// branch too many fails as surely as a missing one.
TEST_F(CarregaRamosTemplate, BranchesAsTheTemplateAndTheEntryGiveThem)
{
    struct Caso {
        const char *nome;
        const char *valor;
        QString lado;
        QList<RamoTemplate> linhas;
        QList<Esperado> esperados;
    };
    const QString raiz = QStringLiteral("\\6211");
    // The account is the same for all rows because these cases turn on path, parent, percentage
    // and side. The default code O takes the side of the entry.
    const auto r = [&](const char *path, const char *pai, const char *perc, const char *afecta = "O") {
        RamoTemplate t;
        t.path = QString::fromLatin1(path);
        t.pathRelative = QString::fromLatin1(pai);
        t.conta = QStringLiteral("62.1.1");
        t.perc = QString::fromLatin1(perc);
        t.afecta = QString::fromLatin1(afecta);
        return t;
    };
    // These two rows hang from the right parent and carry 100 %, so the main account of the one
    // and the type of the other are what keep them out.
    RamoTemplate outraConta = r("\\6211\\9", "\\6211", "100");
    outraConta.principal = QStringLiteral("7111");
    RamoTemplate outroTipo = r("\\6211\\8", "\\6211", "100");
    outroTipo.tipo = 1;
    // Rounding happens at each level. 50 % of 10.01 is 5.005, rounded to 5.01, and half of that is
    // 2.505, rounded to 2.51; starting from the unrounded 5.005 the grandchild would be 2.50. At
    // 100 % the 100.005 of the entry shows as 100.01. A row whose parent is not yet loaded is
    // dropped, and its own children then find no parent either.
    const Caso casos[] = {
        {"100.005 a 33,33 %: o pai arredondado primeiro", "100.005", "D", {r("\\6211\\1", "\\6211", "33.33")},
         {{"\\6211\\1", "33.33", "D"}}},
        {"0 %", "100.005", "D", {r("\\6211\\1", "\\6211", "0")}, {{"\\6211\\1", "0", "D"}}},
        {"100 %: o pai arredondado", "100.005", "D", {r("\\6211\\1", "\\6211", "100")}, {{"\\6211\\1", "100.01", "D"}}},
        {"netos do valor arredondado do filho", "10.01", "C",
         {r("\\6211\\1", "\\6211", "50"), r("\\6211\\1\\1", "\\6211\\1", "50")},
         {{"\\6211\\1", "5.01", "C"}, {"\\6211\\1\\1", "2.51", "C"}}},
        {"O e I num lançamento a crédito", "10", "C",
         {r("\\6211\\1", "\\6211", "100", "O"), r("\\6211\\2", "\\6211", "100", "I")},
         {{"\\6211\\1", "10", "C"}, {"\\6211\\2", "10", "D"}}},
        {"O e I num lançamento a débito", "10", "D",
         {r("\\6211\\1", "\\6211", "100", "O"), r("\\6211\\2", "\\6211", "100", "I")},
         {{"\\6211\\1", "10", "D"}, {"\\6211\\2", "10", "C"}}},
        {"C e D como estão; um código desconhecido fica sem lado", "10", "D",
         {r("\\6211\\1", "\\6211", "100", "C"), r("\\6211\\2", "\\6211", "100", "X"), r("\\6211\\3", "\\6211", "100", "D")},
         {{"\\6211\\1", "10", "C"}, {"\\6211\\2", "10", ""}, {"\\6211\\3", "10", "D"}}},
        {"primeiro nível de outro pai: nada", "10", "D",
         {r("\\6211\\1", "\\9999", "100"), r("\\6211\\1\\1", "\\6211\\1", "100")}, {}},
        {"o pai procurado sem brancos nem maiúsculas", "10", "D", {r("\\6211\\A", " \\6211 ", "100"), r("\\6211\\A\\1", "\\6211\\a", "50")},
         {{"\\6211\\A", "10", "D"}, {"\\6211\\A\\1", "5", "D"}}},
        {"um filho antes do pai fica de fora com os seus", "10", "D",
         {r("\\6211\\0", "\\6211\\5", "100"), r("\\6211\\0\\1", "\\6211\\0", "100"), r("\\6211\\5", "\\6211", "40")},
         {{"\\6211\\5", "4", "D"}}},
        {"caminho repetido: uma vez", "10", "D", {r("\\6211\\1", "\\6211", "30"), r("\\6211\\1", "\\6211", "30")},
         {{"\\6211\\1", "3", "D"}}},
        {"outra conta principal e outro tipo: nada", "10", "D", {outraConta, outroTipo}, {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        contab.exec(QStringLiteral("delete from templatesreflexaoramos"));
        for (const RamoTemplate &linha : c.linhas)
            contab.ramo(linha);
        TemplateReflexao t;
        AvisoFalhaTemplate aviso;
        t.CarregaRamosTemplate(contab.conn, QStringLiteral("6211"), dinheiro(c.valor), c.lado, aviso);
        EXPECT_FALSE(aviso.avisado());
        // Item(1) raises an error on an empty collection, so the case stops here instead.
        ASSERT_GE(t.Ramos().Count(), 1);
        const accounting::CRamo &raizCarregada = t.Ramos().Item(1);
        EXPECT_EQ(raizCarregada.Path(), raiz);
        EXPECT_EQ(raizCarregada.Valor(), dinheiro(c.valor)) << "the entry's amount, not rounded";
        EXPECT_EQ(raizCarregada.Afecta(), c.lado);
        EXPECT_EQ(raizCarregada.Conta(), QStringLiteral("6211"));
        const QList<Esperado> obtidos = carregados(t);
        // The loop below indexes both lists by the same position, so their lengths must agree
        // first.
        ASSERT_EQ(obtidos.size(), c.esperados.size());
        for (qsizetype i = 0; i < obtidos.size(); ++i) {
            EXPECT_EQ(obtidos[i].path, c.esperados[i].path);
            EXPECT_EQ(obtidos[i].valor, c.esperados[i].valor) << obtidos[i].path.toStdString();
            EXPECT_EQ(obtidos[i].afecta, c.esperados[i].afecta) << obtidos[i].path.toStdString();
        }
        // The tree holds the same branches, each under its parent.
        EXPECT_EQ(t.tvwRamos().count(), t.Ramos().Count());
        for (long i = 2; i <= t.Ramos().Count(); ++i) {
            const accounting::CRamo &ramo = t.Ramos().Item(i);
            // Node numbers start at 1, with the root, so a branch found below it has a number
            // above 0.
            const int no = t.tvwRamos().no(ramo.Path());
            ASSERT_GT(no, 0);
            // The addresses are compared, not the contents: the node must refer to the very branch
            // in the collection, or later adjustments would not show in the tree.
            EXPECT_EQ(&t.tvwRamos().ramo(no), &ramo);
        }
    }
}

// Follows three rows from the table to the collection's fields, then walks the tree by first child
// and next sibling.
TEST_F(CarregaRamosTemplate, TheFieldsOfABranchAndTheTreeInLoadOrder)
{
    RamoTemplate a;
    a.path = QStringLiteral("\\6211\\1");
    a.pathRelative = QStringLiteral("\\6211");
    a.conta = QStringLiteral("62.1.1.1");
    a.perc = QStringLiteral("60");
    a.acerto1 = 3;
    a.naoSomaPai = 1;
    contab.ramo(a);
    // The copy keeps the parent, so both become children of the root; what is changed below tells
    // them apart.
    RamoTemplate b = a;
    b.path = QStringLiteral("\\6211\\2");
    b.conta = QStringLiteral("9.1");
    b.perc = QStringLiteral("40");
    b.acerto1 = 1;
    b.naoSomaPai = 0;
    contab.ramo(b);
    // Inserted after its parent's sibling, yet it must end under the first branch: the parent path
    // places it, not the row before it.
    RamoTemplate c = a;
    c.path = QStringLiteral("\\6211\\1\\1");
    c.pathRelative = QStringLiteral("\\6211\\1");
    c.acerto1 = 0;
    contab.ramo(c);

    TemplateReflexao t;
    AvisoFalhaTemplate aviso;
    t.CarregaRamosTemplate(contab.conn, QStringLiteral("6211"), Currency::fromInt(200), QStringLiteral("C"), aviso);
    ASSERT_EQ(t.Ramos().Count(), 4);
    const accounting::CRamo &primeiro = t.Ramos().Item(QStringLiteral("\\6211\\1"));
    EXPECT_EQ(primeiro.Conta(), QStringLiteral("62.1.1.1"));
    EXPECT_EQ(primeiro.PathRelative(), QStringLiteral("\\6211"));
    EXPECT_EQ(primeiro.PercReflex(), Currency::fromInt(60));
    EXPECT_EQ(primeiro.TipoAcerto(), 3);
    EXPECT_EQ(primeiro.NaoSomaPai(), 1);
    // Loading leaves no adjustment; the passes that run afterwards set it.
    EXPECT_EQ(primeiro.ValorAcerto(), Currency());
    EXPECT_EQ(t.Ramos().Item(QStringLiteral("\\6211\\2")).TipoAcerto(), 1);

    const accounting::ArvoreRamos &arvore = t.tvwRamos();
    const int raiz = arvore.no(QStringLiteral("\\6211"));
    ASSERT_EQ(raiz, 1);
    EXPECT_EQ(arvore.numeroFilhos(raiz), 2);
    const int filho1 = arvore.primeiroFilho(raiz);
    EXPECT_EQ(arvore.ramo(filho1).Path(), QStringLiteral("\\6211\\1"));
    const int filho2 = arvore.proximoIrmao(filho1);
    EXPECT_EQ(arvore.ramo(filho2).Path(), QStringLiteral("\\6211\\2"));
    // 0 stands for no further sibling, which is why node numbers cannot start there.
    EXPECT_EQ(arvore.proximoIrmao(filho2), 0);
    EXPECT_EQ(arvore.ramo(arvore.primeiroFilho(filho1)).Path(), QStringLiteral("\\6211\\1\\1"));
    EXPECT_EQ(arvore.numeroFilhos(filho2), 0);
    // A node's value is its branch's, whichever changes.
    t.Ramos().Item(QStringLiteral("\\6211\\2")).setValor(Currency::fromInt(7));
    EXPECT_EQ(arvore.valor(filho2), Currency::fromInt(7));
}

TEST_F(CarregaRamosTemplate, AQueryThatCannotRunLeavesTheRootAloneAndIsToldOnce)
{
    // With the table gone the query fails on both loads below.
    contab.exec(QStringLiteral("drop table templatesreflexaoramos"));
    ScriptedPrompts prompts;
    prompts.expectMessage(QStringLiteral("templatesreflexaoramos"), forms::vbOK);
    TemplateReflexao t;
    // Declared outside the loop because it remembers that the user was told; a new one for each
    // load would let the message appear again.
    AvisoFalhaTemplate aviso;
    for (int vez = 0; vez < 2; ++vez) {
        t.CarregaRamosTemplate(contab.conn, QStringLiteral("6211"), Currency::fromInt(10), QStringLiteral("D"), aviso);
        // Still 1 after the second load into the same object, so a load starts the collection
        // afresh and does not add a second root.
        EXPECT_EQ(t.Ramos().Count(), 1);
        EXPECT_EQ(t.tvwRamos().count(), 1);
    }
    EXPECT_TRUE(aviso.avisado());
    prompts.finish();
    // Two failed loads, one message; the size is asserted before front() is used.
    ASSERT_EQ(prompts.records().size(), 1);
    EXPECT_EQ(prompts.records().front().title, QStringLiteral("Lançamento de Templates de Reflexão -> Carregar Template"));
}

} // namespace carrega_ramos_template_test
} // namespace wd::test
