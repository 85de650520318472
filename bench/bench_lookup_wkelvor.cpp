// The maintenance program's technicians looked up as a form does it: each
// typed code checked on a connection of the call's own, opened and closed
// per call, against opening the same connection and running the same query
// on a Recordset, its two columns read, per code.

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
    int found = 0;
    auto ours = [&] {
        found = 0;
        for (const QString &code : codes) {
            txt.setText(code);
            bool mostra = false;
            QString sql;
            wd::lookups::gPesquisaTabelas().Tecnicos_WKelvor(&txt, &lbl, mostra, sql);
            found += !txt.text().isEmpty();
        }
    };
    int foundReference = 0;
    auto reference = [&] {
        foundReference = 0;
        for (const QString &code : codes) {
            txt.setText(code);
            const QString typed = wd::gEDiv().Zerar(txt.text().trimmed(), 6);
            wd::ado::Connection conn;
            conn.Open(sibling);
            wd::ado::Recordset rs;
            rs.Open(QStringLiteral("Select Codigo,Descricao from TabTecnico Where NumRegisto>0  And Codigo=")
                        + wd::db::sqlQuote(typed),
                    conn, wd::ado::adOpenForwardOnly, wd::ado::adLockReadOnly);
            if (!(rs.Eof() && rs.Bof())) {
                txt.setText(rs(QStringLiteral("Codigo")).Value().toStringOrEmpty());
                lbl.setText(rs(QStringLiteral("Descricao")).Value().toStringOrEmpty());
                ++foundReference;
            }
            rs.Close();
            conn.Close();
        }
    };
    ours();
    reference();
    if (found != foundReference || found == 0 || found == codesPerRun) {
        std::fprintf(stderr, "lookup: %d found, the plain query %d\n", found, foundReference);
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
