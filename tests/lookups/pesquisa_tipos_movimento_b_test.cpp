// The movement-type lookup that shows a type's effects: the user's right
// on the type, the ten controls, the next number.

#include "lookup_fixture.h"

#include "platform/forms/constants.h"

#include <gtest/gtest.h>

namespace pesquisa_tipos_movimento_b_test {

using wd::test::GrelhaVista;
using wd::ui::WPesquisaNOVA;

class TiposMovB : public wd::test::LookupTest {
protected:
    void SetUp() override
    {
        LookupTest::SetUp();
        exec(QStringLiteral("insert into TabTipoMov (Codigo,Descricao,UltNumero,Modulo,AfectaCli,AfectaFor,AfectaStk,"
                            "AfectaCaixa,AfectaBan,AfectaIVA,GuiaTransp) values "
                            "('FAC','Factura','41','FC','D+','NA','S-','NA','NA','D+',0),"
                            "('NCR','Nota de Crédito','0','FC','C+','NA','E+','NA','NA','C+',0),"
                            "('GRM','Guia de Remessa','99999999','ST','NA','NA','S-','NA','NA','NA',1),"
                            "('VDN','Venda a Dinheiro',null,'FC','NA','NA','S-','D+','NA','D+',0)"));
        poeAntes();
    }
    void poeAntes()
    {
        for (QWidget *w : controlos())
            static_cast<QLabel *>(w)->setText(QStringLiteral("antes"));
        txtNumero.setText(QStringLiteral("antes"));
    }
    QLineEdit txtTipo;
    QLabel lblTipo;
    QLineEdit txtNumero;
    QLabel cli, forn, pro, ban, cai, iva, guia;
    QList<QWidget *> controlos() { return {&lblTipo, &cli, &forn, &pro, &ban, &cai, &iva, &guia}; }
    QStringList textos()
    {
        QStringList t{txtTipo.text(), lblTipo.text(), txtNumero.text()};
        for (QLabel *l : {&cli, &forn, &pro, &ban, &cai, &iva, &guia})
            t << l->text();
        return t;
    }
    // One call as a form makes it when the box is left or "..." clicked.
    QString chama(const QString &escrito, bool mostrar, QString sql = {})
    {
        txtTipo.setText(escrito);
        bool mostra = mostrar;
        pt().TiposMovB_str(&txtTipo, &lblTipo, sql, mostra, &txtNumero, &cli, &forn, &pro, &ban, &cai, &iva, &guia);
        return sql;
    }
};

TEST_F(TiposMovB, AValidTypeFillsTheTenControls)
{
    struct Caso {
        const char *escrito;
        QStringList depois;
    };
    const Caso casos[] = {
        {"fac", {"FAC", "Factura", "00000042", "D+", "NA", "S-", "NA", "NA", "D+", "0"}},
        {"ncr", {"NCR", "Nota de Crédito", "00000001", "C+", "NA", "E+", "NA", "NA", "C+", "0"}},
        {"GRM", {"GRM", "Guia de Remessa", "100000000", "NA", "NA", "S-", "NA", "NA", "NA", "1"}},
        // A Null last number leaves the number box.
        {"vdn", {"VDN", "Venda a Dinheiro", "antes", "NA", "NA", "S-", "NA", "D+", "D+", "0"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.escrito);
        txtNumero.setText(QStringLiteral("antes"));
        EXPECT_EQ(chama(QString::fromUtf8(c.escrito), false), QStringLiteral(" And Codigo=")
                                                                 + QLatin1Char('\'') + c.depois[0] + QLatin1Char('\''));
        EXPECT_EQ(textos(), c.depois);
    }
    EXPECT_TRUE(prompts().records().isEmpty());
}

TEST_F(TiposMovB, EveryRefusalEmptiesAllTen)
{
    const QStringList vazios(10, QString());
    // Unknown, or outside the caller's module.
    prompts().expectMessage(QStringLiteral("Tipo Inexistente ou não pertence a este Módulo"), wd::forms::vbOK, true);
    chama(QStringLiteral("xyz"), false);
    EXPECT_EQ(textos(), vazios);
    chama(QStringLiteral("GRM"), false, QStringLiteral(" and Modulo='FC'"));
    EXPECT_EQ(textos(), vazios);
    EXPECT_EQ(prompts().records().last().style, wd::forms::vbCritical);
    // An empty box: no query, no message.
    prompts().clear();
    poeAntes();
    chama(QStringLiteral("  "), false);
    EXPECT_EQ(textos(), vazios);
    EXPECT_TRUE(prompts().records().isEmpty());
    // A user with rights rows for other types only.
    exec(QStringLiteral("insert into TabTipoMovUtilizador (Tipo,Util) values ('NCR','01')"));
    poeAntes();
    prompts().expectMessage(QStringLiteral("Não pode Movimentar este Tipo de Movimento (FAC)"), wd::forms::vbOK);
    chama(QStringLiteral("fac"), false);
    EXPECT_EQ(textos(), vazios);
    ASSERT_EQ(prompts().records().size(), 1);
    EXPECT_EQ(prompts().records().last().title, QStringLiteral("A T E N Ç Ã O !"));
    EXPECT_EQ(prompts().records().last().style, wd::forms::vbInformation);
    // The type listed for the user is accepted.
    chama(QStringLiteral("ncr"), false);
    EXPECT_EQ(txtTipo.text(), QStringLiteral("NCR"));
}

TEST_F(TiposMovB, ABrowseFillsTheBoxTheLabelAndTheListedNumberOnly)
{
    GrelhaVista vista;
    QString ecra;
    esperaGrelha(vista, [&ecra](WPesquisaNOVA &g) {
        ecra = wd::test::saveScreenshot(g, QStringLiteral("WPesquisaNOVA_tipos_movimento_efeitos"));
        escolhe(g, 1);
    });
    chama(QStringLiteral("\\fact"), false);
    EXPECT_FALSE(ecra.isEmpty());
    EXPECT_EQ(vista.chave, QStringLiteral("fact"));
    EXPECT_EQ(vista.campo, QStringLiteral("Descrição"));
    EXPECT_EQ(vista.campos, (QStringList{QStringLiteral("Código"), QStringLiteral("Descrição"),
                                         QStringLiteral("Últ. Número")}));
    EXPECT_EQ(textos(), (QStringList{"FAC", "Factura", "41", "antes", "antes", "antes", "antes", "antes", "antes",
                                     "antes"}));
    // Closed: the box, the label and the number emptied, the labels kept.
    GrelhaVista outra;
    esperaGrelha(outra, [](WPesquisaNOVA &g) { fecha(g); });
    chama(QStringLiteral("/"), false);
    EXPECT_EQ(outra.campo, QStringLiteral("Código"));
    EXPECT_EQ(textos(), (QStringList{"", "", "", "antes", "antes", "antes", "antes", "antes", "antes", "antes"}));
}

} // namespace pesquisa_tipos_movimento_b_test
