/*
 * Checks when a scheduled backup counts as due and what the automatic opening of the backup window
 * does with that answer. The first tests call diaDaAgenda and segurancaDevida directly, with the
 * date or moment passed in. The later ones go through frmSegurancas_Abrir, where two of them fix
 * the clock with setRelogioAgenda. The tests share the Log_DB_Agenda table, the company
 * connection, the form registry and the recorded prompts, so rows, clock and expected prompts must
 * be in place before the window is asked for.
 */
#include "backup/schedule/agenda_segurancas.h"
#include "backup/window/frm_segurancas.h"

#include "platform/db/sql_quote.h"
#include "platform/forms/form_registry.h"
#include "support/company_session.h"
#include "support/screenshot.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using wd::backup::frmSegurancas;

class SegurancasAgenda : public wd::test::CompanySessionTest {
protected:
    // The deferred deletes are delivered by hand, because no event loop runs between tests, and
    // before the base class ends the session, so that no window outlives it.
    void TearDown() override
    {
        wd::backup::setRelogioAgenda({});
        wd::forms::FormRegistry::instance().clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CompanySessionTest::TearDown();
    }
    // The four values go in through one arg call, which replaces all the places in a single pass,
    // so a value holding a percent sign and a digit is not filled in again.
    static void schedule(const QString &user, const QString &days, const QString &option, const QString &hour)
    {
        exec(QStringLiteral("insert into Log_DB_Agenda (Utilizador,Dias,Opcao,Hora) values (%1,%2,%3,%4)")
                 .arg(wd::db::sqlQuote(user), wd::db::sqlQuote(days), wd::db::sqlQuote(option),
                      wd::db::sqlQuote(hour)));
    }
    // Text without an offset is read as local time.
    static QDateTime at(const char *text) { return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate); }
};

TEST(SegurancasDias, DayNamesOfTheSchedule)
{
    // The semicolon belongs to the name, and Saturday carries its accent.
    const char *names[] = {"Seg;", "Ter;", "Qua;", "Qui;", "Sex;", "Sáb;", "Dom;"};
    for (int i = 0; i < 7; ++i) // 2026-12-14 is a Monday
        EXPECT_EQ(wd::backup::diaDaAgenda(QDate(2026, 12, 14).addDays(i)), QString::fromUtf8(names[i]));
}

// One schedule row per case, checked for user "01" at a moment.
TEST_F(SegurancasAgenda, WhenAScheduleIsDue)
{
    struct Case {
        const char *user, *days, *option, *hour;
        const char *asked;   // option of the call
        const char *moment;  // 2026-12-19 is a Saturday, 2026-12-16 a Wednesday
        bool due;
    };
    // An empty day list means every day. The hour is included, so 09:00 is not due at 08:59:59 but
    // is at 09:00:00, and it stays due until the day ends, as the 23:59 row shows. "Sab;" without
    // its accent does not match Saturday.
    const Case cases[] = {
        {"01", "", "Entrada", "00:00", "Entrada", "2026-12-16T00:00:00", true},
        {"01", "", "Entrada", "00:00", "Saida", "2026-12-16T10:00:00", false},
        {"01", "", "Saida", "00:00", "Saida", "2026-12-16T10:00:00", true},
        {"01", "", "Saida", "00:00", "Entrada", "2026-12-16T10:00:00", false},
        {"01", "", "Entrada", "09:00", "Entrada", "2026-12-16T08:59:59", false},
        {"01", "", "Entrada", "09:00", "Entrada", "2026-12-16T09:00:00", true},
        {"01", "Seg;Sáb;", "Entrada", "09:00", "Entrada", "2026-12-19T09:30:00", true},
        {"01", "Seg;Sab;", "Entrada", "09:00", "Entrada", "2026-12-19T09:30:00", false},
        {"01", "Seg;Ter;Qui;", "Entrada", "09:00", "Entrada", "2026-12-16T23:59:00", false},
        {"01", "Qua;", "Entrada", "09:00", "Entrada", "2026-12-16T23:59:00", true},
        {"02", "", "Entrada", "00:00", "Entrada", "2026-12-16T12:00:00", false},
        {"01", "", "Entrada", "12:00", "Entrada", "2026-12-16T11:00:00", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.days) + " " + c.option + " " + c.hour + " at " + c.moment + " for " + c.asked);
        // One row at a time, or an earlier case could answer for this one.
        exec(QStringLiteral("delete from Log_DB_Agenda"));
        schedule(QString::fromUtf8(c.user), QString::fromUtf8(c.days), QString::fromUtf8(c.option),
                 QString::fromUtf8(c.hour));
        EXPECT_EQ(wd::backup::segurancaDevida(wd::gConnEmpresa(), QStringLiteral("01"), QString::fromUtf8(c.asked),
                                              at(c.moment)),
                  c.due);
    }
    // Values never change the query.
    EXPECT_FALSE(wd::backup::segurancaDevida(wd::gConnEmpresa(), QStringLiteral("01' or '1'='1"),
                                             QStringLiteral("Entrada"), at("2026-12-16T12:00:00")));
    // A schedule that cannot be read is taken as due.
    exec(QStringLiteral("drop table Log_DB_Agenda"));
    // With the table gone the query fails, and the answer is true: better one window too many than
    // a backup missed.
    EXPECT_TRUE(wd::backup::segurancaDevida(wd::gConnEmpresa(), QStringLiteral("01"), QStringLiteral("Entrada"),
                                            at("2026-12-16T12:00:00")));
}

TEST_F(SegurancasAgenda, NothingDueShowsNothing)
{
    // The row would be due at any hour, but for Saida, and the call asks for Entrada.
    schedule(QStringLiteral("01"), QString(), QStringLiteral("Saida"), QStringLiteral("00:00"));
    wd::backup::setRelogioAgenda([] { return at("2026-12-16T10:00:00"); });
    wd::backup::frmSegurancas_Abrir(QStringLiteral("AUTO"), QStringLiteral("Entrada"));
    EXPECT_TRUE(prompts().records().isEmpty());
    EXPECT_FALSE(wd::forms::FormRegistry::instance().isLoaded(QString::fromLatin1(frmSegurancas::FormName)));
}

TEST_F(SegurancasAgenda, ADueBackupShowsTheWindowFixedOnBackup)
{
    schedule(QStringLiteral("01"), QStringLiteral("Qua;"), QStringLiteral("Saida"), QStringLiteral("09:00"));
    wd::backup::setRelogioAgenda([] { return at("2026-12-16T10:00:00"); });
    // The checks sit inside the handler, so without this flag the test would pass even if the
    // window never came.
    bool shown = false;
    // Registered before the call, since the handler works on the window while frmSegurancas_Abrir
    // is still running.
    prompts().expectWindow(QString::fromLatin1(frmSegurancas::FormName), [&shown](QWidget &w) {
        auto &janela = static_cast<frmSegurancas &>(w);
        shown = true;
        auto *backup = janela.control<QRadioButton>(QStringLiteral("optSeguranca"));
        EXPECT_TRUE(backup->isChecked());
        EXPECT_FALSE(backup->isEnabled());
        EXPECT_FALSE(janela.control<QRadioButton>(QStringLiteral("optReposicao"))->isVisible());
        EXPECT_FALSE(janela.control<QPushButton>(QStringLiteral("cmdAgenda"))->isVisible());
        wd::test::saveScreenshot(janela, QStringLiteral("backup_due"));
        EXPECT_TRUE(janela.control<QPushButton>(QStringLiteral("cmdSeguranca"))->isEnabled());
        // Last step, as the window is not to be used after it is closed.
        QTest::mouseClick(janela.control<QPushButton>(QStringLiteral("cmdFechar")), Qt::LeftButton);
    });
    wd::backup::frmSegurancas_Abrir(QStringLiteral("AUTO"), QStringLiteral("Saida"));
    EXPECT_TRUE(shown);
}

TEST_F(SegurancasAgenda, AClosedCompanyConnectionIsReopenedFirst)
{
    // No days and hour 00:00 make the row due at any moment, so this test needs no fixed clock.
    schedule(QStringLiteral("01"), QString(), QStringLiteral("Entrada"), QStringLiteral("00:00"));
    wd::gConnEmpresa().Close();
    prompts().expectWindowButton(QString::fromLatin1(frmSegurancas::FormName), QStringLiteral("Fechar"));
    wd::backup::frmSegurancas_Abrir(QStringLiteral("AUTO"), QStringLiteral("Entrada"));
    EXPECT_EQ(wd::gConnEmpresa().State(), wd::ado::adStateOpen);
    EXPECT_EQ(wd::gConnEmpresa().CommandTimeout(), 120);

    // When it cannot be reopened the window is not shown, and the connection
    // routine says why: the schedule is not passed over in silence.
    wd::gConnEmpresa().Close();
    // An authentication type that makes the reopening fail.
    wd::gTipoAutenticacao() = QStringLiteral("?");
    prompts().expectMessage(QStringLiteral("Processo/Validação não Executado"), wd::forms::vbOK);
    wd::backup::frmSegurancas_Abrir(QStringLiteral("AUTO"), QStringLiteral("Entrada"));
    // One record for the window closed above and one for this message.
    ASSERT_EQ(prompts().records().size(), 2);
    EXPECT_FALSE(wd::forms::FormRegistry::instance().isLoaded(QString::fromLatin1(frmSegurancas::FormName)));
}

} // namespace
