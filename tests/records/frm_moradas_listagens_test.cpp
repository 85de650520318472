// The address each listing of a customer or supplier uses, as the address
// window's "&Controlo de Listagens" opens it.

#include "moradas_fixture.h"

#include "platform/forms/constants.h"
#include "platform/forms/list_view.h"

#include <gtest/gtest.h>

namespace moradas_test {

using wd::forms::vbOK;
using wd::forms::ListView;

// Drives the listings window from the address window that opens it, and checks both the lines it
// shows and the rows left in the database. A test queues its search grids and messages first,
// because abreListagens returns only after both windows have closed. Inside the window a line is
// selected, then given an address through the grid or set back to the entity's own record. Closing
// with cmdFechar writes the lines, so the stored rows are read after that click.
class ListagensMoradas : public Moradas {
protected:
    using Listagens = wd::records::ListagensMoradas;

    // The listings window of the entity, reached from its address window.
    void abreListagens(bool fornecedor, const QString &entidade, std::function<void(Listagens &)> pessoa)
    {
        // Queued before the address window opens, since the click on cmdListagens brings this
        // window up. The handler holds its own copy of pessoa, and pessoa has to close the
        // listings window itself.
        prompts().expectWindow(QString::fromLatin1(fornecedor ? "frmForneceMoradasListagens"
                                                              : "frmClientesMoradasListagens"),
                               [pessoa](QWidget &w) { pessoa(comoJanela<Listagens>(w)); });
        // The first click comes back once the listings window has closed, so the second one closes
        // the address window underneath.
        auto carrega = [](Janela &j) {
            clica(j, "cmdListagens");
            clica(j, "cmdFechar");
        };
        if (fornecedor)
            abreFornecedores(entidade, QString(), carrega);
        else
            abreClientes(entidade, QString(), carrega);
    }
    // One string per line, with listing code, listing name, address code and address name, such as
    // "004|Avisos de Vencimento|002|Cais de Carga". List lines count from 1.
    static QStringList linhas(const ListView &lista)
    {
        QStringList out;
        for (int i = 1; i <= lista.itemCount(); ++i)
            out << QStringList{lista.text(i), lista.subItem(i, 1), lista.subItem(i, 2), lista.subItem(i, 3)}.join(u'|');
        return out;
    }
    static void seleccionaLinha(ListView &lista, int linha)
    {
        const QRect r = lista.visualRect(lista.model()->index(linha - 1, 1));
        QTest::mouseClick(lista.viewport(), Qt::LeftButton, {}, r.center());
        wd::test::settle();
    }
    // The next search grid: the row given (0 closes it without a choice).
    void escolheNaGrelha(int linha, QStringList *codigos = nullptr)
    {
        // The handler runs later, when cmdMoradas opens the grid, so codigos must point to a list
        // that is still alive then.
        prompts().expectWindow(QString::fromLatin1(wd::ui::WPesquisaNOVA::FormName), [linha, codigos](QWidget &w) {
            auto &grelha = static_cast<wd::ui::WPesquisaNOVA &>(w);
            QApplication::setActiveWindow(&grelha);
            QCoreApplication::processEvents();
            // The codes are collected before any click, because both ways on from here close the
            // grid.
            if (codigos)
                for (int i = 1; i <= grelha.lista()->itemCount(); ++i)
                    *codigos << grelha.lista()->text(i);
            if (linha == 0) {
                QTest::mouseClick(grelha.control<QPushButton>(QStringLiteral("cmdFechar")), Qt::LeftButton);
                return;
            }
            auto *lista = grelha.lista();
            const QRect r = lista->visualRect(lista->model()->index(linha - 1, 1));
            QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, r.center());
            QTest::mouseDClick(lista->viewport(), Qt::LeftButton, {}, r.center());
            QCoreApplication::processEvents();
        });
    }
    // Each inner list is a listing code and its address code. Sorting by listing makes the result
    // independent of insertion order. The names and the entity are pasted into the SQL text, so
    // they must be plain values without quotes.
    QList<QStringList> guardadas(const QString &tabela, const QString &coluna, const QString &entidade)
    {
        return rows(QStringLiteral("select CodigoListagem,CodigoMorada from %1 where %2='%3' order by CodigoListagem")
                        .arg(tabela, coluna, entidade));
    }
};

TEST_F(ListagensMoradas, ACustomerWithoutRowsSeesItsRecordAndKeepsNoRow)
{
    abreListagens(false, QStringLiteral("C1"), [&](Listagens &l) {
        EXPECT_EQ(l.caption(), QStringLiteral("Controlo de Listagens (Clientes)"));
        EXPECT_FALSE(l.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        // With no stored row, a line falls back to code 000 and the text with a capital
        // "Definida".
        EXPECT_EQ(linhas(l.lvwLista()),
                  (QStringList{u("001|Extracto de Conta|000|Morada Definida na Ficha"),
                               u("002|Carta para Confirmação de Saldos|000|Morada Definida na Ficha"),
                               u("003|Carta para Confirmação de Notas Débito/Crédito|000|Morada Definida na Ficha"),
                               u("004|Avisos de Vencimento|000|Morada Definida na Ficha")}));
        // Both code columns are hidden by zero width, yet linhas still reads their text.
        EXPECT_EQ(l.lvwLista().columnWidthTwips(1), 0);
        EXPECT_EQ(l.lvwLista().columnWidthTwips(3), 0);
        EXPECT_EQ(QApplication::focusWidget(), &l.lvwLista());
        wd::test::saveScreenshot(l, QStringLiteral("frmClientesMoradasListagens"));
        // The close box is not a way out.
        l.close();
        wd::test::settle();
        EXPECT_TRUE(wd::forms::isLoaded(QStringLiteral("frmClientesMoradasListagens")));
        clica(l, "cmdFechar");
    });
    // Lines at 000 are not stored, so closing an untouched window leaves the table empty.
    EXPECT_TRUE(guardadas(QStringLiteral("ClientesMoradasListagens"), QStringLiteral("Cliente"), QStringLiteral("C1"))
                    .isEmpty());
    EXPECT_FALSE(wd::forms::isLoaded(QStringLiteral("frmClientesMoradasListagens")));
}

TEST_F(ListagensMoradas, AChosenAddressIsTheOneRowKept)
{
    QStringList codigos;
    // Grid row 2 is address 002. The list of codes is filled while the grid is open, hence its
    // check after the windows have closed.
    escolheNaGrelha(2, &codigos);
    abreListagens(false, QStringLiteral("C1"), [&](Listagens &l) {
        // Nothing selected: the buttons change nothing.
        clica(l, "cmdCancelarMorada");
        seleccionaLinha(l.lvwLista(), 4);
        clica(l, "cmdMoradas");
        EXPECT_EQ(linhas(l.lvwLista()).at(3), u("004|Avisos de Vencimento|002|Cais de Carga"));
        clica(l, "cmdFechar");
    });
    EXPECT_EQ(codigos, (QStringList{QStringLiteral("001"), QStringLiteral("002")})) << "only C1's addresses";
    // The other three lines stayed at 000 and so have no row here.
    EXPECT_EQ(guardadas(QStringLiteral("ClientesMoradasListagens"), QStringLiteral("Cliente"), QStringLiteral("C1")),
              (QList<QStringList>{{QStringLiteral("004"), QStringLiteral("002")}}));
}

TEST_F(ListagensMoradas, StoredRowsReadBackAndAreRewrittenAsShown)
{
    // Covers a known address, the record's own code 000, a blank code, a listing without a line
    // (005) and an address that does not exist (009). The row of C2 shows whether the rewrite
    // touches another customer.
    exec(u("insert into ClientesMoradasListagens (Cliente,CodigoListagem,CodigoMorada) values "
           "('C1','001','001'),('C1','002','000'),('C1','003',' '),('C1','005','001'),('C1','004','009'),"
           "('C2','001','001')"));
    escolheNaGrelha(0);
    abreListagens(false, QStringLiteral("C1"), [&](Listagens &l) {
        // A stored 000 or blank both read as 000, here with a small "definida", unlike a line
        // without a row. The unknown 009 keeps its code and gets an empty name.
        EXPECT_EQ(linhas(l.lvwLista()),
                  (QStringList{u("001|Extracto de Conta|001|Armazém Norte"),
                               u("002|Carta para Confirmação de Saldos|000|Morada definida na Ficha"),
                               u("003|Carta para Confirmação de Notas Débito/Crédito|000|Morada definida na Ficha"),
                               u("004|Avisos de Vencimento|009|")}));
        // A grid closed without a choice sets the line back to the record.
        seleccionaLinha(l.lvwLista(), 1);
        clica(l, "cmdMoradas");
        EXPECT_EQ(linhas(l.lvwLista()).at(0), u("001|Extracto de Conta|000|Morada definida na Ficha"));
        clica(l, "cmdFechar");
    });
    // 005 (no listing) and the record's own go; the vanished 009 stays.
    EXPECT_EQ(guardadas(QStringLiteral("ClientesMoradasListagens"), QStringLiteral("Cliente"), QStringLiteral("C1")),
              (QList<QStringList>{{QStringLiteral("004"), QStringLiteral("009")}}));
    EXPECT_EQ(guardadas(QStringLiteral("ClientesMoradasListagens"), QStringLiteral("Cliente"), QStringLiteral("C2")),
              (QList<QStringList>{{QStringLiteral("001"), QStringLiteral("001")}}));
    // Every line back to the record: no row left.
    abreListagens(false, QStringLiteral("C1"), [&](Listagens &l) {
        seleccionaLinha(l.lvwLista(), 4);
        clica(l, "cmdCancelarMorada");
        clica(l, "cmdFechar");
    });
    EXPECT_TRUE(guardadas(QStringLiteral("ClientesMoradasListagens"), QStringLiteral("Cliente"), QStringLiteral("C1"))
                    .isEmpty());
    // A blank code shows the customer of the previous use.
    wd::records::frmClientesMoradasListagens::Carregar(QStringLiteral(" "));
    EXPECT_EQ(wd::records::frmClientesMoradasListagens::cliente(), QStringLiteral("C1"));
}

TEST_F(ListagensMoradas, AFailingInsertKeepsTheOldRowsAndStillCloses)
{
    exec(u("insert into ClientesMoradasListagens (Cliente,CodigoListagem,CodigoMorada) values "
           "('C1','001','001'),('C1','004','002')"));
    // Fails only the write of listing 004, which the window tries because that line already has an
    // address.
    wd::records::defineFalhaEscritaRegisto([](const QString &tabela, const QString &codigo, wd::ado::Connection &) {
        if (tabela == QLatin1String("ClientesMoradasListagens") && codigo == QLatin1String("004"))
            throw wd::RtError(-2147467259, QStringLiteral("Falha simulada na escrita"));
    });
    escolheNaGrelha(1);
    prompts().expectMessage(QStringLiteral("Falha simulada na escrita"), [](const wd::forms::Prompt &p) {
        EXPECT_EQ(p.title, QStringLiteral("Controlo de Listagens (Clientes) -> Fechar"));
        return vbOK;
    });
    abreListagens(false, QStringLiteral("C1"), [&](Listagens &l) {
        seleccionaLinha(l.lvwLista(), 2);
        clica(l, "cmdMoradas");
        clica(l, "cmdFechar");
        // Asked by name and not through l, because the window has been unloaded by the click
        // despite the error.
        EXPECT_FALSE(wd::forms::isLoaded(QStringLiteral("frmClientesMoradasListagens")));
    });
    EXPECT_FALSE(wd::gEmTransaccao());
    // The two original rows are back and nothing is stored for 002, so the rewrite succeeds or
    // fails as a whole.
    EXPECT_EQ(guardadas(QStringLiteral("ClientesMoradasListagens"), QStringLiteral("Cliente"), QStringLiteral("C1")),
              (QList<QStringList>{{QStringLiteral("001"), QStringLiteral("001")},
                                  {QStringLiteral("004"), QStringLiteral("002")}}));
}

TEST_F(ListagensMoradas, TheSupplierHasThreeListings)
{
    // Listing 004 has no line in the supplier window, so this row is not shown and is gone after
    // the close.
    exec(u("insert into ForneceMoradasListagens (Fornecedor,CodigoListagem,CodigoMorada) values ('F1','004','001')"));
    escolheNaGrelha(1);
    abreListagens(true, QStringLiteral("F1"), [&](Listagens &l) {
        EXPECT_EQ(l.caption(), QStringLiteral("Controlo de Listagens (Fornecedores)"));
        EXPECT_EQ(linhas(l.lvwLista()),
                  (QStringList{u("001|Extracto de Conta|000|Morada Definida na Ficha"),
                               u("002|Carta para Confirmação de Saldos|000|Morada Definida na Ficha"),
                               u("003|Carta para Confirmação de Notas Débito/Crédito|000|Morada Definida na Ficha")}));
        seleccionaLinha(l.lvwLista(), 2);
        clica(l, "cmdMoradas");
        EXPECT_EQ(linhas(l.lvwLista()).at(1), u("002|Carta para Confirmação de Saldos|001|Oficina"));
        wd::test::saveScreenshot(l, QStringLiteral("frmForneceMoradasListagens"));
        clica(l, "cmdFechar");
    });
    // The key column is Fornecedor in this table, whereas ForneceMoradas calls it Fornece.
    EXPECT_EQ(guardadas(QStringLiteral("ForneceMoradasListagens"), QStringLiteral("Fornecedor"), QStringLiteral("F1")),
              (QList<QStringList>{{QStringLiteral("002"), QStringLiteral("001")}}));
    // The lookup by kind "F", supplier and listing finds the address the window has just stored.
    EXPECT_EQ(wd::gRavo().Morada_Listagem_str(QStringLiteral("F"), QStringLiteral("F1"), QStringLiteral("002")),
              QStringLiteral("001"));
}

} // namespace moradas_test
