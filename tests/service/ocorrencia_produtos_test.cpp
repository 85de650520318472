// The product lists of the occurrence entry form: what is located at the
// customer's pole and at the technician's at the reference moment, and the
// technician's list narrowed by the checked customer products.

#include "ocorrencia_fixture.h"

namespace ocorrencia_test {
namespace {

using namespace wd::test;

TEST_F(OcorrenciaForm, CheckingACustomerProductListsTheTechniciansProductsOfItsGroup)
{
    FrmMovOcorrenciasINS &f = novaDoCliente();
    ListView *cliente = lista(f, "lvwClienteProdutos");
    ListView *tecnico = lista(f, "lvwProdutos");
    EXPECT_EQ(coluna(cliente, QStringLiteral("descricao")), QStringList{"Bomba A"});
    EXPECT_EQ(coluna(cliente, QStringLiteral("DescricaoBorvan")), QStringList{"Extra A"});
    EXPECT_EQ(coluna(cliente, QStringLiteral("Quantidade")), QStringList{"1.00"});
    // Rows without a process number are no movement of this new occurrence.
    EXPECT_EQ(coluna(cliente, QStringLiteral("ComIntervencao")), QStringList{""});
    // Nothing checked: the narrowed list is empty.
    EXPECT_EQ(tecnico->itemCount(), 0);

    marcaProduto(cliente, QStringLiteral("A"));
    EXPECT_EQ(marcados(cliente), QStringList{"A"});
    EXPECT_EQ(coluna(tecnico, QStringLiteral("codigo")), QStringList{"B"}); // C is of another group
    EXPECT_EQ(coluna(tecnico, QStringLiteral("QuantidadeBase")), QStringList{"1.00"});
    EXPECT_EQ(seleccionado(tecnico, QStringLiteral("codigo")), QStringLiteral("B"));
    saveScreenshot(f, QStringLiteral("frmMovOcorrenciasINS_produtos"));

    marcaProduto(cliente, QStringLiteral("A"));
    EXPECT_EQ(tecnico->itemCount(), 0);

    clica(c(f, "chkVerTodosProdutos"));
    EXPECT_EQ(coluna(tecnico, QStringLiteral("codigo")), (QStringList{"B", "C"}));
    EXPECT_EQ(coluna(tecnico, QStringLiteral("QuantidadeBase")), (QStringList{"0.00", "0.00"}));
}

TEST_F(OcorrenciaForm, TheNarrowingFlagsKeepTheProductsLikeTheCheckedOne)
{
    struct Caso {
        const char *config; // LocaPor_Codigo, _Grupo, _Fam, _SubFam
        QStringList listados;
    };
    // A: G1 F1 S1; at the service pole B: G1 F2 S2 and C: G2 F1 S1.
    const Caso casos[] = {
        {"0,0,0,0", {"B", "C"}}, {"0,1,0,0", {"B"}}, {"0,0,1,0", {"C"}}, {"0,0,0,1", {"C"}},
        {"0,1,1,0", {}},         {"1,0,0,0", {}},    {"2,2,2,2", {"B", "C"}},
    };
    for (const Caso &k : casos) {
        exec(QStringLiteral("delete from ConfigAluguer"));
        exec(QStringLiteral("insert into ConfigAluguer (LocaPor_Codigo,LocaPor_Grupo,LocaPor_Fam,LocaPor_SubFam) "
                            "values (%1)")
                 .arg(QString::fromLatin1(k.config)));
        FrmMovOcorrenciasINS &f = novaDoCliente();
        marcaProduto(lista(f, "lvwClienteProdutos"), QStringLiteral("A"));
        EXPECT_EQ(coluna(lista(f, "lvwProdutos"), QStringLiteral("codigo")), k.listados) << k.config;
    }
}

TEST_F(OcorrenciaForm, OnlyProductsAboveZeroAtTheReferenceMomentAreListed)
{
    // D came and went: 0. E left more than came: below 0. F comes after the registration.
    exec(QStringLiteral("insert into Produtos (Codigo,Descricao,Grupo) values ('D','Dreno D','G1'),"
                        "('E','Escova E','G1'),('F','Filtro F','G1')"));
    movimento(QStringLiteral("D"), QStringLiteral("00002"), QStringLiteral("E+"), 1);
    movimento(QStringLiteral("D"), QStringLiteral("00002"), QStringLiteral("S+"), 1, QStringLiteral("2024-03-02"));
    movimento(QStringLiteral("E"), QStringLiteral("00002"), QStringLiteral("S+"), 2);
    movimento(QStringLiteral("E"), QStringLiteral("00002"), QStringLiteral("E+"), 1);
    movimento(QStringLiteral("F"), QStringLiteral("00002"), QStringLiteral("E+"), 3, QStringLiteral("2024-03-05"),
              QStringLiteral("10:31"));
    // A leaves the pole after the registration, before the conclusion.
    movimento(QStringLiteral("A"), QStringLiteral("00002"), QStringLiteral("S+"), 1, QStringLiteral("2024-03-05"),
              QStringLiteral("16:00"));
    FrmMovOcorrenciasINS &f = novaDoCliente();
    ListView *cliente = lista(f, "lvwClienteProdutos");
    EXPECT_EQ(coluna(cliente, QStringLiteral("codigo")), QStringList{"A"});

    struct Caso {
        const char *data, *hora;
        QStringList listados; // after the pole is chosen again
        QStringList quantidades;
    };
    const Caso casos[] = {
        {"05-03-2024", "", {"A"}, {"1.00"}},                 // the hour missing: still the registration
        {"05-03-2024", "17:00", {"F"}, {"3.00"}},            // the conclusion
        {"05-03-2024", "10:31", {"A", "F"}, {"1.00", "3.00"}},  // ordered by description
        {"", "17:00", {"A"}, {"1.00"}},                      // the date missing
    };
    for (const Caso &k : casos) {
        escreveData(f, "edatDataConclusao", QString::fromLatin1(k.data));
        escreve(c(f, "txtHoraConclusao"), QString::fromLatin1(k.hora));
        clicaLinha(lista(f, "lvwClientePolos"), 1);
        EXPECT_EQ(coluna(cliente, QStringLiteral("codigo")), k.listados) << k.data << " " << k.hora;
        EXPECT_EQ(coluna(cliente, QStringLiteral("Quantidade")), k.quantidades) << k.data << " " << k.hora;
    }
}

TEST_F(OcorrenciaForm, PendingOrStatelessRowsAloneDoNotBringAProductIntoTheNarrowedList)
{
    exec(QStringLiteral("insert into Produtos (Codigo,Descricao,Grupo) values ('P','Peça P','G1'),('N','Nula N','G1')"));
    movimento(QStringLiteral("P"), QStringLiteral("00001"), QStringLiteral("E+"), 1, QStringLiteral("2024-03-01"),
              QStringLiteral("09:00"), QStringLiteral("'P'"));
    movimento(QStringLiteral("N"), QStringLiteral("00001"), QStringLiteral("E+"), 1, QStringLiteral("2024-03-01"),
              QStringLiteral("09:00"), QStringLiteral("NULL"));
    // B has a pending row too, besides its settled one: it stays, counted with both.
    movimento(QStringLiteral("B"), QStringLiteral("00001"), QStringLiteral("E+"), 1, QStringLiteral("2024-03-02"),
              QStringLiteral("09:00"), QStringLiteral("'P'"));
    FrmMovOcorrenciasINS &f = novaDoCliente();
    marcaProduto(lista(f, "lvwClienteProdutos"), QStringLiteral("A"));
    EXPECT_EQ(coluna(lista(f, "lvwProdutos"), QStringLiteral("codigo")), QStringList{"B"});
    EXPECT_EQ(coluna(lista(f, "lvwProdutos"), QStringLiteral("Quantidade")), QStringList{"2.00"});
    clica(c(f, "chkVerTodosProdutos"));
    EXPECT_EQ(coluna(lista(f, "lvwProdutos"), QStringLiteral("codigo")), (QStringList{"B", "C", "N", "P"}));
}

TEST_F(OcorrenciaForm, EveryRebuildOfTheTechniciansListDropsItsChecksAndKeepsTheCustomers)
{
    exec(QStringLiteral("insert into Produtos (Codigo,Descricao,Grupo) values ('G','Grelha G','G1')"));
    movimento(QStringLiteral("G"), QStringLiteral("00001"), QStringLiteral("E+"), 1);
    movimento(QStringLiteral("B"), QStringLiteral("00002"), QStringLiteral("E+"), 1);
    FrmMovOcorrenciasINS &f = novaDoCliente();
    ListView *cliente = lista(f, "lvwClienteProdutos");
    ListView *tecnico = lista(f, "lvwProdutos");
    ASSERT_EQ(coluna(cliente, QStringLiteral("codigo")), (QStringList{"A", "B"}));
    marcaProduto(cliente, QStringLiteral("A"));
    ASSERT_EQ(coluna(tecnico, QStringLiteral("codigo")), (QStringList{"B", "G"}));

    struct Caso {
        const char *gatilho;
        std::function<void()> faz;
        QStringList doCliente; // the customer's checks after it
    };
    const Caso casos[] = {
        {"a technician click", [&] { clicaLinha(lista(f, "lvwTecnicos"), 1); }, {"A"}},
        {"a check of the customer's list", [&] { marcaProduto(cliente, QStringLiteral("B")); }, {"A", "B"}},
        {"Ver Todos on", [&] { clica(c(f, "chkVerTodosProdutos")); }, {"A", "B"}},
        {"Ver Todos off", [&] { clica(c(f, "chkVerTodosProdutos")); }, {"A", "B"}},
    };
    for (const Caso &k : casos) {
        marcaProduto(tecnico, QStringLiteral("G"));
        ASSERT_EQ(marcados(tecnico), QStringList{"G"}) << k.gatilho;
        k.faz();
        EXPECT_EQ(marcados(tecnico), QStringList()) << k.gatilho;
        EXPECT_EQ(marcados(cliente), k.doCliente) << k.gatilho;
    }
    // Two checked customer products of one group list the same product twice.
    EXPECT_EQ(coluna(tecnico, QStringLiteral("codigo")), (QStringList{"B", "G", "B", "G"}));
}

TEST_F(OcorrenciaForm, ProductsThisOccurrenceMovedAtThePoleShowSim)
{
    const qint32 registo = ocorrencia(QStringLiteral("0000000007"));
    // Moved by this occurrence: A out of the customer's pole, B out of the service pole.
    movimento(QStringLiteral("A"), QStringLiteral("00002"), QStringLiteral("E+"), 1, QStringLiteral("2024-02-20"),
              QStringLiteral("08:15"), QStringLiteral("'P'"), QStringLiteral("0000000007"));
    movimento(QStringLiteral("B"), QStringLiteral("00001"), QStringLiteral("E+"), 1, QStringLiteral("2024-02-20"),
              QStringLiteral("08:15"), QStringLiteral("''"), QStringLiteral("0000000007"));
    // Another occurrence's row does not count.
    movimento(QStringLiteral("C"), QStringLiteral("00001"), QStringLiteral("E+"), 1, QStringLiteral("2024-02-20"),
              QStringLiteral("08:15"), QStringLiteral("''"), QStringLiteral("0000000008"));
    FrmMovOcorrenciasINS &f = abre(registo, QStringLiteral("A"));
    EXPECT_EQ(coluna(lista(f, "lvwClienteProdutos"), QStringLiteral("ComIntervencao")), QStringList{"Sim"});
    clica(c(f, "chkVerTodosProdutos"));
    EXPECT_EQ(coluna(lista(f, "lvwProdutos"), QStringLiteral("codigo")), (QStringList{"B", "C"}));
    EXPECT_EQ(coluna(lista(f, "lvwProdutos"), QStringLiteral("ComIntervencao")), (QStringList{"Sim", ""}));
}

} // namespace
} // namespace ocorrencia_test
