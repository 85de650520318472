#include "rules/ravo/ravo.h"

#include "core/parameters/parametros_gerais.h"
#include "core/session/session_state.h"
#include "platform/forms/list_view.h"
#include "platform/forms/mouse_pointer.h"
#include "support/company_session.h"
#include "ui/dialogs/msg_informa.h"

#include <gtest/gtest.h>

namespace {

QString lt(const char *t) { return QString::fromUtf8(t); }

// A list built from a column specification, loaded from a small table.
class ListLoader : public wd::test::CompanySessionTest {
protected:
    void SetUp() override
    {
        CompanySessionTest::SetUp();
        wd::installInformationBox();
        auto &p = wd::parametrosGerais();
        p.gCasasDecimais = 2;
        p.gCasasDecimaisQuant = 3;
        p.gCasasDecimaisPreco = 1;
        exec(lt("create table LinhasTeste (Codigo varchar(10), Nome varchar(20), Total money, Quant money, "
                "Preco money, Dia varchar(10), QtEsp money)"));
        exec(lt("insert into LinhasTeste values ('A','Ana',12.5,1.5,2.25,'2024-03-05',7),"
                "('B',null,0.5,2,3,'2024-12-31',8)"));
        wd::gRavo().Cria_lvwLISTA(list, lt("Cód.,800,,,Codigo/Nome,1500,,,Nome/Total,1100,D,VALOR,Total/"
                                           "Data,1000,,DATA,Dia/Qt.,900,D,VALOR_Q,QtEsp/Vazia,500,,,/"));
        // Typed keys of the other two amount kinds, as other forms name them.
        list.addColumn(lt("Quant"), 900, wd::forms::Alignment::Right, lt("VALORQ_Quant"), lt("Quant"));
        list.addColumn(lt("Preço"), 900, wd::forms::Alignment::Right, lt("valorp_Preco"), lt("Preco"));
        list.addColumn(lt("VALORQ_Quant"), 0, wd::forms::Alignment::Left, lt("VALORQ_Quant_Especial_Order"), lt("Quant"));
    }
    int col(const char *caption)
    {
        for (int c = 1; c <= list.columnHeaderCount(); ++c)
            if (list.columnText(c) == lt(caption))
                return c;
        ADD_FAILURE() << "no column " << caption;
        return 0;
    }
    void load(const char *accao, bool checks = false, const char *sql = "Select * from LinhasTeste order by Codigo")
    {
        wd::ado::Connection conn; // closed: the company's
        wd::gRavo().CarregaLVW_GERAL(list, lt(sql), lt(accao), checks, conn);
        lastConnection = conn;
    }
    wd::ado::Connection lastConnection;
    wd::forms::ListView list;
};

TEST_F(ListLoader, TypedColumnsShowTheirDecimalsAndFillTheirSortColumns)
{
    list.addItem(lt("antes"));
    load("");
    ASSERT_EQ(list.itemCount(), 2);
    struct Case {
        int item;
        const char *column;
        const char *text;
    };
    const Case cases[] = {
        {1, "Cód.", "A"},
        {1, "Nome", "Ana"},
        {2, "Nome", ""}, // a Null in a plain column
        {1, "Total", "12.50"},
        {1, "VALOR_Total", "0000012.5000"},
        {2, "Total", "0.50"},
        {2, "VALOR_Total", "0000000.5000"},
        {1, "Data", "05-03-2024"},
        {1, "DATA_Data", "2024-03-05"},
        {1, "Quant", "1.500"},
        {1, "VALORQ_Quant", "0000001.5000"},
        {1, "Preço", "2.3"},
        // A column specification's VALOR_Q shows value decimals; its sort column is left.
        {1, "Qt.", "7.00"},
        {1, "VALOR_Q_Qt.", ""},
        {1, "Vazia", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(list.cellText(c.item, col(c.column)), lt(c.text)) << c.item << " " << c.column;
    EXPECT_FALSE(list.isChecked(1));
    EXPECT_EQ(lastConnection.State(), wd::ado::adStateOpen); // the company's, in the caller's variable
    EXPECT_EQ(wd::forms::mousePointer(), wd::forms::MousePointer::Default);
}

TEST_F(ListLoader, AppendSelectAndWriteIntoTheSelectedItem)
{
    load("", true);
    EXPECT_TRUE(list.isChecked(1) && list.isChecked(2));
    load("n", false, "Select * from LinhasTeste where Codigo='A'");
    ASSERT_EQ(list.itemCount(), 3);
    EXPECT_EQ(list.selectedItem(), 3);
    load("X", false, "Select * from LinhasTeste where Codigo='B'");
    ASSERT_EQ(list.itemCount(), 4);
    // "A": every row into the selected item, the last one's values stay, its text not changed.
    list.setCellText(3, col("Vazia"), lt("lixo"));
    load("a");
    ASSERT_EQ(list.itemCount(), 4);
    EXPECT_EQ(list.text(3), lt("A"));
    EXPECT_EQ(list.cellText(3, col("Total")), lt("0.50"));
    EXPECT_EQ(list.cellText(3, col("Vazia")), QString());
    // No rows: nothing changes with "A" or "N"; "" empties the list.
    load("N", false, "Select * from LinhasTeste where 1=0");
    EXPECT_EQ(list.itemCount(), 4);
    load("", false, "Select * from LinhasTeste where 1=0");
    EXPECT_EQ(list.itemCount(), 0);
    // A blank select does nothing.
    list.addItem(lt("fica"));
    load("", false, "  ");
    EXPECT_EQ(list.itemCount(), 1);
}

TEST_F(ListLoader, ANullAmountStopsTheLoadKeepsTheRowsAndIsReported)
{
    exec(lt("insert into LinhasTeste values ('C','Rui',null,1,1,'2024-01-01',1),('D','Eva',1,1,1,'2024-01-01',1)"));
    QString titulo;
    prompts().expectWindow(lt("frmMsgINFORMA"), [&titulo](QWidget &w) {
        titulo = w.windowTitle();
        w.close();
    });
    load("");
    EXPECT_EQ(list.itemCount(), 3); // A, B, and C's item before its amount
    EXPECT_TRUE(titulo.contains(lt("Carrega LVW"))) << titulo.toStdString();
    EXPECT_EQ(wd::forms::mousePointer(), wd::forms::MousePointer::Default);
    // "A" with no selected item stops too.
    prompts().expectWindow(lt("frmMsgINFORMA"), [](QWidget &w) { w.close(); });
    list.clearItems();
    load("A");
    EXPECT_EQ(list.itemCount(), 0);
}

// The popup's choice is what its handler set when the modal menu returns.
TEST_F(ListLoader, TheCheckMenuInvertsChecksOrUnchecksEveryItem)
{
    list.setCheckboxes(true);
    for (int i = 1; i <= 4; ++i)
        list.addItem(QString::number(i));
    list.setChecked(1, true);
    list.setChecked(3, true);
    bool *escolha = nullptr;
    const QPoint *onde = reinterpret_cast<const QPoint *>(1);
    wd::gRavo().setMenuInverte([&](const QPoint *p) {
        onde = p;
        if (escolha)
            *escolha = true;
    });
    auto checks = [this] {
        QString s;
        for (int i = 1; i <= 4; ++i)
            s += list.isChecked(i) ? u'1' : u'0';
        return s;
    };
    escolha = &wd::gInverteSeleccao();
    EXPECT_TRUE(wd::gRavo().lvw_LISTA_Inverte_Check(list, true));
    EXPECT_EQ(checks(), lt("0101"));
    EXPECT_EQ(onde, nullptr); // at the mouse
    escolha = &wd::gLigarTodos();
    EXPECT_TRUE(wd::gRavo().lvw_LISTA_Inverte_Check(list, false));
    EXPECT_EQ(checks(), lt("1111"));
    EXPECT_NE(onde, nullptr); // next to the list
    escolha = &wd::gDesligarTodos();
    EXPECT_TRUE(wd::gRavo().lvw_LISTA_Inverte_Check(list, true));
    EXPECT_EQ(checks(), lt("0000"));
    escolha = nullptr; // dismissed
    list.setChecked(2, true);
    EXPECT_FALSE(wd::gRavo().lvw_LISTA_Inverte_Check(list, true));
    EXPECT_EQ(checks(), lt("0100"));
    EXPECT_FALSE(wd::gInverteSeleccao() || wd::gLigarTodos() || wd::gDesligarTodos());
    wd::gRavo().setMenuInverte({});
}

} // namespace
