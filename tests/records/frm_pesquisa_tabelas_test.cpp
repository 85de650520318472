// The search filter: the fields typed become " and "-conditions, in their
// order, padded and checked by table.

#include "core/parameters/parametros_gerais.h"
#include "records/products/frm_pesquisa_tabelas.h"

#include "moradas_fixture.h"

#include <gtest/gtest.h>

namespace moradas_test {

using wd::forms::vbOK;

using Filtro = wd::records::frmPesquisaTabelas;

class PesquisaTabelas : public Moradas {
protected:
    void SetUp() override
    {
        Moradas::SetUp();
        exec(u("insert into TabGrupoPro (Codigo,Descricao) values ('007','Ferragens')"));
        exec(u("insert into TabGrupoCli (Codigo,Descricao) values ('007','Revenda')"));
        exec(u("insert into TabFamPro (Codigo,Descricao) values ('012','Parafusos')"));
        exec(u("insert into TabSituacao (Codigo,Descricao,Movimenta) values ('A','Activo',1)"));
    }
    void TearDown() override
    {
        auto &p = wd::parametrosGerais();
        p.gZerarProduto = p.gZerarClientes = p.gZerarFornece = 0;
        Moradas::TearDown();
    }
    QString pesquisa(const QString &tabela, const QString &auxilio, std::function<void(Filtro &)> pessoa)
    {
        prompts().expectWindow(QStringLiteral("frmPesquisaTabelas"),
                               [pessoa](QWidget &w) { pessoa(comoJanela<Filtro>(w)); });
        const QString filtro = Filtro::Pesquisa(tabela, auxilio);
        EXPECT_FALSE(wd::forms::isLoaded(QStringLiteral("frmPesquisaTabelas")));
        return filtro;
    }
};

TEST_F(PesquisaTabelas, FieldsBecomeConditionsInTheirOrder)
{
    struct Caso {
        const char *nome;
        const char *tabela;
        const char *auxilio;
        bool zerar;
        QList<QPair<const char *, QString>> campos; // typed in this order
        QString esperado;
    };
    const Caso casos[] = {
        {"nothing typed", "Produtos", "", false, {}, QString()},
        {"description alone", "Produtos", "", false, {{"txtDescricao", u("Para")}},
         u(" and Descricao like 'Para%'")},
        {"product code padded to fifteen", "produtos", "", true, {{"txtCodigo", u("123")}},
         u(" and Codigo='000000000000123'")},
        {"product code as typed without padding", "PRODUTOS", "", false, {{"txtCodigo", u("123")}},
         u(" and Codigo='123'")},
        {"customer code padded to ten", "Clientes", "", true, {{"txtCodigo", u("123")}},
         u(" and Codigo='0000000123'")},
        {"supplier code padded to ten", "fornece", "", true, {{"txtCodigo", u("45")}},
         u(" and Codigo='0000000045'")},
        {"every field, qualified, in the fixed order", "Produtos", "p.", false,
         {{"txtSituacao", u("A")},
          {"txtFamilia", u("12")},
          {"txtGrupo", u("7")},
          {"txtDescricao", u("Para")},
          {"txtCodigo", u("X1")}},
         u(" and p.Codigo='X1' and p.Descricao like 'Para%' and p.Grupo ='007' and p.Familia ='012'"
           " and p.Situacao ='A'")},
        {"customer group through the customers' lookup", "Clientes", "", false, {{"txtGrupo", u("7")}},
         u(" and Grupo ='007'")},
        {"another table: no padding, group, family and subfamily as typed", "Obras", "o.", true,
         {{"txtCodigo", u("9")}, {"txtGrupo", u("7")}, {"txtFamilia", u("x")}, {"txtSubfamilia", u("y")}},
         u(" and o.Codigo='9' and o.Grupo ='7' and o.Familia ='x' and o.Subfamilia ='y'")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        auto &p = wd::parametrosGerais();
        p.gZerarProduto = p.gZerarClientes = p.gZerarFornece = c.zerar ? 1 : 0;
        const QString filtro = pesquisa(QString::fromLatin1(c.tabela), QString::fromLatin1(c.auxilio), [&](Filtro &f) {
            for (const auto &[nome, valor] : c.campos)
                escreve(f, nome, valor);
            clica(f, "cmdPesquisar");
        });
        EXPECT_EQ(filtro, c.esperado);
    }
}

TEST_F(PesquisaTabelas, ApostrophesPastedStayInsideTheirQuotes)
{
    // Typing turns an apostrophe into a backquote; a pasted one reaches the box.
    const QString filtro = pesquisa(u("Clientes"), QString(), [](Filtro &f) {
        f.txtCodigo()->setText(u("a'b"));
        f.txtDescricao()->setText(u("O'Neil"));
        clica(f, "cmdPesquisar");
    });
    EXPECT_EQ(filtro, u(" and Codigo='a''b' and Descricao like 'O''Neil%'"));
}

TEST_F(PesquisaTabelas, TypingAnApostropheGivesABackquote)
{
    const QString filtro = pesquisa(u("Clientes"), QString(), [](Filtro &f) {
        escreve(f, "txtDescricao", u("O'Neil"));
        clica(f, "cmdPesquisar");
    });
    EXPECT_EQ(filtro, u(" and Descricao like 'O`Neil%'"));
}

TEST_F(PesquisaTabelas, FecharAndTheCloseBoxGiveNoFilter)
{
    EXPECT_EQ(pesquisa(u("Produtos"), QString(),
                       [](Filtro &f) {
                           escreve(f, "txtCodigo", u("1"));
                           escreve(f, "txtDescricao", u("Para"));
                           clica(f, "cmdFechar");
                       }),
              QString());
    EXPECT_EQ(pesquisa(u("Produtos"), QString(),
                       [](Filtro &f) {
                           escreve(f, "txtDescricao", u("Para"));
                           f.close();
                       }),
              QString());
    // The next call starts afresh.
    pesquisa(u("Produtos"), QString(), [](Filtro &f) {
        EXPECT_TRUE(f.txtDescricao()->text().isEmpty());
        EXPECT_EQ(f.lblGrupo()->text(), u("Todos"));
        clica(f, "cmdFechar");
    });
}

TEST_F(PesquisaTabelas, LeavingACodeFieldShowsItsDescriptionOrTheDefault)
{
    pesquisa(u("Produtos"), QString(), [&](Filtro &f) {
        EXPECT_EQ(f.lblGrupo()->text(), u("Todos"));
        EXPECT_EQ(f.lblFamilia()->text(), u("Todas"));
        EXPECT_EQ(f.lblSubfamilia()->text(), u("Todas"));
        EXPECT_EQ(f.lblSituacao()->text(), u("Todas"));
        escreve(f, "txtGrupo", u("7"));
        EXPECT_EQ(f.txtGrupo()->text(), u("007"));
        EXPECT_EQ(f.lblGrupo()->text(), u("Ferragens"));
        escreve(f, "txtGrupo", QString());
        EXPECT_EQ(f.lblGrupo()->text(), u("Todos"));
        escreve(f, "txtSituacao", u("A"));
        EXPECT_EQ(f.lblSituacao()->text(), u("Activo"));
        escreve(f, "txtSituacao", QString());
        EXPECT_EQ(f.lblSituacao()->text(), u("Todas"));
        // An unknown family: the lookup's own message, field and label emptied.
        prompts().expectMessage(u("Família de Produtos Inexistente"), vbOK);
        escreve(f, "txtFamilia", u("99"));
        EXPECT_TRUE(f.txtFamilia()->text().isEmpty());
        wd::test::saveScreenshot(f, QStringLiteral("frmPesquisaTabelas"));
        clica(f, "cmdPesquisar");
    });
}

} // namespace moradas_test
