// The user waits for typed technician codes to be checked in the maintenance program's database.
// The plainest fast way: that database's file opened once per run on SQLite, one statement prepared and bound.

#include "bench_company.h"
#include "bench_prompts.h"
#include "bench_util.h"

#include "core/ediv/ediv.h"
#include "core/session/session_state.h"
#include "lookups/pesquisa_tabelas.h"
#include "platform/db/ado/connection.h"
#include "platform/db/ado/engines.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/prompt_service.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int technicianCount = 2000;
constexpr int codesPerRun = 200;

QString technicianCode(int i) { return QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')); }

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    auto engine = wd::bench::createCompany(dir.path());
    engine->createDatabase(wd::bench::benchServer, QStringLiteral("Kelvo0001"));
    wd::ado::Engines::registerEngine(wd::bench::benchServer, engine);
    const QString sibling =
        QStringLiteral("Provider=SQLOLEDB;Data Source=BENCH;Initial Catalog=Kelvo0001;User ID=sa;Password=x");
    wd::gConnEmpresa().Open(
        QStringLiteral("Provider=SQLOLEDB;Data Source=BENCH;Initial Catalog=Pravenor0001;User ID=sa;Password=x"));
    wd::gUtilizador() = QStringLiteral("01");
    wd::gConnEmpresa().Execute(QStringLiteral("insert into WKelvor (Servidor,Empresa,Utilizador,Password) values "
                                              "('BENCH','0001','sa',")
                                   + wd::db::sqlQuote(wd::gEDiv().Encrypt(QStringLiteral("x"))) + QLatin1Char(')'),
                               nullptr, wd::ado::adExecuteNoRecords);
    {
        wd::ado::Connection c;
        c.Open(sibling);
        c.Execute(QStringLiteral("create table TabTecnico (NumRegisto int identity(1,1), Codigo varchar(6), "
                                 "Descricao varchar(50))"),
                  nullptr, wd::ado::adExecuteNoRecords);
        c.Execute(QStringLiteral("create index IDX_TabTecnico_Codigo on TabTecnico (Codigo)"), nullptr,
                  wd::ado::adExecuteNoRecords);
        c.BeginTrans();
        for (int i = 0; i < technicianCount; ++i)
            c.Execute(QStringLiteral("insert into TabTecnico (Codigo,Descricao) values ('%1','Técnico %2')")
                          .arg(technicianCode(i))
                          .arg(i),
                      nullptr, wd::ado::adExecuteNoRecords);
        c.CommitTrans();
        c.Close();
    }

    wd::bench::AnswerAtOnce answerer;
    wd::forms::PromptService::instance().setAnswerer(&answerer);

    QStringList codes;
    for (int k = 0; k < codesPerRun; ++k)
        codes << QString::number((k * 7919) % (technicianCount + 200)); // typed unpadded; some unknown
    QLineEdit txt;
    QLabel lbl;
    // What each code left in the box and its label, kept on the checked runs.
    bool keep = true;
    QStringList shown, shownReference;
    int found = 0;
    auto ours = [&] {
        found = 0;
        for (const QString &code : codes) {
            txt.setText(code);
            bool mostra = false;
            QString sql;
            wd::lookups::gPesquisaTabelas().Tecnicos_WKelvor(&txt, &lbl, mostra, sql);
            found += !txt.text().isEmpty();
            if (keep)
                shown << txt.text() + u'|' + lbl.text();
        }
    };
    int foundReference = 0;
    auto reference = [&] {
        foundReference = 0;
        // Where the maintenance program's data is: its company, read once.
        wd::db::tsql::FunctionContext context;
        sqlite3 *company = wd::bench::openCompanyFile(dir.path(), context);
        sqlite3_stmt *where = nullptr;
        sqlite3_prepare_v2(company, "SELECT Empresa FROM WKelvor", -1, &where, nullptr);
        const QString empresa = sqlite3_step(where) == SQLITE_ROW
                                    ? QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(where, 0)))
                                    : QString();
        sqlite3_finalize(where);
        sqlite3_close(company);
        sqlite3 *other = wd::bench::openDirect(dir.path() + QStringLiteral("/Kelvo") + empresa.trimmed()
                                                   + QStringLiteral(".sqlite"),
                                               context);
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(other, "SELECT Codigo, Descricao FROM TabTecnico WHERE NumRegisto > 0 AND Codigo = ?1",
                               -1, &st, nullptr)
            != SQLITE_OK)
            std::abort();
        for (const QString &code : codes) {
            txt.setText(code);
            const QByteArray typed = txt.text().trimmed().rightJustified(6, u'0').toUtf8();
            sqlite3_reset(st);
            sqlite3_bind_text(st, 1, typed.constData(), int(typed.size()), SQLITE_STATIC);
            if (sqlite3_step(st) == SQLITE_ROW) {
                txt.setText(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))));
                lbl.setText(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1))));
                ++foundReference;
            } else {
                txt.clear();
                lbl.clear();
            }
            if (keep)
                shownReference << txt.text() + u'|' + lbl.text();
        }
        sqlite3_finalize(st);
        sqlite3_close(other);
    };
    ours();
    reference();
    keep = false;
    if (found != foundReference || found == 0 || found == codesPerRun || shown != shownReference) {
        std::fprintf(stderr, "lookup: %d found, the plain query %d; first shown %s / %s\n", found, foundReference,
                     qPrintable(shown.value(0)), qPrintable(shownReference.value(0)));
        return 1;
    }
    wd::bench::compare("lookup.sibling_validate", 15, ours, reference,
                       "technicians=" + std::to_string(technicianCount) + " codes=" + std::to_string(codesPerRun)
                           + " found=" + std::to_string(found) + " connection_per_call");
    wd::forms::PromptService::instance().setAnswerer(nullptr);
    wd::gConnEmpresa().Close();
    wd::ado::Engines::unregisterEngine(wd::bench::benchServer);
    return 0;
}
