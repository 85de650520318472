#include "lookups/pesquisa_tabelas.h"

#include "platform/forms/form_registry.h"
#include "platform/forms/list_view.h"
#include "support/company_session.h"
#include "ui/search/search_grid_services.h"
#include "ui/search/wpesquisa_nova.h"

#include <QApplication>
#include <QComboBox>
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
        {"maria", {"01", "02", "03", "10"}, "", "Código", 1, "SUPERVISOR"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        QLineEdit nome;
        nome.setText(QString::fromUtf8(c.typed));
        Seen seen;
        expectGrid(seen, [&c](WPesquisaNOVA &grid) { chooseRow(grid, c.choose); });
        EXPECT_TRUE(wd::lookups::gPesquisaTabelas().Utilizadores(nullptr, &nome, true));
        EXPECT_EQ(seen.codes, c.codes);
        EXPECT_EQ(seen.key, QString::fromUtf8(c.key));
        EXPECT_EQ(seen.field, QString::fromUtf8(c.field));
        EXPECT_EQ(nome.text(), QString::fromUtf8(c.login));
    }
}

TEST_F(PesquisaUtilizadores, ClosingTheGridLeavesTheBoxAsTyped)
{
    QLineEdit nome;
    nome.setText(QStringLiteral("\\an"));
    Seen seen;
    expectGrid(seen, [](WPesquisaNOVA &grid) {
        QTest::mouseClick(grid.control<QPushButton>(QStringLiteral("cmdFechar")), Qt::LeftButton);
    });
    EXPECT_FALSE(wd::lookups::gPesquisaTabelas().Utilizadores(nullptr, &nome, true));
    EXPECT_EQ(nome.text(), QStringLiteral("\\an"));
}

TEST_F(PesquisaUtilizadores, ACodeBoxIsReadWithoutTheGrid)
{
    QLineEdit codigo;
    QLineEdit nome;
    const std::pair<const char *, const char *> cases[] = {
        {"02", "MARIA"}, {" 10 ", "BRUNO"}, {"99", "(sem utilizador)"}, {"", "(sem utilizador)"},
        {"0' or '1'='1", "(sem utilizador)"},
    };
    for (const auto &[typed, shown] : cases) {
        codigo.setText(QString::fromUtf8(typed));
        wd::lookups::gPesquisaTabelas().Utilizadores(&codigo, &nome, false, QString(),
                                                     QStringLiteral("(sem utilizador)"));
        EXPECT_EQ(nome.text(), QString::fromUtf8(shown)) << typed;
    }
    // The caller's condition narrows the rows.
    codigo.setText(QStringLiteral("02"));
    wd::lookups::gPesquisaTabelas().Utilizadores(&codigo, &nome, false, QStringLiteral(" And Codigo<>'02'"),
                                                 QStringLiteral("-"));
    EXPECT_EQ(nome.text(), QStringLiteral("-"));
}

TEST_F(PesquisaUtilizadores, ACodeBoxReceivesTheChosenCode)
{
    QLineEdit codigo;
    QLineEdit nome;
    codigo.setText(QStringLiteral("1"));
    Seen seen;
    expectGrid(seen, [](WPesquisaNOVA &grid) { chooseRow(grid, 1); });
    EXPECT_TRUE(wd::lookups::gPesquisaTabelas().Utilizadores(&codigo, &nome, true));
    EXPECT_EQ(seen.codes, (QStringList{QStringLiteral("10")}));
    EXPECT_EQ(codigo.text(), QStringLiteral("10"));
    EXPECT_EQ(nome.text(), QStringLiteral("BRUNO"));
}

TEST_F(PesquisaUtilizadores, AFailingQueryIsIgnored)
{
    exec(QStringLiteral("drop table Utilizador"));
    QLineEdit codigo;
    QLineEdit nome;
    codigo.setText(QStringLiteral("02"));
    nome.setText(QStringLiteral("antes"));
    EXPECT_FALSE(wd::lookups::gPesquisaTabelas().Utilizadores(&codigo, &nome, false));
    EXPECT_EQ(nome.text(), QStringLiteral("antes"));
}

} // namespace
