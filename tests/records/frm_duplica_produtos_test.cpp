// The product duplication as a person runs it: the proposal on leaving the
// base code, the checks in order, the run in one transaction.

#include "core/parameters/parametros_gerais.h"
#include "records/products/frm_duplica_produtos.h"
#include "platform/db/sql_quote.h"
#include "platform/runtime/rt_error.h"
#include "ui/controls/inteiro.h"

#include "moradas_fixture.h"

#include <QRadioButton>

#include <gtest/gtest.h>

namespace moradas_test {

using wd::forms::vbOK;
using Duplica = wd::records::frmDuplicaProdutos;

// Two products stand before each test: 00100, the base to copy, and 00501, a code already taken.
// The tests treat rows with NumRegisto above 2 as added later, so a third row inserted here would
// upset copias() and the deletes between cases.
class DuplicaProdutos : public Moradas {
protected:
    void SetUp() override
    {
        Moradas::SetUp();
        exec(u("insert into Produtos (Codigo,Descricao,DescricaoBorvan,CodigoProForneceExterno,"
               "CodigoProForneceLocal,Situacao,Grupo,PrecoVenda1,Observa) values "
               "('00100','Parafuso M8','Inox','EXT','LOC','A','007',1.25,'Caixa de 100'),"
               "('00501','Ocupado','','','','A','',0,'')"));
    }
    void TearDown() override
    {
        // The padding parameter is global and two tests switch it on for some cases. Left at 1, it
        // would make the next test look for the base as 000000000000100, which the fixture does
        // not hold.
        wd::parametrosGerais().gZerarProduto = 0;
        Moradas::TearDown();
    }
    Duplica &janela()
    {
        // The form is a shared instance, so tests that open it once per case unload it in between.
        // It is made the active window because the focus checks depend on one.
        auto &d = wd::forms::global<Duplica>();
        d.showForm();
        QApplication::setActiveWindow(&d);
        wd::test::settle(3);
        return d;
    }
    void quantidade(Duplica &d, int n) { d.eintQuantidade()->setValor(wd::Currency::fromInt(n)); }
    // Lists the copies in the order they were written. The condition on NumRegisto leaves out the
    // fixture's two products, and the one on Codigo leaves out the padded base that the counting
    // test adds. Callers index the columns by position: 0 is the code, 3 the description.
    QList<QStringList> copias()
    {
        return rows(u("select Codigo,CodigoProForneceExterno,CodigoProForneceLocal,Descricao,DescricaoBorvan "
                      "from Produtos where NumRegisto>2 and Codigo<>'000000000000100' order by NumRegisto"));
    }
};

// The codes skip and the incrementer does not: 00500 is free, 00501 is taken by the fixture, so
// the second and third copies get 00502 and 00503, while the descriptions run 08, 09, 10 without a
// gap.
TEST_F(DuplicaProdutos, TheWorkedExampleAsAPersonRunsIt)
{
    Duplica &d = janela();
    escreve(d, "txtProduto", u("00100"));
    EXPECT_EQ(texto(d, "txtProdutoNovoDescricao"), u("Parafuso M8"));
    EXPECT_EQ(texto(d, "txtProdutoNovoDescricaoBorvan"), u("Inox"));
    // The proposal is the base's number plus one, without its leading zeros while padding is off:
    // 00100 gives 101.
    EXPECT_EQ(texto(d, "txtProdutoNovo"), u("101"));
    EXPECT_EQ(focado(), d.txtProdutoNovo());
    escreve(d, "txtProdutoNovo", u("00500"));
    escreve(d, "txtProdutoNovoDescricao", u("Parafuso"));
    escreve(d, "txtIncrementador", u("08"));
    QTest::mouseClick(d.optAdd_DescricaoPro(), Qt::LeftButton);
    quantidade(d, 3);
    wd::test::saveScreenshot(d, QStringLiteral("frmDuplicaProdutos"));
    // The answer is queued before the click because the message appears, and must be answered,
    // while the click is still being handled.
    prompts().expectMessage(u("Processo terminado."), vbOK);
    clica(d, "cmdCriarProdutos");
    EXPECT_EQ(copias(), (QList<QStringList>{{u("00500"), u("00500"), u("00500"), u("Parafuso08"), u("Inox")},
                                            {u("00502"), u("00502"), u("00502"), u("Parafuso09"), u("Inox")},
                                            {u("00503"), u("00503"), u("00503"), u("Parafuso10"), u("Inox")}}));
    // Every other column is the base's.
    EXPECT_EQ(rows(u("select distinct Situacao,Grupo,PrecoVenda1,Observa from Produtos where NumRegisto>2")),
              (QList<QStringList>{{u("A"), u("007"), u("1.25"), u("Caixa de 100")}}));
    // The reset: fields emptied, quantity back to 1, the option kept.
    EXPECT_TRUE(texto(d, "txtProduto").isEmpty());
    EXPECT_TRUE(texto(d, "txtProdutoNovo").isEmpty());
    EXPECT_TRUE(texto(d, "txtIncrementador").isEmpty());
    EXPECT_EQ(d.eintQuantidade()->valor(), wd::Currency::fromInt(1));
    EXPECT_TRUE(d.optAdd_DescricaoPro()->isChecked());
    EXPECT_FALSE(wd::gEmTransaccao());
}

// Leaving the base proposes the next free number. With 121 and 122 taken, 120 gives 123. With 121
// to 221 all taken the search gives up and uses the largest code instead, here the fixture's
// 00501, so the proposal is 502.
TEST_F(DuplicaProdutos, TheProposal)
{
    struct Caso {
        const char *nome;
        bool zerar;
        const char *emUso; // codes taken, besides the fixture's
        int quantosEmUso;  // a run of codes after the base
        const char *base;
        const char *esperado;
    };
    const Caso casos[] = {
        {"padding off", false, "", 0, "000120", "121"},
        {"padding on", true, "", 0, "120", "000000000000121"},
        {"next codes in use are skipped", false, "121,122", 0, "000120", "123"},
        {"all 101 after the base in use: the largest code + 1", false, "", 101, "000120", "502"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Only the fixture's two products may survive from one case to the next, since a leftover
        // 121 would change the next proposal.
        exec(u("delete from Produtos where NumRegisto>2"));
        wd::parametrosGerais().gZerarProduto = c.zerar ? 1 : 0;
        // The base is stored in the form the padding parameter asks for, so the parameter is set
        // before this line. With padding on, 120 is stored with fifteen characters, as the form
        // will look for it.
        exec(QStringLiteral("insert into Produtos (Codigo,Descricao) values ('%1','Base')")
                 .arg(wd::Ravo::Zerar_Produto_str(QString::fromLatin1(c.base))));
        // Skipping empty parts matters for the cases with no codes in use: without it an empty
        // text would split into one empty code and insert a product for it.
        for (const QString &codigo : QString::fromLatin1(c.emUso).split(u',', Qt::SkipEmptyParts))
            exec(QStringLiteral("insert into Produtos (Codigo) values ('%1')").arg(codigo));
        for (int k = 1; k <= c.quantosEmUso; ++k)
            exec(QStringLiteral("insert into Produtos (Codigo) values ('%1')").arg(120 + k));
        Duplica &d = janela();
        escreve(d, "txtProduto", QString::fromLatin1(c.base));
        EXPECT_EQ(texto(d, "txtProdutoNovo"), QString::fromLatin1(c.esperado));
        EXPECT_EQ(texto(d, "txtProdutoNovoDescricao"), u("Base"));
        // A new code the user typed is never overwritten by leaving the base again.
        escreve(d, "txtProdutoNovo", u("777"));
        wd::test::focusOn(d.txtProduto());
        QTest::keyClick(d.txtProduto(), Qt::Key_Tab);
        wd::test::settle(3);
        EXPECT_EQ(texto(d, "txtProdutoNovo"), c.zerar ? u("000000000000777") : u("777"));
        // The new code still holds 777, and a typed code is kept when the base is left, so the
        // form must be unloaded before the next case can see a proposal.
        d.unload();
    }
}

// Counting keeps the width while it can and grows when it must: 0999 goes to 1000, 09 to 10, 9 to
// 10. An incrementer that is not a number is used as typed for the first copy and then counts from
// 1, so A gives NA, N1, N2.
TEST_F(DuplicaProdutos, CodesAndIncrementersCountUp)
{
    struct Caso {
        const char *nome;
        bool zerar;
        const char *codigo;
        const char *incrementador;
        QStringList codigos;
        QStringList descricoes;
    };
    const Caso casos[] = {
        {"incrementer 9", false, "0999", "9", {"0999", "1000", "1001"}, {"N9", "N10", "N11"}},
        {"incrementer 09", false, "7", "09", {"7", "8", "9"}, {"N09", "N10", "N11"}},
        {"incrementer A", false, "7", "A", {"7", "8", "9"}, {"NA", "N1", "N2"}},
        {"padding on: fifteen characters", true, "40", "1",
         {"000000000000040", "000000000000041", "000000000000042"}, {"N1", "N2", "N3"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Two cases both use codes 7 to 9, so the copies of one must be gone before the next, or
        // its codes would be in use.
        exec(u("delete from Produtos where NumRegisto>2"));
        wd::parametrosGerais().gZerarProduto = c.zerar ? 1 : 0;
        // With padding on, the typed 00100 becomes 000000000000100, so the base has to exist under
        // that code too.
        if (c.zerar)
            exec(u("insert into Produtos (Codigo,Descricao) values ('000000000000100','Parafuso M8')"));
        Duplica &d = janela();
        escreve(d, "txtProduto", u("00100"));
        escreve(d, "txtProdutoNovo", QString::fromLatin1(c.codigo));
        escreve(d, "txtProdutoNovoDescricao", u("N"));
        escreve(d, "txtIncrementador", QString::fromLatin1(c.incrementador));
        QTest::mouseClick(d.optAdd_DescricaoPro(), Qt::LeftButton);
        quantidade(d, 3);
        prompts().expectMessage(u("Processo terminado."), vbOK);
        clica(d, "cmdCriarProdutos");
        QStringList codigos, descricoes;
        for (const QStringList &l : copias()) {
            codigos << l[0];
            descricoes << l[3];
        }
        EXPECT_EQ(codigos, c.codigos);
        EXPECT_EQ(descricoes, c.descricoes);
        d.unload();
    }
}

TEST_F(DuplicaProdutos, TheIncrementerGoesIntoOneDescriptionCutToFifty)
{
    // Forty-eight characters plus the incrementer 123 make 51, one more than the column's fifty,
    // so the copy ends in 12 and loses the 3.
    const QString longa(48, u'x');
    Duplica &d = janela();
    escreve(d, "txtProduto", u("00100"));
    escreve(d, "txtProdutoNovo", u("900"));
    escreve(d, "txtProdutoNovoDescricao", u("Sem"));
    escreve(d, "txtProdutoNovoDescricaoBorvan", longa);
    escreve(d, "txtIncrementador", u("123"));
    QTest::mouseClick(d.optAdd_DescricaoBorvanPro(), Qt::LeftButton);
    prompts().expectMessage(u("Processo terminado."), vbOK);
    clica(d, "cmdCriarProdutos");
    EXPECT_EQ(copias(), (QList<QStringList>{{u("900"), u("900"), u("900"), u("Sem"), longa + u("12")}}));

    // With no incrementer option, none is written and none is needed.
    escreve(d, "txtProduto", u("00100"));
    escreve(d, "txtProdutoNovo", u("950"));
    QTest::mouseClick(d.optNada(), Qt::LeftButton);
    prompts().expectMessage(u("Processo terminado."), vbOK);
    clica(d, "cmdCriarProdutos");
    EXPECT_EQ(copias().last(), (QStringList{u("950"), u("950"), u("950"), u("Parafuso M8"), u("Inox")}));
}

// Each case breaks one more condition than the run can accept and expects the message and the
// focus that go with it. In the fourth the description is empty as well, yet the incrementer is
// asked for, because the option adds it to that description.
TEST_F(DuplicaProdutos, TheChecksRefuseInTheirOrderAndWriteNothing)
{
    struct Caso {
        const char *nome;
        std::function<void(Duplica &)> pessoa;
        const char *mensagem;
        const char *foco;
    };
    const Caso casos[] = {
        {"no base", [](Duplica &) {}, "Não definiu o produto!", "txtProduto"},
        {"no new code",
         [](Duplica &d) {
             escreve(d, "txtProduto", u("00100"));
             escreve(d, "txtProdutoNovo", QString());
         },
         "Não definiu o código do novo produto!", "txtProdutoNovo"},
        {"no description",
         [](Duplica &d) {
             escreve(d, "txtProduto", u("00100"));
             escreve(d, "txtProdutoNovoDescricao", QString());
         },
         "Não definiu a descrição do produto!", "txtProdutoNovoDescricao"},
        {"no incrementer for the description",
         [](Duplica &d) {
             escreve(d, "txtProduto", u("00100"));
             escreve(d, "txtProdutoNovoDescricao", QString());
             QTest::mouseClick(d.optAdd_DescricaoPro(), Qt::LeftButton);
         },
         "Não definiu o incrementador!", "txtIncrementador"},
        {"no incrementer for the extra description",
         [](Duplica &d) {
             escreve(d, "txtProduto", u("00100"));
             QTest::mouseClick(d.optAdd_DescricaoBorvanPro(), Qt::LeftButton);
         },
         "Não definiu o incrementador!", "txtIncrementador"},
        {"new code in use",
         [](Duplica &d) {
             escreve(d, "txtProduto", u("00100"));
             escreve(d, "txtProdutoNovo", u("00501"));
         },
         "Já existe o código 00501!", "cmdCriarProdutos"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        Duplica &d = janela();
        c.pessoa(d);
        prompts().expectMessage(u(c.mensagem), vbOK);
        clica(d, "cmdCriarProdutos");
        EXPECT_EQ(focado(), controlo(d, c.foco));
        // A refusal comes before the first write, so not even one copy may be found.
        EXPECT_TRUE(copias().isEmpty());
        d.unload();
    }
}

TEST_F(DuplicaProdutos, AFailureInPassTenOfTwentyLeavesNoCopy)
{
    int passagens = 0;
    wd::records::defineFalhaEscritaRegisto([&](const QString &tabela, const QString &, wd::ado::Connection &) {
        // The table is tested first, so only product writes are counted. Nine copies are already
        // written when the tenth pass throws, and ten of the twenty are still untried or failed,
        // which makes the rollback visible.
        if (tabela == u("Produtos") && ++passagens == 10)
            throw wd::RtError(-2147467259, QStringLiteral("Falha simulada na cópia"));
    });
    Duplica &d = janela();
    escreve(d, "txtProduto", u("00100"));
    escreve(d, "txtProdutoNovo", u("1000"));
    quantidade(d, 20);
    prompts().expectMessage(QStringLiteral("Falha simulada na cópia"), [](const wd::forms::Prompt &p) {
        EXPECT_EQ(p.title, u("Duplicação de Fichas de Produtos -> Criar produtos"));
        return vbOK;
    });
    clica(d, "cmdCriarProdutos");
    EXPECT_EQ(passagens, 10);
    EXPECT_TRUE(copias().isEmpty());
    EXPECT_FALSE(wd::gEmTransaccao());
    // The fields are emptied only after a run that succeeds, so the person can try again with the
    // same values.
    EXPECT_EQ(texto(d, "txtProdutoNovo"), u("1000"));
}

// A code that appears between the run's search for it and the write that
// gives it (another workstation's product, on a server; here put in the run's
// way on its own connection) cannot give two products one code: the unique
// index refuses the write, and the run rolls back whole with its reason.
TEST_F(DuplicaProdutos, ACodeTakenBetweenTheSearchAndTheWriteRollsTheRunBack)
{
    int passagens = 0;
    // The row goes in on the run's own connection just before the second write, which is for 1001.
    // It is therefore part of the run's transaction, and the rollback must remove it together with
    // the copy 1000.
    wd::records::defineFalhaEscritaRegisto(
        [&](const QString &tabela, const QString &codigo, wd::ado::Connection &conn) {
            if (tabela == u("Produtos") && ++passagens == 2)
                conn.Execute(u("insert into Produtos (Codigo,Descricao) values (%1,'Da outra estação')")
                                 .arg(wd::db::sqlQuote(codigo)),
                             nullptr, wd::ado::adExecuteNoRecords);
        });
    Duplica &d = janela();
    escreve(d, "txtProduto", u("00100"));
    escreve(d, "txtProdutoNovo", u("1000"));
    quantidade(d, 3);
    prompts().expectMessage(u("Cannot insert duplicate key row in object 'dbo.Produtos' with unique index "
                              "'IDX_Produtos_Codigo'"),
                            [](const wd::forms::Prompt &p) {
                                EXPECT_EQ(p.title, u("Duplicação de Fichas de Produtos -> Criar produtos"));
                                return vbOK;
                            });
    clica(d, "cmdCriarProdutos");
    EXPECT_EQ(passagens, 2);
    EXPECT_TRUE(prompts().unanswered().isEmpty());
    // Zero covers both kinds of row: the first copy, and the 1001 that the hook inserted.
    EXPECT_EQ(rows(u("select count(*) from Produtos where Codigo in ('1000','1001','1002')")),
              (QList<QStringList>{{u("0")}}));
    EXPECT_TRUE(copias().isEmpty());
    EXPECT_FALSE(wd::gEmTransaccao());
    EXPECT_EQ(texto(d, "txtProdutoNovo"), u("1000"));
}

} // namespace moradas_test
