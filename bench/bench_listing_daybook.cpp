// The day-book of occurrences over 100,000 occurrences: its query (five
// joins, the order of registration) opened and every row laid out on the
// print device as "&Imprimir" lays it out for the screen (its own preview
// and progress window, landscape, the page header and footer at each break),
// the delivery not timed; against the same query opened through the same
// database API with the same rows and columns read from each row.

#include "bench_company.h"
#include "bench_prompts.h"
#include "bench_util.h"

#include "core/schema/program_tables.h"
#include "core/session/session_state.h"
#include "platform/db/ado/connection.h"
#include "platform/db/ado/engines.h"
#include "platform/db/ado/recordset.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/prompt_service.h"
#include "platform/print/preview_control.h"
#include "platform/print/preview_document.h"
#include "printing/device/c_printer.h"
#include "service/listings/frm_imp_diario_ocorrencias.h"
#include "ui/controls/edatas.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int occurrenceCount = 100000;
constexpr int customerCount = 500;
constexpr int poleCount = 800;
constexpr int kindCount = 20;
constexpr int interventionCount = 10;
constexpr int technicianCount = 30;

QString code(int i, int width) { return QStringLiteral("%1").arg(i, width, 10, QLatin1Char('0')); }

const char *const columns[] = {"DataRegisto",          "HoraRegisto",           "MClienteDescricao",
                               "MPoloDescricao",       "MOcorrenciaDescricao",  "MIntervencaoDescricao",
                               "MTecnicoDescricao",    "DataConclusao",         "HoraConclusao",
                               "Observacao"};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    auto engine = wd::bench::createCompany(dir.path());
    wd::ado::Engines::registerEngine(QStringLiteral("BENCH"), engine);
    wd::gConnEmpresa().Open(
        QStringLiteral("Provider=SQLOLEDB;Data Source=BENCH;Initial Catalog=Pravenor0001;User ID=sa;Password=x"));
    wd::gUtilizador() = QStringLiteral("01");
    wd::gNomeEmpresa() = QStringLiteral("Serviços Técnicos do Norte, Lda");
    wd::actualizaTabelasPrograma(wd::gConnEmpresa());
    {
        auto session = wd::bench::openCompany(*engine);
        session->beginTransaction();
        auto insere = [&](const QString &sql, const QStringList &valores) {
            std::vector<wd::db::BoundParameter> params(size_t(valores.size()));
            for (qsizetype i = 0; i < valores.size(); ++i)
                params[size_t(i)].value = valores.at(i);
            session->execute(sql, params);
        };
        for (int i = 0; i < customerCount; ++i)
            insere(QStringLiteral("insert into Clientes (Codigo,Descricao) values (?,?)"),
                   {code(i, 10), QStringLiteral("Cliente número %1, Comércio de Equipamentos Lda").arg(i)});
        for (int i = 0; i < poleCount; ++i)
            insere(QStringLiteral("insert into TabPolos (Codigo,Descricao,Tipo,Cliente) values (?,?,'Cliente',?)"),
                   {code(i, 5), QStringLiteral("Pólo de assistência %1").arg(i), code(i % customerCount, 10)});
        for (int i = 0; i < kindCount; ++i)
            insere(QStringLiteral("insert into TabOcorrencias (Codigo,Descricao) values (?,?)"),
                   {code(i, 5), QStringLiteral("Ocorrência do tipo %1").arg(i)});
        for (int i = 0; i < interventionCount; ++i)
            insere(QStringLiteral("insert into TabIntervencoes (Codigo,Descricao) values (?,?)"),
                   {code(i, 5), QStringLiteral("Intervenção %1").arg(i)});
        for (int i = 0; i < technicianCount; ++i)
            insere(QStringLiteral("insert into TabTecnicos (Codigo,Descricao,PoloDefault) values (?,?,?)"),
                   {code(i, 5), QStringLiteral("Técnico %1").arg(i), code(i, 5)});
        // Registered over a year in no order; one in three concluded, one in
        // five with observations; one in fifty names a customer that has no
        // row (not listed).
        for (int i = 0; i < occurrenceCount; ++i) {
            const int k = int((i * 7919LL) % occurrenceCount);
            const QString data = QStringLiteral("2024-%1-%2").arg(k % 12 + 1, 2, 10, QLatin1Char('0')).arg(k % 28 + 1, 2, 10, QLatin1Char('0'));
            const QString hora = QStringLiteral("%1:%2").arg(k / 7 % 24, 2, 10, QLatin1Char('0')).arg(k / 3 % 60, 2, 10, QLatin1Char('0'));
            const bool orfa = i % 50 == 49;
            insere(QStringLiteral("insert into MovOcorrencias (NumProcesso,DataRegisto,HoraRegisto,DataConclusao,"
                                  "HoraConclusao,Cliente,Polo,Ocorrencia,Intervencao,Tecnico,PoloIntervencao,"
                                  "Observacao,NumProcessoReclamado,Utilizador,DataSys) "
                                  "values (?,?,?,?,?,?,?,?,?,?,?,?,'','01','2024-03-05 10:20:00')"),
                   {code(i + 1, 10), data, hora, i % 3 == 0 ? data : QString(),
                    i % 3 == 0 ? QStringLiteral("18:00") : QString(),
                    code(orfa ? customerCount + 1 : i % poleCount % customerCount, 10), code(i % poleCount, 5),
                    code(i % kindCount, 5), code(i % interventionCount, 5), code(i % technicianCount, 5),
                    code(i % technicianCount, 5),
                    i % 5 == 0 ? QStringLiteral("Observação da ocorrência %1: o cliente pede nova visita").arg(i)
                               : QString()});
        }
        session->commitTransaction();
    }
    wd::bench::AnswerAtOnce answerer;
    wd::forms::PromptService::instance().setAnswerer(&answerer);

    auto &form = wd::forms::global<wd::service::FrmImpDiarioOcorrencias>();
    form.dataInicial()->setConteudo(QString());
    const QString sql = form.consulta();
    const int expected = occurrenceCount - occurrenceCount / 50;

    int pages = 0;
    auto ours = [&] {
        wd::ado::Recordset rs;
        rs.Open(sql, wd::gConnEmpresa(), wd::ado::adOpenForwardOnly, wd::ado::adLockReadOnly);
        wd::printing::cPrinter device;
        QString screen = QStringLiteral("S");
        if (device.init(nullptr, form.caption(), 1, screen, 1) < 0)
            std::abort();
        form.compoe(device, rs);
        pages = device.VSPrinter()->document().pageCount();
    };
    long rows = 0;
    auto reference = [&] {
        wd::ado::Recordset rs;
        rs.Open(sql, wd::gConnEmpresa(), wd::ado::adOpenForwardOnly, wd::ado::adLockReadOnly);
        std::vector<wd::ado::Field> fields;
        for (const char *c : columns)
            fields.push_back(rs(QString::fromLatin1(c)));
        rows = 0;
        qsizetype chars = 0;
        for (; !rs.Eof(); rs.MoveNext()) {
            for (const wd::ado::Field &f : fields)
                chars += f.Value().toStringOrEmpty().size();
            ++rows;
        }
        if (chars == 0)
            std::abort();
    };

    ours();
    reference();
    if (rows != expected || pages < expected / 50) {
        std::fprintf(stderr, "day-book: rows=%ld expected=%d pages=%d\n", rows, expected, pages);
        return 1;
    }
    wd::bench::compare("listing.daybook_100k", 3, ours, reference,
                       "occurrences=100000 listed=" + std::to_string(expected) + " pages=" + std::to_string(pages)
                           + " joins=5");
    wd::forms::FormRegistry::instance().clear();
    wd::forms::PromptService::instance().setAnswerer(nullptr);
    wd::gConnEmpresa().Close();
    wd::ado::Engines::unregisterEngine(QStringLiteral("BENCH"));
    return 0;
}
