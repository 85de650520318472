// The user waits for typed customer codes to be checked (with their poles of kind 'Cliente'), over 100,000.
// The plainest fast way: one SQLite statement prepared once per run, the code bound, the row's two columns read.

#include "bench_company.h"
#include "bench_prompts.h"
#include "bench_util.h"

#include "core/schema/program_tables.h"
#include "core/session/session_state.h"
#include "lookups/pesquisa_tabelas.h"
#include "platform/db/ado/connection.h"
#include "platform/db/ado/engines.h"
#include "platform/forms/prompt_service.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int customerCount = 100000;
constexpr int poleCount = 150000;
constexpr int codesPerRun = 400;

QString customerCode(int i) { return QStringLiteral("%1").arg(i, 7, 10, QLatin1Char('0')); }

// Five characters from 0-9A-Z.
QString poleCode(int i)
{
    static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    QString s(5, QLatin1Char('0'));
    for (int k = 4; k >= 0; --k, i /= 36)
        s[k] = QLatin1Char(digits[i % 36]);
    return s;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    auto engine = wd::bench::openProgramCompany(dir.path());
    wd::gUtilizador() = QStringLiteral("01");
    wd::actualizaTabelasPrograma(wd::gConnEmpresa());
    {
        auto session = wd::bench::openCompany(*engine);
        session->beginTransaction();
        for (int i = 0; i < customerCount; ++i) {
            std::vector<wd::db::BoundParameter> params(2);
            params[0].value = customerCode(i);
            params[1].value = QStringLiteral("Cliente número %1, Lda").arg(i);
            session->execute(QStringLiteral("insert into Clientes (Codigo,Descricao) values (?,?)"), params);
        }
        // Two poles a customer over the first three quarters of them; one pole in
        // four is a head office.
        for (int j = 0; j < poleCount; ++j) {
            std::vector<wd::db::BoundParameter> params(3);
            params[0].value = poleCode(j);
            params[1].value = j % 4 == 0 ? QStringLiteral("Sede") : QStringLiteral("Cliente");
            params[2].value = customerCode((j / 3) * 3 / 2 + j % 3 / 2);
            session->execute(QStringLiteral("insert into TabPolos (Codigo,Tipo,Cliente) values (?,?,?)"), params);
        }
        // The poles are found by their customer.
        std::vector<wd::db::BoundParameter> none;
        session->execute(QStringLiteral("create index IDX_TabPolos_Cliente on TabPolos (Cliente)"), none);
        session->commitTransaction();
    }

    // The refusal box is answered at once.
    wd::bench::AnswerAtOnce answerer;
    wd::forms::PromptService::instance().setAnswerer(&answerer);

    const QString join = QStringLiteral(" inner join TabPolos on TabPolos.Cliente=Clientes.Codigo ");
    const QString distinct = QStringLiteral(" distinct ");
    const QString tipo = QStringLiteral(" and TabPolos.Tipo='Cliente' ");
    QStringList codes;
    for (int k = 0; k < codesPerRun; ++k)
        codes << customerCode(int((k * 7919LL) % (customerCount + 5000))); // some beyond the last customer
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
            QString sql = tipo;
            wd::lookups::gPesquisaTabelas().Clientes(&txt, &lbl, false, sql, QString(), 8, join, distinct);
            found += !txt.text().isEmpty();
            if (keep)
                shown << txt.text() + u'|' + lbl.text();
        }
    };
    wd::db::tsql::FunctionContext context;
    sqlite3 *direct = wd::bench::openCompanyFile(dir.path(), context);
    int foundReference = 0;
    auto reference = [&] {
        foundReference = 0;
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(direct,
                               "SELECT DISTINCT Clientes.Codigo, Clientes.Descricao FROM Clientes "
                               "JOIN TabPolos ON TabPolos.Cliente = Clientes.Codigo "
                               "WHERE Clientes.NumRegisto > 0 AND TabPolos.Tipo = 'Cliente' AND Clientes.Codigo = ?1",
                               -1, &st, nullptr)
            != SQLITE_OK)
            std::abort();
        for (const QString &code : codes) {
            // The code typed in the box, as for the lookup.
            txt.setText(code);
            const QByteArray typed = txt.text().trimmed().toUtf8();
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
    };
    ours();
    reference();
    keep = false;
    if (found != foundReference || found == 0 || found == codesPerRun || shown != shownReference) {
        std::fprintf(stderr, "lookup: %d found, the plain query %d; first shown %s / %s\n", found, foundReference,
                     qPrintable(shown.value(0)), qPrintable(shownReference.value(0)));
        return 1;
    }
    wd::bench::compare("lookup.validate_customer_100k", 15, ours, reference,
                       "customers=100000 poles=150000 codes=" + std::to_string(codesPerRun)
                           + " found=" + std::to_string(found) + " distinct join_on_poles");
    sqlite3_close(direct);
    wd::forms::PromptService::instance().setAnswerer(nullptr);
    wd::bench::closeProgramCompany();
    return 0;
}
