// Posted other taxes of a line: a guide line's taxes charged anew, the test
// of taxes posted and a line's grid totals through the company's procedure.

#include "impostos_fixture.h"

namespace impostos_lancados_test {

using wd::Currency;
using wd::test::dinheiro;
using wd::test::ImpostosTest;

class ImpostosLancados : public ImpostosTest {
protected:
    void SetUp() override
    {
        ImpostosTest::SetUp();
        entidade("Clientes", "C1", QString::fromUtf8("§A"));
        entidade("Clientes", "C2", QString());
        exec(QStringLiteral("insert into ProdutosImpostos (Produto,Codigo,ValorUnitario,Factor1,Factor2,Factor3,"
                            "ValorResulSujeitoIVA,CalculaPrecoZero) values ('P1','A',1,0,0,0,1,1)"));
    }
    // A guide line of GTR 1/2024; its NumRegisto.
    static qint32 guia(const char *terceiro, const char *produto, const char *identifica, const char *quantidade)
    {
        Linha l;
        l.tipo = QStringLiteral("GTR");
        l.terceiro = QLatin1String(terceiro);
        l.codigo = QLatin1String(produto);
        l.identifica = QLatin1String(identifica);
        l.quantidade = quantidade;
        return lancaLinha(l, QStringLiteral("HistoricoGuias"));
    }
    // An old tax row of a GTR 1/2024 line.
    static void antigo(const char *terceiro, const char *produto, const char *identifica, const char *valor)
    {
        exec(QStringLiteral("insert into ImpostosMovProduto (Tipo,Numero,Ano,CliFor,Terceiro,Produto,Identifica,"
                            "CodigoImposto,Imposto,ValorIVA,TabIVA,Processa) values "
                            "('GTR','00000001','2024','C','%1','%2','%3','A',%4,0,'23','S')")
                 .arg(QLatin1String(terceiro), QLatin1String(produto), QLatin1String(identifica),
                      QLatin1String(valor)));
    }
    static QStringList impostosGuia()
    {
        QStringList out;
        for (const QStringList &r : rows(QStringLiteral(
                 "select Terceiro,Produto,Identifica,Imposto from ImpostosMovProduto order by Identifica,Produto")))
            out << r.join(QLatin1Char(' '));
        return out;
    }
};

TEST_F(ImpostosLancados, AGuideLinesTaxesAreChargedAnew)
{
    const qint32 g1 = guia("C1", "P1", "G1", "3");
    guia("C1", "P1", "G2", "5");
    const qint32 g3 = guia("C2", "P1", "G3", "2");
    antigo("C1", "P1", "G1", "9");
    antigo("C1", "P2", "G1", "8"); // another product under the same line identity
    antigo("C1", "P1", "G2", "7"); // another line of the guide
    antigo("C2", "P1", "G3", "6");
    const QStringList antes = impostosGuia();

    impostos().Actualiza_Produto_ImpostosMovProduto_HistoricoGuias(99999);
    EXPECT_EQ(impostosGuia(), antes);

    impostos().Actualiza_Produto_ImpostosMovProduto_HistoricoGuias(g1);
    const auto g1Linhas = linhasImpostos(QStringLiteral("G1"));
    EXPECT_EQ(g1Linhas.size(), 2);
    EXPECT_TRUE(g1Linhas.contains(QStringLiteral("A 0 3 0.69 23 23  0 0 0 S N")));
    // C2 has no list: its line loses its taxes and gets none.
    impostos().Actualiza_Produto_ImpostosMovProduto_HistoricoGuias(g3);
    EXPECT_EQ(linhasImpostos(QStringLiteral("G3")), QStringList());
    EXPECT_EQ(linhasImpostos(QStringLiteral("G2")).size(), 1);
    EXPECT_EQ(contagem(QStringLiteral("ImpostosMovProduto where Produto='P2' and Imposto=8")), 1);
}

TEST_F(ImpostosLancados, TheRefreshStandsOrFallsWithTheCallersTransaction)
{
    const qint32 g1 = guia("C1", "P1", "G1", "3");
    antigo("C1", "P1", "G1", "9");
    wd::gConnEmpresa().BeginTrans();
    impostos().Actualiza_Produto_ImpostosMovProduto_HistoricoGuias(g1);
    EXPECT_EQ(rows(QStringLiteral("select Imposto from ImpostosMovProduto")), (QList<QStringList>{{"3"}}));
    wd::gConnEmpresa().RollbackTrans();
    EXPECT_EQ(rows(QStringLiteral("select Imposto from ImpostosMovProduto")), (QList<QStringList>{{"9"}}));
}

TEST_F(ImpostosLancados, WhetherTaxesArePosted)
{
    exec(QStringLiteral("insert into ImpostosMovProduto (Tipo,Numero,Ano,CliFor,Terceiro,Produto,Identifica,Processa) "
                        "values ('FAC','00000001','2024','C','C1','P1','L1','N'),"
                        "('FAC','00000001','2024','F','F1','P1','L1','N'),"
                        "('FAC','00000001','2024','F','F1','P2','L2','S')"));
    struct Caso {
        const char *produto, *identifica, *cliFor, *terceiro, *extra;
        bool esperado;
    };
    const Caso casos[] = {
        {"", "", "C", "C1", "", true},
        {"P1", "L1", "C", "C1", "", true}, // "C": every row, processed or not
        {"P2", "", "C", "C1", "", false},
        {"P1", "", "F", "F1", "", false},  // "F": only processed rows
        {"", "L1", "F", "F1", "", false},
        {"", "", "F", "F1", "", true},
        {"P1", "", "f", "F1", "", true},   // "f": no condition on Processa
        {"", "", "C", "C2", "", false},
        {"", "", "C", "C1", " and Produto='P9'", false},
        {"", "", "C", "C2", " and Coluna_Que_Nao_Existe=1", true}, // cannot count: posted
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.produto) + "/" + c.identifica + "/" + c.cliFor + "/" + c.terceiro + c.extra);
        wd::ado::Connection conn;
        EXPECT_EQ(impostos().Ver_Se_Tem_Impostos_Lancados(
                      QLatin1String(c.produto), QLatin1String(c.identifica), QLatin1String(c.cliFor),
                      QLatin1String(c.terceiro), QStringLiteral("FAC"), QStringLiteral("00000001"),
                      QStringLiteral("2024"), QLatin1String(c.extra), conn),
                  c.esperado);
        EXPECT_EQ(conn, wd::gConnEmpresa());
    }
}

TEST_F(ImpostosLancados, TheGridTotalsOfALine)
{
    exec(QStringLiteral(
        "insert into ImpostosMovProduto (CliFor,Identifica,TabIVA,Imposto,ValorIVA,Processa) values "
        "('C','L1','23',1.5,0.345,'S'),('C','L1','06',2,0.12,'S'),('C','L1','',0.25,0,'S'),('C','L1',NULL,0.5,0,'S'),"
        "('C','L2','23',100,23,'S'),"
        "('F','L3','23',3,0.69,'S'),('F','L3','23',4,0.92,'N'),('F','L3','',5,0,'N'),('F','L3','',6,0,'S')"));
    struct Caso {
        const char *identifica, *comIva, *iva, *semIva;
    };
    const Caso casos[] = {{"L1", "3.5", "0.465", "0.75"}, {"L3", "3", "0.69", "6"}, {"L9", "0", "0", "0"}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.identifica);
        Currency comIva = dinheiro("1"), iva = dinheiro("1"), semIva = dinheiro("1");
        impostos().OutrosImpostosMovPro_GetValoresGrelha(QLatin1String(c.identifica), comIva, iva, semIva);
        EXPECT_EQ(comIva, dinheiro(c.comIva));
        EXPECT_EQ(iva, dinheiro(c.iva));
        EXPECT_EQ(semIva, dinheiro(c.semIva));
    }
    // A command that fails leaves 0, 0 and 0.
    Currency comIva = dinheiro("1"), iva = dinheiro("1"), semIva = dinheiro("1");
    wd::ado::Connection fechada;
    impostos().OutrosImpostosMovPro_GetValoresGrelha(QStringLiteral("L1"), comIva, iva, semIva, fechada);
    EXPECT_EQ(comIva, Currency());
    EXPECT_EQ(iva, Currency());
    EXPECT_EQ(semIva, Currency());
}

} // namespace impostos_lancados_test
