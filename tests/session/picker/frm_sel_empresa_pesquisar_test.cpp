/*
 * Runs the company picker as a user would and checks the seven texts it hands back. Each test
 * writes a server list, then carrega registers the person's steps as a window expectation and
 * calls the static CarregarDados, which opens the dialog. Inside that callback the test looks at
 * the list and clicks rows and buttons; after the call returns, it compares the collected texts.
 * The order matters: the list must be written before the picker opens, and the expectation must
 * stand before CarregarDados is called.
 */
#include "session/picker/frm_sel_empresa_pesquisar.h"

#include "session/companies/company_servers_fixture.h"
#include "session/companies/empresa_validacoes.h"
#include "session/servers/lista_servidores.h"
#include "support/screenshot.h"

#include <QPushButton>
#include <QTest>

namespace wd::session {
namespace picker_test {

class PickerTest : public test::CompanyServersTest {
protected:
    struct Escolha {
        QString servidor, codigo, login, password, ano, tipo, nome;
    };

    // Opens the picker as its caller does, with every argument filled first,
    // and answers the dialog as the person would.
    Escolha carrega(std::function<void(FrmSelEmpresaPesquisar &)> pessoa)
    {
        // Filled start values tell a cleared argument from an untouched one: with empty ones,
        // allEmpty would pass even if the dialog wrote nothing on cancel.
        Escolha e{QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x"),
                  QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x")};
        prompts().expectWindow(QStringLiteral("frmSelEmpresaPesquisar"), [&](QWidget &w) {
            auto &f = static_cast<FrmSelEmpresaPesquisar &>(w);
            EXPECT_EQ(f.caption(), QStringLiteral("Selector de Empresas"));
            pessoa(f);
        });
        FrmSelEmpresaPesquisar::CarregarDados(e.servidor, e.codigo, e.login, e.password, e.ano, e.tipo, e.nome);
        return e;
    }
    static void click(FrmSelEmpresaPesquisar &f, const char *name)
    {
        QTest::mouseClick(f.findChild<QPushButton *>(QString::fromLatin1(name)), Qt::LeftButton);
        settle();
    }
    static void clickRow(forms::ListView &list, int item)
    {
        // Items count from 1 and model rows from 0, so item 2 is row 1. The rectangle is in
        // viewport coordinates, hence the click on the viewport and not on the list.
        const QRect r = list.visualRect(list.model()->index(item - 1, 1));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, r.center());
        settle();
    }
    static bool allEmpty(const Escolha &e)
    {
        return e.servidor.isEmpty() && e.codigo.isEmpty() && e.login.isEmpty() && e.password.isEmpty()
               && e.ano.isEmpty() && e.tipo.isEmpty() && e.nome.isEmpty();
    }
};

TEST_F(PickerTest, ChosenRowComesBackWithTheStoredPasswordAndEntriesAboveTwentyAreSearched)
{
    addServer(QStringLiteral("WDSRV1"), {{QStringLiteral("0001"), QStringLiteral("Empresa A"), QStringLiteral("2019")},
                                         {QStringLiteral("0002"), QStringLiteral("Beta Lda"), QStringLiteral("2024")}});
    servidor(QStringLiteral("WDSRV1"))->setOffline(QStringLiteral("Pravenor0001"));
    // Twenty gaps, then the server as entry 21, beyond the chooser's reach.
    QList<EntradaServidor> lista;
    for (int i = 1; i <= 20; ++i)
        lista << EntradaServidor{i, QString(), QString(), QString(), QString()};
    // Kept in a variable because the picker returns the password in its stored, enciphered form,
    // and the check below compares against this same text.
    const QString enc = encipher(password(QStringLiteral("WDSRV1")));
    lista << EntradaServidor{21, QStringLiteral("WDSRV1"), QStringLiteral("sa"), enc, QStringLiteral("SQL")};
    gravaListaServidores(lista);
    // Proves the premise: within the chooser's limit there is no server at all, so the rows seen
    // in the dialog must come from a wider search.
    ASSERT_TRUE(leListaServidores(LimiteSelecaoEmpresas).isEmpty());

    const Escolha e = carrega([](FrmSelEmpresaPesquisar &f) {
        forms::ListView &l = f.lvwEmpresas();
        // Sorted by name; the offline company listed without a year filter.
        EXPECT_EQ(codesOf(l), (QStringList{QStringLiteral("0001"), QStringLiteral("0002")}));
        // Company 0001 was added as "Empresa A" with year 2019, but once offline both are replaced
        // by placeholders. "Base" sorts before "Beta", which keeps it in row 1.
        EXPECT_EQ(l.subItem(1, ColunaEmpresaNome), QStringLiteral("Base de Dados - (Desligada)"));
        EXPECT_EQ(l.subItem(1, ColunaEmpresaAno), QStringLiteral("===="));
        clickRow(l, 2);
        test::saveScreenshot(f, QStringLiteral("frmSelEmpresaPesquisar"));
        click(f, "cmdOK");
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_EQ(e.servidor, QStringLiteral("WDSRV1"));
    EXPECT_EQ(e.codigo, QStringLiteral("0002"));
    EXPECT_EQ(e.login, QStringLiteral("sa"));
    EXPECT_EQ(e.password, enc);
    EXPECT_EQ(e.ano, QStringLiteral("2024"));
    EXPECT_EQ(e.tipo, QStringLiteral("SQL"));
    EXPECT_EQ(e.nome, QStringLiteral("Beta Lda"));
    // Hiding is not enough: the form must also be gone from the loaded forms once the call is
    // over.
    EXPECT_FALSE(forms::isLoaded(QStringLiteral("frmSelEmpresaPesquisar")));
}

TEST_F(PickerTest, CancelOrAnEmptyListGiveSevenEmptyTexts)
{
    addServer(QStringLiteral("WDSRV1"), {{QStringLiteral("0001"), QStringLiteral("Empresa A")}});
    gravaListaServidores({EntradaServidor{1, QStringLiteral("WDSRV1"), QStringLiteral("sa"),
                                          encipher(password(QStringLiteral("WDSRV1"))), QStringLiteral("SQL")}});
    EXPECT_TRUE(allEmpty(carrega([](FrmSelEmpresaPesquisar &f) {
        // With one row present, the empty texts can only be due to cancelling, not to an empty
        // list.
        ASSERT_EQ(f.lvwEmpresas().itemCount(), 1);
        click(f, "cmdCancelar");
    })));

    gravaListaServidores({});
    EXPECT_TRUE(allEmpty(carrega([](FrmSelEmpresaPesquisar &f) {
        EXPECT_EQ(f.lvwEmpresas().itemCount(), 0);
        click(f, "cmdOK"); // nothing to choose: the dialog stays
        EXPECT_TRUE(f.isVisible());
        click(f, "cmdCancelar");
    })));
}

} // namespace picker_test
} // namespace wd::session
