// The adjustment passes over a loaded template: the debit and credit pass of
// each level on its last kind-3 child, the sum pass on the last counted
// kind-1 child, and the recomputation of the adjusted branch's descendants.

#include "accounting/templates/template_reflexao.h"

#include "accounting/reflexao_fixture.h"

namespace wd::test {
namespace acertos_ramos_test {

using accounting::AvisoFalhaTemplate;
using accounting::TemplateReflexao;

// What one branch must hold once the passes of a case have run. The path is the key it is looked
// up by, and the amounts are text for Currency::parse, so a line can state a third decimal such as
// 4.995.
struct Depois {
    QString path;
    QString valor;
    QString valorAcerto;
};

// Builds a template row with the defaults most cases share. The first character of conta sets the
// level, and so which debit and credit pass sees the branch: 62.1 is general, a leading 0
// budgetary, a leading 9 analytic. An acerto1 of 3 lets the branch take the debit and credit
// difference, 1 the sum difference, and naoSomaPai 1 keeps it out of its parent's sum.
RamoTemplate r(const char *path, const char *pai, const char *perc, const char *afecta, int acerto1 = 0,
               const char *conta = "62.1", int naoSomaPai = 0)
{
    RamoTemplate t;
    t.path = QString::fromLatin1(path);
    t.pathRelative = QString::fromLatin1(pai);
    t.conta = QString::fromLatin1(conta);
    t.perc = QString::fromLatin1(perc);
    t.afecta = QString::fromLatin1(afecta);
    t.acerto1 = acerto1;
    t.naoSomaPai = naoSomaPai;
    return t;
}

class AcertosRamos : public ContabilidadeTest {};

TEST_F(AcertosRamos, ThePassesAsTheTemplatesAskThem)
{
    struct Caso {
        const char *nome;
        const char *valor;
        QString passos; // "G", "O", "A" the debit and credit passes, "S" the sum pass
        QList<RamoTemplate> linhas;
        QList<Depois> depois;
    };
    // In the first case debits less credits give 10.01 - (5.01 + 5.01) = -0.01, which is kept as
    // the adjustment. A credit child adds it, 5.01 becoming 5; a debit child subtracts it, so in
    // the second case 10.01 becomes 10.02. The sum pass takes the parent's value less its counted
    // children and adds the result whatever the side.
    const Caso casos[] = {
        {"débito e crédito: 10.01 sobre 10.01 / 5.01 / 5.01", "10.01", "G",
         {r("\\6211\\1", "\\6211", "100", "D"), r("\\6211\\2", "\\6211", "50", "C"), r("\\6211\\3", "\\6211", "50", "C", 3)},
         {{"\\6211\\1", "10.01", "0"}, {"\\6211\\2", "5.01", "0"}, {"\\6211\\3", "5", "-0.01"}}},
        {"o último de tipo 3 acerta; um débito desce", "10.01", "G",
         {r("\\6211\\1", "\\6211", "50", "C", 3), r("\\6211\\2", "\\6211", "50", "C"),
          r("\\6211\\3", "\\6211", "100", "D", 3)},
         {{"\\6211\\1", "5.01", "0"}, {"\\6211\\2", "5.01", "0"}, {"\\6211\\3", "10.02", "-0.01"}}},
        {"soma: 10.01 sobre 5.01 / 5.01 de tipo 1, com netos", "10.01", "S",
         {r("\\6211\\1", "\\6211", "50", "D"), r("\\6211\\2", "\\6211", "50", "D", 1),
          r("\\6211\\2\\1", "\\6211\\2", "100", "D"), r("\\6211\\2\\2", "\\6211\\2", "20", "D", 3)},
         {{"\\6211\\1", "5.01", "0"},
          {"\\6211\\2", "5", "-0.01"},
          {"\\6211\\2\\1", "5", "0.01"},
          {"\\6211\\2\\2", "0.99", "0"}}},
        {"tipo 1 que não soma ao pai nunca acerta", "10.01", "S",
         {r("\\6211\\1", "\\6211", "50", "D", 1), r("\\6211\\2", "\\6211", "50", "D", 1, "62.1", 1)},
         {{"\\6211\\1", "10.01", "5"}, {"\\6211\\2", "5.01", "0"}}},
        {"tipo 3 de outro nível fica de fora da passagem geral", "10.01", "G",
         {r("\\6211\\1", "\\6211", "100", "D"), r("\\6211\\2", "\\6211", "50", "C"), r("\\6211\\3", "\\6211", "50", "C", 3, "9.1")},
         {{"\\6211\\1", "10.01", "0"}, {"\\6211\\2", "5.01", "0"}, {"\\6211\\3", "5.01", "0"}}},
        {"e acerta na sua", "10.01", "A",
         {r("\\6211\\1", "\\6211", "100", "D"), r("\\6211\\2", "\\6211", "50", "C"), r("\\6211\\3", "\\6211", "50", "C", 3, "9.1")},
         {{"\\6211\\1", "10.01", "0"}, {"\\6211\\2", "5.01", "0"}, {"\\6211\\3", "0", "-5.01"}}},
        {"orçamental", "10.01", "O",
         {r("\\6211\\1", "\\6211", "100", "D", 0, "01.1"), r("\\6211\\2", "\\6211", "50", "C", 3, "02")},
         {{"\\6211\\1", "10.01", "0"}, {"\\6211\\2", "10.01", "5"}}},
        {"lado que não é D nem C: não soma, e acertando sobe", "10.01", "G",
         {r("\\6211\\1", "\\6211", "100", "D"), r("\\6211\\2", "\\6211", "50", "X", 3)},
         {{"\\6211\\1", "10.01", "0"}, {"\\6211\\2", "15.02", "10.01"}}},
        {"sem filho de acerto ficam os restos", "10.01", "GOAS",
         {r("\\6211\\1", "\\6211", "50", "D"), r("\\6211\\2", "\\6211", "50", "C")},
         {{"\\6211\\1", "5.01", "0"}, {"\\6211\\2", "5.01", "0"}}},
        {"entrada com mais de duas casas: o filho de acerto leva-as", "10.005", "S",
         {r("\\6211\\1", "\\6211", "50", "D"), r("\\6211\\2", "\\6211", "50", "D", 1),
          r("\\6211\\2\\1", "\\6211\\2", "1.1", "D")},
         {{"\\6211\\1", "5.01", "0"}, {"\\6211\\2", "4.995", "-0.015"}, {"\\6211\\2\\1", "0.05", "0.01"}}},
        {"a soma desfaz o acerto de débito e crédito", "10.01", "GOAS",
         {r("\\6211\\1", "\\6211", "100", "D", 1), r("\\6211\\2", "\\6211", "50", "C"), r("\\6211\\3", "\\6211", "50", "C", 3)},
         {{"\\6211\\1", "0", "-10.01"}, {"\\6211\\2", "5.01", "0"}, {"\\6211\\3", "5", "-0.01"}}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // The cases share one database, so rows left by the previous case would load into this
        // template too.
        contab.exec(QStringLiteral("delete from templatesreflexaoramos"));
        for (const RamoTemplate &linha : c.linhas)
            contab.ramo(linha);
        TemplateReflexao t;
        AvisoFalhaTemplate aviso;
        t.CarregaRamosTemplate(contab.conn, QStringLiteral("6211"), dinheiro(c.valor), QStringLiteral("D"), aviso);
        // The root comes on top of the rows. A branch left out at loading would otherwise surface
        // only as an error raised by the lookup by path below.
        ASSERT_EQ(t.Ramos().Count(), c.linhas.size() + 1);
        // The order of the letters matters. In the last case G first brings the third branch to 5,
        // then S finds 10.01 + 5.01 + 5 = 20.02 under a root of 10.01 and puts -10.01 on the
        // first.
        for (QChar passo : c.passos) {
            if (passo == u'S')
                t.AcertaSomaRamos();
            else
                t.AcertaDebitoCreditoRamos(QString(passo));
        }
        EXPECT_EQ(t.Ramos().Item(1).Valor(), dinheiro(c.valor)) << "the root is never recomputed";
        // For 10.005 the children start from the rounded 10.01, but the sum pass measures against
        // the unrounded root: 10.005 - 10.02 = -0.015. The grandchild then gets 1.1 % of 4.995,
        // which rounds to 0.05, and its earlier 0.06 leaves 0.01 as its adjustment.
        for (const Depois &d : c.depois) {
            const accounting::CRamo &ramo = t.Ramos().Item(d.path);
            EXPECT_EQ(ramo.Valor(), *Currency::parse(d.valor)) << d.path.toStdString();
            EXPECT_EQ(ramo.ValorAcerto(), *Currency::parse(d.valorAcerto)) << d.path.toStdString();
        }
    }
}

TEST_F(AcertosRamos, RecalculaRamosFilhosGoesDepthFirstFromTheBranchAsItIs)
{
    for (const RamoTemplate &linha :
         {r("\\6211\\1", "\\6211", "50", "D"), r("\\6211\\1\\1", "\\6211\\1", "50", "D"),
          r("\\6211\\1\\1\\1", "\\6211\\1\\1", "50", "D"), r("\\6211\\1\\2", "\\6211\\1", "10", "D", 3)})
        contab.ramo(linha);
    TemplateReflexao t;
    AvisoFalhaTemplate aviso;
    t.CarregaRamosTemplate(contab.conn, QStringLiteral("6211"), Currency::fromInt(100), QStringLiteral("D"), aviso);
    accounting::CRamo &ramo = t.Ramos().Item(QStringLiteral("\\6211\\1"));
    // Three decimals on purpose: the descendants must be worked out from 40.005 as it stands, with
    // rounding only on their own results.
    ramo.setValor(dinheiro("40.005"));
    ramo.setValorAcerto(dinheiro("-2.5"));
    t.RecalculaRamosFilhos(QStringLiteral("\\6211\\1"));
    EXPECT_EQ(t.Ramos().Item(QStringLiteral("\\6211\\1\\1")).Valor(), dinheiro("20")); // 20.0025
    // For a branch that is not of kind 3 the adjustment is its old value less the new one: 25 as
    // loaded, less 20.
    EXPECT_EQ(t.Ramos().Item(QStringLiteral("\\6211\\1\\1")).ValorAcerto(), dinheiro("5"));
    // Half of the 20 just recomputed, not of the 25 it was loaded under, so a parent must be
    // finished before its children.
    EXPECT_EQ(t.Ramos().Item(QStringLiteral("\\6211\\1\\1\\1")).Valor(), dinheiro("10"));
    EXPECT_EQ(t.Ramos().Item(QStringLiteral("\\6211\\1\\1\\1")).ValorAcerto(), dinheiro("2.5"));
    // Kind 3: the parent's adjustment added, its own left.
    EXPECT_EQ(t.Ramos().Item(QStringLiteral("\\6211\\1\\2")).Valor(), dinheiro("2.5"));
    // The percentage is not applied again to this branch: its loaded 5 plus the parent's -2.5
    // gives 2.5, where 10 % of 40.005 would have led to 1.5.
    EXPECT_EQ(t.Ramos().Item(QStringLiteral("\\6211\\1\\2")).ValorAcerto(), Currency());
    // A path that is not in the tree does nothing.
    t.RecalculaRamosFilhos(QStringLiteral("\\6211\\7"));
    EXPECT_EQ(t.Ramos().Item(QStringLiteral("\\6211\\1\\2")).Valor(), dinheiro("2.5"));
}

} // namespace acertos_ramos_test
} // namespace wd::test
