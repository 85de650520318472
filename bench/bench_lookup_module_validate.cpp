// A module lookup (the hotel's guests) checking typed short codes over
// 100,000 guests, found and refused, against the same check text opened on a
// forward-only Recordset on the same connection and its two fields written
// to the same box and label.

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

constexpr int guestCount = 100000;
constexpr int codesPerRun = 400;

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    auto engine = wd::bench::openProgramCompany(dir.path());
    {
        auto session = wd::bench::openCompany(*engine);
        session->beginTransaction();
        for (int i = 1; i <= guestCount; ++i) {
            std::vector<wd::db::BoundParameter> params(2);
            params[0].value = QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0'));
            params[1].value = QStringLiteral("Hóspede número %1").arg(i);
            session->execute(QStringLiteral("insert into HotelTabHospedes (Codigo,Descricao) values (?,?)"), params);
        }
        session->commitTransaction();
    }

    // The refusal box is answered at once.
    wd::bench::AnswerAtOnce answerer;
    wd::forms::PromptService::instance().setAnswerer(&answerer);

    // Short codes as typed; some beyond the last guest.
    QStringList codes;
    for (int k = 0; k < codesPerRun; ++k)
        codes << QString::number(1 + (k * 7919LL) % (guestCount + 5000));
    QLineEdit txt;
    QLabel lbl;
    int found = 0;
    auto ours = [&] {
        found = 0;
        for (const QString &code : codes) {
            txt.setText(code);
            QString sql;
            wd::lookups::gPesquisaTabelas().Hotel_Hospedes(&txt, &lbl, false, sql);
            found += !txt.text().isEmpty();
        }
    };
    int foundReference = 0;
    auto reference = [&] {
        foundReference = 0;
        for (const QString &code : codes) {
            txt.setText(code);
            txt.setText(wd::gEDiv().Zerar(txt.text().trimmed(), 10));
            wd::ado::Recordset rs;
            rs.Open(QStringLiteral("Select Codigo,Descricao from HotelTabHospedes Where NumRegisto>0  And Codigo=")
                        + wd::db::sqlQuote(txt.text()),
                    wd::gConnEmpresa(), wd::ado::adOpenForwardOnly, wd::ado::adLockReadOnly);
            if (!(rs.Eof() && rs.Bof())) {
                txt.setText(rs(QStringLiteral("Codigo")).Value().toStringOrEmpty());
                lbl.setText(rs(QStringLiteral("Descricao")).Value().toStringOrEmpty());
                ++foundReference;
            } else {
                txt.clear();
                lbl.clear();
            }
            rs.Close();
        }
    };
    ours();
    reference();
    if (found != foundReference || found == 0 || found == codesPerRun) {
        std::fprintf(stderr, "lookup: %d found, the plain query %d\n", found, foundReference);
        return 1;
    }
    wd::bench::compare("lookup.module_validate", 15, ours, reference,
                       "guests=100000 codes=" + std::to_string(codesPerRun) + " found=" + std::to_string(found));
    wd::forms::PromptService::instance().setAnswerer(nullptr);
    wd::bench::closeProgramCompany();
    return 0;
}
