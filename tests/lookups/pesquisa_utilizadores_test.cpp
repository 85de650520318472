#include "lookups/pesquisa_tabelas.h"

#include "platform/forms/constants.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/list_view.h"
#include "support/company_session.h"
#include "support/screenshot.h"
#include "ui/search/search_grid_services.h"
#include "ui/search/wpesquisa_nova.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using wd::ui::WPesquisaNOVA;

class PesquisaUtilizadores : public wd::test::CompanySessionTest {
protected:
    void SetUp() override
    {
        CompanySessionTest::SetUp();
        wd::ui::searchGridServices() = {};
        wd::ui::searchGridServices().loadIgnoreAccents = [] { return false; };
        wd::ui::searchGridServices().saveIgnoreAccents = [](bool) {};
        exec(QStringLiteral("delete from Utilizador"));
        exec(QStringLiteral("insert into Utilizador (Codigo,Login) values ('01','SUPERVISOR'),('02','MARIA'),"
                            "('03','ANA'),('10','BRUNO')"));
    }
    void TearDown() override
    {
        wd::forms::FormRegistry::instance().clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        wd::ui::searchGridServices() = {};
        CompanySessionTest::TearDown();
    }

    // The grid as the person finds it, and what the person does in it.
    struct Seen {
        QStringList codes;
        QString key;
        QString field;
    };
    void expectGrid(Seen &seen, std::function<void(WPesquisaNOVA &)> person)
    {
        prompts().expectWindow(QString::fromLatin1(WPesquisaNOVA::FormName), [&seen, person](QWidget &w) {
            auto &grid = static_cast<WPesquisaNOVA &>(w);
            QApplication::setActiveWindow(&grid);
            QCoreApplication::processEvents();
            for (int i = 1; i <= grid.lista()->itemCount(); ++i)
                seen.codes << grid.lista()->text(i);
            seen.key = grid.control<QLineEdit>(QStringLiteral("txtChave"))->text();
            seen.field = grid.control<QComboBox>(QStringLiteral("cboCampos"))->currentText();
            person(grid);
        });
    }
    static void chooseRow(WPesquisaNOVA &grid, int item)
    {
        auto *list = grid.lista();
        const QRect r = list->visualRect(list->model()->index(item - 1, 1));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
        QCoreApplication::processEvents();
    }
};

// The login window's call: no code box, the user-name box as the label.
TEST_F(PesquisaUtilizadores, TheUserNameBoxSeedsTheSearchAndReceivesTheLogin)
{
    struct Case {
        const char *typed;
        QStringList codes;   // the rows shown, in order
        const char *key;
        const char *field;
        int choose;
        const char *login;   // the box afterwards
    };
    const Case cases[] = {
        {"", {"01", "02", "03", "10"}, "", "Código", 2, "MARIA"},
        {"\\an", {"03"}, "an", "Login", 1, "ANA"},
        {"\\", {"03", "10", "02", "01"}, "", "Login", 2, "BRUNO"},
        {"/1", {"10"}, "1", "Código", 1, "BRUNO"},
        {"/0", {"01", "02", "03"}, "0", "Código", 3, "ANA"},
        {"maria", {"01", "02", "03", "10"}, "", "Código", 1, "SUPERVISOR"},
        {"\\an", {"03"}, "an", "Login", 0, ""},   // closed: emptied
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        QLineEdit nome;
        nome.setText(QString::fromUtf8(c.typed));
        Seen seen;
        expectGrid(seen, [&c](WPesquisaNOVA &grid) {
            if (c.choose)
                chooseRow(grid, c.choose);
            else
                QTest::mouseClick(grid.control<QPushButton>(QStringLiteral("cmdFechar")), Qt::LeftButton);
        });
        bool mostra = false; // no box: a browse all the same
        wd::lookups::gPesquisaTabelas().Utilizadores(nullptr, &nome, mostra);
        EXPECT_TRUE(mostra);
        EXPECT_EQ(seen.codes, c.codes);
        EXPECT_EQ(seen.key, QString::fromUtf8(c.key));
        EXPECT_EQ(seen.field, QString::fromUtf8(c.field));
        EXPECT_EQ(nome.text(), QString::fromUtf8(c.login));
    }
}

TEST_F(PesquisaUtilizadores, ACodeBoxIsPaddedAndChecked)
{
    QLineEdit codigo;
    QLabel nome;
    struct Case {
        const char *typed;
        const char *box;
        const char *label;
        const char *sql;
        bool message;
    };
    const Case cases[] = {
        {"2", "02", "MARIA", "  And Codigo='02'", false},
        {" 10 ", "10", "BRUNO", "  And Codigo='10'", false},
        {"99", "", "(sem utilizador)", "  And Codigo='99'", true},
        {"", "", "(sem utilizador)", "  And Codigo=''", false},
        {"0' or '1'='1", "", "(sem utilizador)", "  And Codigo='0'' or ''1''=''1'", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        codigo.setText(QString::fromUtf8(c.typed));
        nome.setText(QStringLiteral("antes"));
        bool mostra = false;
        QString sql = QStringLiteral(" ");
        if (c.message)
            prompts().expectMessage(QStringLiteral("Utilizador Inexistente"), wd::forms::vbOK);
        wd::lookups::gPesquisaTabelas().Utilizadores(&codigo, &nome, mostra, sql, QStringLiteral("(sem utilizador)"));
        EXPECT_EQ(codigo.text(), QString::fromUtf8(c.box));
        EXPECT_EQ(nome.text(), QString::fromUtf8(c.label));
        EXPECT_EQ(sql, QString::fromUtf8(c.sql));
        EXPECT_FALSE(mostra);
        EXPECT_TRUE(prompts().unanswered().isEmpty());
    }
}

TEST_F(PesquisaUtilizadores, TheCallersConnectionIsUsedAndNothingBecomesTheCompanys)
{
    QLineEdit codigo;
    QLabel nome;
    codigo.setText(QStringLiteral("3"));
    wd::lookups::LigacaoOpcional conn;
    bool mostra = false;
    wd::lookups::gPesquisaTabelas().Utilizadores(&codigo, &nome, mostra, QString(), QString(), conn);
    ASSERT_TRUE(conn.has_value());
    EXPECT_EQ(conn->State(), wd::ado::adStateOpen);
    EXPECT_EQ(nome.text(), QStringLiteral("ANA"));
    // A closed connection of the caller's: the check cannot run, nothing is shown.
    wd::lookups::LigacaoOpcional fechada = wd::ado::Connection();
    codigo.setText(QStringLiteral("2"));
    nome.setText(QStringLiteral("antes"));
    wd::lookups::gPesquisaTabelas().Utilizadores(&codigo, &nome, mostra, QString(), QString(), fechada);
    EXPECT_EQ(codigo.text(), QStringLiteral("02"));
    EXPECT_EQ(nome.text(), QStringLiteral("antes"));
}

TEST_F(PesquisaUtilizadores, APrefixInTheLabelBrowsesByCode)
{
    QLineEdit codigo;
    QLineEdit nome;
    codigo.setText(QStringLiteral("02"));
    nome.setText(QStringLiteral("\\ma"));
    Seen seen;
    expectGrid(seen, [](WPesquisaNOVA &grid) { chooseRow(grid, 4); });
    bool mostra = false;
    wd::lookups::gPesquisaTabelas().Utilizadores(&codigo, &nome, mostra);
    EXPECT_TRUE(mostra);
    EXPECT_EQ(seen.key, QString());
    EXPECT_EQ(seen.field, QStringLiteral("Código"));
    EXPECT_EQ(codigo.text(), QStringLiteral("10"));
    EXPECT_EQ(nome.text(), QStringLiteral("BRUNO"));
}

// Before a login is verified nobody may list the users: no grid, no query,
// nothing written.
TEST_F(PesquisaUtilizadores, BeforeAVerifiedLoginNothingIsListedOrRead)
{
    wd::gUtilizador().clear();
    wd::sessionState().loginVerificado = false;
    QLineEdit codigo;
    QLineEdit nome;
    for (bool mostrar : {true, false}) {
        codigo.setText(QStringLiteral("2"));
        nome.setText(QStringLiteral("\\a"));
        bool mostra = mostrar;
        wd::lookups::gPesquisaTabelas().Utilizadores(nullptr, &nome, mostra);
        wd::lookups::gPesquisaTabelas().Utilizadores(&codigo, &nome, mostra);
        EXPECT_EQ(codigo.text(), QStringLiteral("2"));
        EXPECT_EQ(nome.text(), QStringLiteral("\\a"));
    }
    EXPECT_TRUE(prompts().records().isEmpty());
    // Once verified it lists.
    wd::sessionState().loginVerificado = true;
    Seen seen;
    expectGrid(seen, [](WPesquisaNOVA &grid) { chooseRow(grid, 1); });
    wd::lookups::gPesquisaTabelas().Utilizadores(nullptr, &nome);
    EXPECT_EQ(nome.text(), QStringLiteral("ANA"));
}

TEST_F(PesquisaUtilizadores, AFailingQueryIsIgnored)
{
    exec(QStringLiteral("drop table Utilizador"));
    QLineEdit codigo;
    QLineEdit nome;
    codigo.setText(QStringLiteral("2"));
    nome.setText(QStringLiteral("antes"));
    bool mostra = false;
    wd::lookups::gPesquisaTabelas().Utilizadores(&codigo, &nome, mostra);
    EXPECT_EQ(codigo.text(), QStringLiteral("02"));
    EXPECT_EQ(nome.text(), QStringLiteral("antes"));
}

TEST_F(PesquisaUtilizadores, NoServerOrAnUnreachableOneGivesNothing)
{
    EXPECT_EQ(wd::lookups::gPesquisaTabelas().Utilizadores_SQL(QString()), QString());
    EXPECT_TRUE(prompts().records().isEmpty()) << "no window, no message";
    // The connection routine reports it, titled with the server and "Master".
    QString titulo;
    prompts().expectMessage(QStringLiteral(" "), [&titulo](const wd::forms::Prompt &p) {
        titulo = p.title;
        return wd::forms::vbOK;
    });
    EXPECT_EQ(wd::lookups::gPesquisaTabelas().Utilizadores_SQL(QStringLiteral("NINGUEM")), QString());
    EXPECT_EQ(titulo, QStringLiteral("Ligação à Base de Dados (NINGUEM/Master) -> Abrir Ligação"));
}

} // namespace
