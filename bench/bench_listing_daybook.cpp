// The user waits for the day-book of 100,000 occurrences to be laid out page by page for its preview.
// The plainest fast way: the query prepared on SQLite, each page kept as the texts and rules a painter draws.

#include "bench_company.h"
#include "bench_prompts.h"
#include "bench_util.h"

#include "core/schema/program_tables.h"
#include "core/session/session_state.h"
#include "platform/app_info.h"
#include "platform/db/ado/connection.h"
#include "platform/db/ado/engines.h"
#include "platform/db/ado/recordset.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/prompt_service.h"
#include "platform/print/preview_control.h"
#include "platform/print/preview_document.h"
#include "printing/device/c_printer.h"
#include "service/listings/frm_imp_diario_ocorrencias.h"
#include "ui/controls/control_clock.h"
#include "ui/controls/edatas.h"

#include <QApplication>
#include <QDate>
#include <QFont>
#include <QFontMetricsF>
#include <QLineF>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <map>
#include <unordered_map>
#include <vector>

namespace {

constexpr int occurrenceCount = 100000;
constexpr int customerCount = 500;
constexpr int poleCount = 800;
constexpr int kindCount = 20;
constexpr int interventionCount = 10;
constexpr int technicianCount = 30;

QString code(int i, int width) { return QStringLiteral("%1").arg(i, width, 10, QLatin1Char('0')); }

const char *const plainQuery =
    "SELECT m.DataRegisto, m.HoraRegisto, c.Descricao, p.Descricao, o.Descricao, i.Descricao, t.Descricao, "
    "m.DataConclusao, m.HoraConclusao, m.Observacao FROM MovOcorrencias m "
    "JOIN Clientes c ON c.Codigo = m.Cliente JOIN TabPolos p ON p.Codigo = m.Polo "
    "JOIN TabOcorrencias o ON o.Codigo = m.Ocorrencia LEFT JOIN TabIntervencoes i ON i.Codigo = m.Intervencao "
    "JOIN TabTecnicos t ON t.Codigo = m.Tecnico WHERE m.NumRegisto > 0 "
    "ORDER BY m.DataRegisto, m.HoraRegisto, m.NumRegisto";

QString text(sqlite3_stmt *st, int c)
{
    const auto *t = sqlite3_column_text(st, c);
    return t ? QString::fromUtf8(reinterpret_cast<const char *>(t), sqlite3_column_bytes(st, c)) : QString();
}

// "yyyy-mm-dd" as "dd-mm-yyyy".
QString dmy(const QString &ymd)
{
    return ymd.size() == 10 ? ymd.mid(8, 2) + u'-' + ymd.mid(5, 2) + u'-' + ymd.left(4) : QString();
}

// The day-book laid out plainly: A4 landscape in twips, the 6.5 mm margins,
// each page its texts (cut with "..." by the font's metrics) and rules for a
// QPainter to draw when shown; the texts of each page listed when asked, for the check.
class PlainDayBook {
public:
    static constexpr double kTwipsPerMm = 56.7;
    static constexpr double kLeft = 369;
    static constexpr double kTop = 368.55;
    static constexpr double kUsableMm = 203; // 210 mm less the top margin, whole mm
    static constexpr double kJumpMm = kUsableMm - 22;

    PlainDayBook(QString company, QString footer)
        : m_company(std::move(company)), m_footer(std::move(footer)), m_title(font(14, true)),
          m_caption(font(10, true)), m_filter(font(6, false)), m_heading(font(8, true)), m_body(font(8, false)),
          m_small(font(7, false)), m_bodyMetrics(m_body)
    {
    }
    std::vector<QStringList> *texts = nullptr;
    long rows = 0;

    int run(sqlite3_stmt *st)
    {
        m_pages.clear();
        m_cuts.clear();
        if (texts)
            texts->clear();
        sqlite3_reset(st);
        rows = 0;
        double y = startPage();
        while (sqlite3_step(st) == SQLITE_ROW) {
            if (y >= kJumpMm) {
                endPage();
                y = startPage();
            }
            row(st, y);
            ++rows;
        }
        endPage();
        return int(m_pages.size());
    }

private:
    static QFont font(int points, bool bold)
    {
        QFont f(QStringLiteral("Times New Roman"));
        f.setPixelSize(points * 20); // twips
        f.setBold(bold);
        f.setHintingPreference(QFont::PreferNoHinting);
        return f;
    }
    void draw(const QString &t, double yMm, double xMm)
    {
        if (t.isEmpty())
            return;
        m_pages.back().texts.push_back({QPointF(kLeft + xMm * kTwipsPerMm, kTop + yMm * kTwipsPerMm - m_descent), m_font, t});
        if (texts)
            texts->back() << t;
    }
    // The longest beginning of the text that fits with "..." after it.
    const QString &cut(const QString &t, double widthMm)
    {
        auto &known = m_cuts[widthMm];
        auto it = known.find(t);
        if (it != known.end())
            return it->second;
        const double width = widthMm * kTwipsPerMm + 0.5;
        QString out = t;
        if (m_bodyMetrics.horizontalAdvance(t) > width) {
            qsizetype n = t.size() - 1;
            while (n > 1 && m_bodyMetrics.horizontalAdvance(t.left(n) + QStringLiteral("...")) > width)
                --n;
            out = t.left(n) + QStringLiteral("...");
        }
        return known.emplace(t, out).first->second;
    }
    void rule(double yMm)
    {
        m_pages.back().rules.push_back(QLineF(kLeft + 10 * kTwipsPerMm, kTop + yMm * kTwipsPerMm, kLeft + 270 * kTwipsPerMm,
                                              kTop + yMm * kTwipsPerMm));
    }
    double startPage()
    {
        m_pages.emplace_back();
        if (texts)
            texts->emplace_back();
        use(m_title);
        draw(m_company, 10, 10);
        use(m_caption);
        draw(QStringLiteral("Diário de Ocorrências"), 16, 10);
        use(m_filter);
        draw(QStringLiteral("Cliente: Todos"), 24, 10);
        draw(QStringLiteral("Pólo: Todos"), 27, 10);
        draw(QStringLiteral("Técnico: Todos"), 30, 10);
        draw(QStringLiteral("Ocorrência: Todas"), 33, 10);
        use(m_heading);
        rule(34);
        const std::pair<const char *, double> headings[] = {
            {"Data/Hora Registo", 10}, {"Cliente", 35},      {"Pólo", 80},   {"Ocorrência", 120},
            {"Intervenção", 160},      {"Técnico", 200},     {"Data/Hora Conclusão", 240}};
        for (const auto &[t, x] : headings)
            draw(QString::fromUtf8(t), 39, x);
        rule(39);
        use(m_body);
        return 44;
    }
    void row(sqlite3_stmt *st, double &y)
    {
        draw(dmy(text(st, 0)), y, 10);
        draw(text(st, 1), y, 25);
        draw(cut(text(st, 2), 45), y, 35);
        draw(cut(text(st, 3), 40), y, 80);
        draw(cut(text(st, 4), 40), y, 120);
        draw(cut(text(st, 5), 40), y, 160);
        draw(cut(text(st, 6), 40), y, 200);
        draw(dmy(text(st, 7)), y, 240);
        draw(text(st, 8), y, 255);
        const QString observation = text(st, 9);
        if (!observation.trimmed().isEmpty()) {
            y += 3;
            draw(cut(observation, 230), y, 40);
        }
        y += 4;
    }
    void endPage()
    {
        rule(kUsableMm - 14);
        draw(QStringLiteral("Data Emissão : ") + wd::ui::controlsToday().toString(QStringLiteral("dd-MM-yyyy")) + u' ',
             kUsableMm - 10, 10);
        use(m_small);
        draw(m_footer, kUsableMm - 6, 10);
        use(m_body);
    }

    // Sets the font and notes its descent: texts sit on the line above their bottom.
    void use(const QFont &f)
    {
        m_font = &f;
        m_descent = QFontMetricsF(f).descent();
    }

    QString m_company, m_footer;
    double m_descent = 0;
    QFont m_title, m_caption, m_filter, m_heading, m_body, m_small;
    QFontMetricsF m_bodyMetrics;
    // A page as a preview paints it: its texts at their baselines in their fonts, and its rules.
    struct Text {
        QPointF at;
        const QFont *font;
        QString text;
    };
    struct Page {
        std::vector<Text> texts;
        std::vector<QLineF> rules;
    };
    const QFont *m_font = nullptr;
    std::vector<Page> m_pages;
    std::map<double, std::unordered_map<QString, QString>> m_cuts;
};

// The texts of each of our pages, in drawing order, empty ones left out.
std::vector<QStringList> pageTexts(const wd::print::PreviewDocument &document)
{
    std::vector<QStringList> out;
    for (const wd::print::Page &page : document.pages()) {
        QStringList &texts = out.emplace_back();
        page.forEachItem([&](const wd::print::Item &item) {
            if (item.kind == wd::print::ItemKind::Text && !item.text.isEmpty())
                texts << item.text;
        });
    }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    auto engine = wd::bench::openProgramCompany(dir.path());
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
    std::vector<QStringList> ourTexts;
    auto ours = [&] {
        wd::ado::Recordset rs;
        rs.Open(sql, wd::gConnEmpresa(), wd::ado::adOpenForwardOnly, wd::ado::adLockReadOnly);
        wd::printing::cPrinter device;
        QString screen = QStringLiteral("S");
        if (device.init(nullptr, form.caption(), 1, screen, 1) < 0)
            std::abort();
        form.compoe(device, rs);
        pages = device.VSPrinter()->document().pageCount();
        if (ourTexts.empty())
            ourTexts = pageTexts(device.VSPrinter()->document());
    };
    wd::db::tsql::FunctionContext context;
    sqlite3 *direct = wd::bench::openCompanyFile(dir.path(), context);
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(direct, plainQuery, -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "reference: %s\n", sqlite3_errmsg(direct));
        return 1;
    }
    const QString footer = QStringLiteral("Processado por Computador  -    /  WPravenor - Quelt, Ldª  (Ver. %1.%2.%3)")
                               .arg(wd::appVersionMajor())
                               .arg(wd::appVersionMinor())
                               .arg(wd::appVersionRevision());
    PlainDayBook plain(wd::gNomeEmpresa(), footer);
    int referencePages = 0;
    auto reference = [&] { referencePages = plain.run(st); };

    ours();
    std::vector<QStringList> referenceTexts;
    plain.texts = &referenceTexts;
    reference();
    plain.texts = nullptr;
    if (plain.rows != expected || referencePages != pages || ourTexts != referenceTexts || pages < expected / 50) {
        std::fprintf(stderr, "day-book: pages %d, the plain one %d; rows %ld of %d\n", pages, referencePages,
                     plain.rows, expected);
        for (size_t p = 0; p < std::min(ourTexts.size(), referenceTexts.size()); ++p)
            if (ourTexts[p] != referenceTexts[p]) {
                for (qsizetype i = 0; i < std::max(ourTexts[p].size(), referenceTexts[p].size()); ++i)
                    if (ourTexts[p].value(i) != referenceTexts[p].value(i)) {
                        std::fprintf(stderr, "page %zu text %lld: [%s] / [%s]\n", p + 1, (long long)i,
                                     qPrintable(ourTexts[p].value(i)), qPrintable(referenceTexts[p].value(i)));
                        break;
                    }
                break;
            }
        return 1;
    }
    wd::bench::compare("listing.daybook_100k", 3, ours, reference,
                       "occurrences=100000 listed=" + std::to_string(expected) + " pages=" + std::to_string(pages)
                           + " joins=5");
    sqlite3_finalize(st);
    sqlite3_close(direct);
    wd::forms::FormRegistry::instance().clear();
    wd::forms::PromptService::instance().setAnswerer(nullptr);
    wd::bench::closeProgramCompany();
    return 0;
}
