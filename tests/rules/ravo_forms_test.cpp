/*
 * Exercises the shared wd::Ravo object in three areas: row counting on a company database, the
 * lookup of loaded forms, and a progress bar reached through a callback. The counting fixture
 * seeds its tables first, while the form and bar tests use no database session. The object
 * returned by gRavo() outlives a test, so a registered form or bar callback is taken back before
 * the test that set it ends.
 */
#include "rules/ravo/ravo.h"

#include "support/company_session.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/progress_bar.h"


#include <gtest/gtest.h>

namespace {

class RavoCount : public wd::test::CompanySessionTest {
protected:
    void SetUp() override
    {
        CompanySessionTest::SetUp();
        exec(QStringLiteral("insert into TabPais (Codigo, Descricao) values ('PT', 'Portugal')"));
        // The description repeats 'Portugal' on purpose: the plain count of Descricao gives 2 and
        // the distinct one 1.
        exec(QStringLiteral("insert into TabPais (Codigo, Descricao) values ('ES', 'Portugal')"));
        exec(QStringLiteral("insert into TabPais (Codigo, Descricao) values ('NU', NULL)"));
        exec(QStringLiteral("insert into LinRec (TipoRec, NumRec, AnoRec, Valor) values ('RC', '1', '2024', 10)"));
        exec(QStringLiteral("insert into LinRec (TipoRec, NumRec, AnoRec, Valor) values ('RF', '1', '2024', 5)"));
    }
};

TEST_F(RavoCount, CountsByColumnKeyAndCondition)
{
    struct Case {
        const char *table;
        const char *column;
        const char *where;
        bool distinct;
        long expected;
        const char *columnAfter;
    };
    // The column goes in and comes back: a blank one is replaced by the table's key column, a
    // given one is kept even when the table lacks it. Table names match in either case, and an
    // unknown table or column counts 0 instead of failing.
    const Case cases[] = {
        {"TabPais", "Codigo", "", false, 3, "Codigo"},
        {"TabPais", "Descricao", "", false, 2, "Descricao"}, // Null is not counted
        {"TabPais", "Descricao", "", true, 1, "Descricao"},
        {"TabPais", "*", " and Codigo<>'NU'", false, 2, "*"},
        {"tabpais", "", "", false, 3, "NumRegisto"},
        {"TabPais", "*", "", true, 0, "*"},       // no distinct of every column
        {"PCampos", "", " and ID>0", false, 0, "ID"},
        {"PDocumentos", "  ", "", false, 0, "Record"},
        {"LinRec", "", "", false, 2, "NumRegsito"}, // the receipt lines' own spelling
        {"linrec", "", " and TipoRec='RC'", false, 1, "NumRegsito"},
        {"NaoExiste", "Codigo", "", false, 0, "Codigo"},
        {"TabPais", "NaoExiste", "", false, 0, "NaoExiste"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + c.column + " " + c.where);
        QString column = QString::fromLatin1(c.column);
        EXPECT_EQ(wd::gRavo().ContaRegistos_lng(QString::fromLatin1(c.table), column, QString::fromLatin1(c.where),
                                                nullptr, QString(), c.distinct),
                  c.expected);
        EXPECT_EQ(column, QString::fromLatin1(c.columnAfter));
    }
    // A connection given is used instead of the company's.
    wd::ado::Connection closed;
    QString column = QStringLiteral("Codigo");
    // The connection was not opened, so the result is 0 although the company's table holds three
    // rows. A fallback to the company connection would give 3.
    EXPECT_EQ(wd::gRavo().ContaRegistos_lng(QStringLiteral("TabPais"), column, QString(), &closed), 0);
}

TEST(RavoForms, IsLoadedComparesTrimmedUpperCase)
{
    auto &registry = wd::forms::FormRegistry::instance();
    registry.adopt(std::make_unique<wd::forms::Form>(QStringLiteral("WMenu")));
    // The name is passed by reference and comes back trimmed and in upper case, whether or not the
    // form is found.
    QString name = QStringLiteral("  wmenu ");
    EXPECT_TRUE(wd::gRavo().IsLoaded(name));
    EXPECT_EQ(name, QStringLiteral("WMENU"));
    name = QStringLiteral("frmLogin");
    EXPECT_FALSE(wd::gRavo().IsLoaded(name));
    EXPECT_EQ(name, QStringLiteral("FRMLOGIN"));
    // The registry is a single shared instance, so the adopted form would still count as loaded in
    // later tests.
    registry.clear();
}

TEST(RavoForms, MenuProgressBarShowsStepsAndHides)
{
    wd::forms::ProgressBar bar;
    bar.setVisible(false);
    wd::Ravo &ravo = wd::gRavo();
    ravo.setMenuProgressBar([&bar] { return &bar; });
    ravo.prgMenu(true, 0);
    EXPECT_TRUE(bar.isHidden());
    ravo.prgMenu_Value(); // hidden: no step
    EXPECT_TRUE(bar.isHidden());

    ravo.prgMenu(true, 250);
    EXPECT_FALSE(bar.isHidden());
    EXPECT_EQ(bar.value(), 0);
    EXPECT_EQ(bar.max(), 250);
    for (int i = 0; i < 260; ++i)
        ravo.prgMenu_Value();
    EXPECT_EQ(bar.value(), 250); // full, not beyond

    ravo.prgMenu(false, 250);
    EXPECT_TRUE(bar.isHidden());
    // The callback refers to the local bar, so it must be dropped before the bar goes out of
    // scope.
    ravo.setMenuProgressBar({});
    ravo.prgMenu(true, 5); // no main window: nothing to do
}

TEST(RavoForms, BarRepaintsOnlyAtWholeTenths)
{
    struct Case {
        long max;
        QList<long> repaints;
    };
    // A step repaints when it is an exact tenth of the maximum: 250 / 10 = 25 gives 25, 50 and so
    // on. Neither 3 nor 333 divides by ten, so no step qualifies. The last step, v equal to max,
    // is not a repaint.
    const Case cases[] = {
        {250, {25, 50, 75, 100, 125, 150, 175, 200, 225}},
        {10, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {3, {}},
        {333, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.max);
        QList<long> got;
        for (long v = 1; v <= c.max; ++v)
            if (wd::Ravo::prgMenu_RepaintsAt(v, c.max))
                got << v;
        EXPECT_EQ(got, c.repaints);
    }
    // Long bars: neighbouring steps round to the same tenth.
    EXPECT_TRUE(wd::Ravo::prgMenu_RepaintsAt(2000, 20000));
    EXPECT_TRUE(wd::Ravo::prgMenu_RepaintsAt(2001, 20000));
    EXPECT_FALSE(wd::Ravo::prgMenu_RepaintsAt(2002, 20000));
}

} // namespace
