// The production batch lookup (its fixed join on the products, the label the
// batch's finished product) checking typed batch numbers over 100,000
// batches and 100,000 products, found and refused, against the same padding
// and validation text opened on a forward-only Recordset and its two fields
// written to the same box and label.

#include "bench_company.h"
#include "bench_prompts.h"
#include "bench_util.h"

#include "core/ediv/ediv.h"
#include "core/schema/program_tables.h"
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

constexpr int rowCount = 100000;
constexpr int codesPerRun = 400;

QString batchCode(int i) { return QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0')); }
QString productCode(int i) { return QStringLiteral("PA%1").arg(i, 8, 10, QLatin1Char('0')); }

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
        for (int i = 0; i < rowCount; ++i) {
            std::vector<wd::db::BoundParameter> params(2);
            params[0].value = productCode(i);
            params[1].value = QStringLiteral("Produto acabado número %1").arg(i);
            session->execute(QStringLiteral("insert into Produtos (Codigo,Descricao) values (?,?)"), params);
            params[0].value = batchCode(i);
            params[1].value = productCode((i * 7) % rowCount);
            session->execute(QStringLiteral("insert into Lotes (Lote,Produto) values (?,?)"), params);
        }
        session->commitTransaction();
    }

    // The refusal box is answered at once.
    wd::bench::AnswerAtOnce answerer;
    wd::forms::PromptService::instance().setAnswerer(&answerer);

    QStringList codes;
    for (int k = 0; k < codesPerRun; ++k)
        codes << QString::number((k * 7919LL) % (rowCount + 5000)); // typed short; some beyond the last batch
    QLineEdit txt;
    QLabel lbl;
    int found = 0;
    auto ours = [&] {
        found = 0;
        for (const QString &code : codes) {
            txt.setText(code);
            QString sql;
            wd::lookups::gPesquisaTabelas().Lotes_Producao(&txt, &lbl, false, sql);
            found += !txt.text().isEmpty();
        }
    };
    int foundReference = 0;
    auto reference = [&] {
        foundReference = 0;
        for (const QString &code : codes) {
            txt.setText(code);
            txt.setText(wd::gEDiv().Zerar(txt.text().trimmed(), 10));
            const QString typed = txt.text();
            wd::ado::Recordset rs;
            rs.Open(QStringLiteral("Select Lotes.*,Produtos.Descricao from Lotes Inner Join Produtos on "
                                   "Produtos.Codigo=Lotes.Produto Where Lotes.NumRegisto>0  And Lotes.Lote=")
                        + wd::db::sqlQuote(typed),
                    wd::gConnEmpresa(), wd::ado::adOpenForwardOnly, wd::ado::adLockReadOnly);
            if (!(rs.Eof() && rs.Bof())) {
                txt.setText(rs(QStringLiteral("Lote")).Value().toStringOrEmpty());
                lbl.setText(rs(QStringLiteral("Produto")).Value().toStringOrEmpty());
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
    wd::bench::compare("lookup.module_validate_join", 15, ours, reference,
                       "batches=100000 products=100000 codes=" + std::to_string(codesPerRun)
                           + " found=" + std::to_string(found) + " fixed_join_on_products");
    wd::forms::PromptService::instance().setAnswerer(nullptr);
    wd::bench::closeProgramCompany();
    return 0;
}
