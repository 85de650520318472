// Merging list rows by a quantity column, conditions and headings from
// ticked rows, and the page step of a list.

#include "rules/ravo/ravo.h"

#include "core/parameters/parametros_gerais.h"
#include "platform/forms/list_view.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using wd::forms::ListView;

class ListHelpers : public ::testing::Test {
protected:
    void SetUp() override
    {
        wd::parametrosGerais() = wd::ParametrosGerais();
        wd::parametrosGerais().gCasasDecimaisQuant = 3;
    }
    void TearDown() override { wd::parametrosGerais() = wd::ParametrosGerais(); }

    // A list of three columns filled with the rows given.
    static void enche(ListView &lista, const QList<QStringList> &linhas)
    {
        for (const char *c : {"Codigo", "Descricao", "Quant"})
            lista.addColumn(QString::fromLatin1(c));
        for (const QStringList &l : linhas) {
            const int item = lista.addItem(l.value(0));
            for (int s = 1; s < l.size(); ++s)
                lista.setSubItem(item, s, l[s]);
        }
    }
    static QList<QStringList> linhas(const ListView &lista)
    {
        QList<QStringList> out;
        for (int i = 1; i <= lista.itemCount(); ++i) {
            QStringList l{lista.text(i)};
            for (int s = 1; s < lista.columnHeaderCount(); ++s)
                l << lista.subItem(i, s);
            out << l;
        }
        return out;
    }
};

TEST_F(ListHelpers, RowsEqualButForTheQuantityAreMerged)
{
    struct Caso {
        const char *nome;
        QList<QStringList> antes;
        QList<QStringList> depois;
    };
    const Caso casos[] = {
        {"two of A and one of B",
         {{"A", "x", "2.000"}, {"A", "x", "3.000"}, {"B", "x", "1.000"}},
         {{"A", "x", "5.000"}, {"B", "x", "1.000"}}},
        {"letter case keeps rows apart",
         {{"A", "x", "2"}, {"A", "X", "3"}},
         {{"A", "X", "3"}, {"A", "x", "2"}}},
        {"thousands and groups spread over the list",
         {{"B", "y", "1,000.5"}, {"A", "x", "1"}, {"B", "y", "0.25"}, {"A", "x", "2"}, {"B", "y", "1"}},
         {{"A", "x", "3.000"}, {"B", "y", "1,001.750"}}},
        {"one row stays as it is", {{"A", "x", "2"}}, {{"A", "x", "2"}}},
        {"no row", {}, {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        ListView lista;
        enche(lista, c.antes);
        lista.setSortKey(1);
        EXPECT_TRUE(wd::gRavo().lvw_AcumularColuna(lista, 2).isEmpty());
        EXPECT_EQ(lista.sortKey(), 1);
        EXPECT_TRUE(lista.sorted());
        QList<QStringList> obtidas = linhas(lista);
        QList<QStringList> esperadas = c.depois;
        std::sort(obtidas.begin(), obtidas.end());
        std::sort(esperadas.begin(), esperadas.end());
        EXPECT_EQ(obtidas, esperadas);
    }
}

// The merged rows in the list's order, each with the key of the row kept:
// the first of its group in that order.
TEST_F(ListHelpers, MergedRowsKeepTheFirstRowInTheListsOrder)
{
    struct Caso {
        const char *nome;
        int casas;
        int chave;
        Qt::SortOrder ordem;
        QList<QStringList> antes; // code, description, quantity, item key
        QList<QStringList> depois;
    };
    const Caso casos[] = {
        {"by the code, case aside",
         3, 0, Qt::AscendingOrder,
         {{"c", "x", "1", "k1"}, {"B", "x", "2.5", "k2"}, {"c", "x", "1,000", "k3"}, {"a", "x", "0.125", "k4"},
          {"B", "x", "2.5", "k5"}},
         {{"a", "x", "0.125", "k4"}, {"B", "x", "5.000", "k2"}, {"c", "x", "1,001.000", "k1"}}},
        {"rounded to the places after each addition",
         2, 0, Qt::AscendingOrder,
         {{"A", "x", "0.004", "k1"}, {"A", "x", "0.004", "k2"}, {"A", "x", "0.004", "k3"}, {"A", "x", "0.004", "k4"}},
         {{"A", "x", "0.01", "k1"}}},
        {"texts that are not plain numbers",
         3, 0, Qt::AscendingOrder,
         {{"A", "x", "1.5", "k1"}, {"A", "x", " 2 ", "k2"}, {"A", "x", "abc", "k3"}, {"A", "x", "-1", "k4"},
          {"A", "x", "", "k5"}, {"B", "x", "abc", "k6"}, {"B", "x", "1.", "k7"}},
         {{"A", "x", "2.500", "k1"}, {"B", "x", "1.000", "k6"}}},
        {"no places",
         0, 0, Qt::AscendingOrder,
         {{"A", "x", "1.6", "k1"}, {"A", "x", "2", "k2"}, {"A", "x", "3", "k3"}},
         {{"A", "x", "7.", "k1"}}},
        {"a total wider than its field",
         3, 0, Qt::AscendingOrder,
         {{"A", "x", "600,000,000,000", "k1"}, {"A", "x", "600,000,000,000", "k2"}, {"A", "x", "1.5", "k3"}},
         {{"A", "x", "1,200,000,000,001.", "k1"}}},
        {"by the description, downward",
         3, 1, Qt::DescendingOrder,
         {{"A", "m", "1", "k1"}, {"B", "z", "2", "k2"}, {"A", "m", "3", "k3"}, {"C", "a", "4", "k4"}},
         {{"B", "z", "2", "k2"}, {"A", "m", "4.000", "k1"}, {"C", "a", "4", "k4"}}},
        {"by the quantity itself",
         3, 2, Qt::AscendingOrder,
         {{"A", "x", "3", "k1"}, {"B", "x", "1", "k2"}, {"A", "x", "2", "k3"}, {"A", "x", "0.5", "k4"}},
         {{"B", "x", "1", "k2"}, {"A", "x", "5.500", "k4"}}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        wd::parametrosGerais().gCasasDecimaisQuant = c.casas;
        ListView lista;
        for (const char *coluna : {"Codigo", "Descricao", "Quant"})
            lista.addColumn(QString::fromLatin1(coluna));
        lista.setSortKey(c.chave);
        lista.setSortOrder(c.ordem);
        for (const QStringList &l : c.antes) {
            const int item = lista.addItem(l[0], l[3]);
            lista.setSubItem(item, 1, l[1]);
            lista.setSubItem(item, 2, l[2]);
        }
        EXPECT_TRUE(wd::gRavo().lvw_AcumularColuna(lista, 2).isEmpty());
        EXPECT_EQ(lista.sortKey(), c.chave);
        QList<QStringList> obtidas;
        for (int i = 1; i <= lista.itemCount(); ++i)
            obtidas << QStringList{lista.text(i), lista.subItem(i, 1), lista.subItem(i, 2), lista.itemKey(i)};
        EXPECT_EQ(obtidas, c.depois);
    }
}

TEST_F(ListHelpers, ConditionsAndHeadingsFromTickedRows)
{
    ListView lista;
    lista.setCheckboxes(true);
    enche(lista, {{"A", "a1"}, {"O'Brien", "b1"}, {"B", "c1"}, {"C", "d1"}});
    lista.setChecked(1, true);
    lista.setChecked(2, true);
    lista.setChecked(3, true);
    struct Caso {
        const char *campo;
        const char *aspa;
        bool cabecalho;
        int coluna;
        const char *texto;
    };
    const Caso casos[] = {
        {"Codigo", "", false, 0, " And (Codigo='A' or Codigo='O''Brien' or Codigo='B') "},
        {"Codigo", "'", false, 0, " And (Codigo=''A'' or Codigo=''O''''Brien'' or Codigo=''B'') "},
        {"Codigo", "", false, 1, " And (Codigo='a1' or Codigo='b1' or Codigo='c1') "},
        {"", "", true, 0, "A/O'Brien/B"},
        {", ", "", true, 0, "A, O'Brien, B"},
        {"   ", "", true, 1, "a1/b1/c1"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(wd::gRavo().lvw_Gerar_SQL_str(lista, QString::fromLatin1(c.campo), QString::fromLatin1(c.aspa),
                                                c.cabecalho, c.coluna),
                  QString::fromLatin1(c.texto));
    }
    for (int i = 1; i <= 4; ++i)
        lista.setChecked(i, false);
    EXPECT_EQ(wd::gRavo().lvw_Gerar_SQL_str(lista, QStringLiteral("Codigo")), QString());
    EXPECT_EQ(wd::gRavo().lvw_Gerar_SQL_str(lista, {}, {}, true), QString());
    ListView semCaixas;
    enche(semCaixas, {{"A"}});
    EXPECT_EQ(wd::gRavo().lvw_Gerar_SQL_str(semCaixas, QStringLiteral("Codigo")), QString());
}

TEST_F(ListHelpers, ThePageStepIsAlwaysEightRows)
{
    ListView lista;
    QList<QStringList> vinte;
    for (int i = 1; i <= 20; ++i)
        vinte << QStringList{QString::number(i)};
    enche(lista, vinte);
    struct Caso {
        int de;
        const char *sinal;
        int para;
    };
    const Caso casos[] = {{5, "+", 13}, {13, "+", 20}, {20, "+", 20}, {13, "-", 5}, {6, "-", 1}, {8, "-", 1},
                          {9, "-", 1},  {10, "*", 10}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::to_string(c.de) + c.sinal);
        lista.setSelected(c.de, true);
        wd::gRavo().lvw_SaltaPagina(lista, 20, QString::fromLatin1(c.sinal));
        EXPECT_EQ(lista.selectedItem(), c.para);
    }
    ListView vazia;
    enche(vazia, {});
    EXPECT_TRUE(wd::gRavo().lvw_SaltaPagina(vazia, 8, QStringLiteral("+")).isEmpty());
}

} // namespace
