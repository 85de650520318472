// The user waits for "&Pesquisar" to show 100,000 occurrences (three joins, in order of registration).
// The plainest fast way: the query prepared once on SQLite, stepped into a minimal table model on a QTableView.

#include "bench_company.h"
#include "bench_prompts.h"
#include "bench_util.h"

#include "core/schema/program_tables.h"
#include "core/session/session_state.h"
#include "platform/db/ado/connection.h"
#include "platform/db/ado/engines.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/list_view.h"
#include "platform/forms/prompt_service.h"
#include "service/occurrences/frm_mov_ocorrencias.h"
#include "ui/controls/edatas.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

#include <array>
#include <vector>

#include <cstdio>

namespace {

// The reference's label in main repeats this number as text, so the two must change together.
constexpr int occurrenceCount = 100000;
constexpr int customerCount = 500;
constexpr int poleCount = 800;
constexpr int kindCount = 20;

// Pads with zeros and does not cut: code(42, 5) is "00042". Rows refer to each other by these
// texts, so a code needs the same width wherever it is used.
QString code(int i, int width) { return QStringLiteral("%1").arg(i, width, 10, QLatin1Char('0')); }

// The inner joins leave out an occurrence whose customer, pole or kind has no row.
// PlainModel::load() reads the 15 columns by number, so their order is fixed.
const char *const referenceQuery =
    "SELECT m.NumRegisto, m.NumProcesso, m.DataRegisto, m.HoraRegisto, m.DataConclusao, m.HoraConclusao, m.Cliente, "
    "c.Descricao, m.Polo, p.Descricao, o.Descricao, m.Observacao, m.NumProcessoReclamado, m.Utilizador, m.DataSys "
    "FROM MovOcorrencias m JOIN TabPolos p ON p.Codigo = m.Polo JOIN Clientes c ON c.Codigo = m.Cliente "
    "JOIN TabOcorrencias o ON o.Codigo = m.Ocorrencia WHERE m.NumRegisto > 0 "
    "ORDER BY m.DataRegisto, m.HoraRegisto";

// "yyyy-mm-dd" as "dd-mm-yyyy"; anything else as it is.
QString dmy(const unsigned char *text, int bytes)
{
    if (!text)
        return {};
    // The length alone decides whether the text is taken for a date, so an empty or shorter value
    // passes through unchanged.
    if (bytes != 10)
        return QString::fromUtf8(reinterpret_cast<const char *>(text), bytes);
    const char *t = reinterpret_cast<const char *>(text);
    // The array has no closing zero, so its length is passed along with it. "2024-03-05" becomes
    // "05-03-2024".
    const char out[10] = {t[8], t[9], '-', t[5], t[6], '-', t[0], t[1], t[2], t[3]};
    return QString::fromLatin1(out, 10);
}

// "yyyy-mm-dd HH:mm:ss..." as "dd-mm-yyyy HH:mm:ss".
QString dataHora(const unsigned char *text, int bytes)
{
    // dmy() also takes the NULL case and a bare date of 10 bytes, so the code below can count on
    // 19 bytes.
    if (!text || bytes < 19)
        return dmy(text, bytes);
    const char *t = reinterpret_cast<const char *>(text);
    // Anything after the seconds is dropped, and the colons are written here, not copied from the
    // text.
    const char out[19] = {t[8], t[9], '-', t[5], t[6], '-', t[0], t[1], t[2], t[3],
                          ' ', t[11], t[12], ':', t[14], t[15], ':', t[17], t[18]};
    return QString::fromLatin1(out, 19);
}

QString texto(sqlite3_stmt *st, int c)
{
    const auto *t = sqlite3_column_text(st, c);
    return t ? QString::fromUtf8(reinterpret_cast<const char *>(t), sqlite3_column_bytes(st, c)) : QString();
}

// The reference's list: a row of texts per occurrence, read-only.
class PlainModel : public QAbstractTableModel {
public:
    // Has to equal both the columns of the query and the headers of the form's list; main compares
    // it with the latter.
    static constexpr int kColumns = 15;
    using Row = std::array<QString, kColumns>;
    // A valid parent would ask for the children of a cell; a flat table has none, so the answer is
    // 0.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : kColumns; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        return m_rows[size_t(index.row())][size_t(index.column())];
    }
    // Counts from 0 and checks no bounds, so the caller must stay within rowCount() and kColumns.
    QString cell(int row, int column) const { return m_rows[size_t(row)][size_t(column)]; }
    void load(sqlite3_stmt *st)
    {
        // The reset pair tells the view that its indexes no longer hold. It also drops the
        // selection, which is why referenceLoad() selects again after each load.
        beginResetModel();
        m_rows.clear();
        sqlite3_reset(st);
        while (sqlite3_step(st) == SQLITE_ROW) {
            // This reference lasts only until the next emplace_back, which may move the rows, so
            // each row is filled within its own turn.
            Row &r = m_rows.emplace_back();
            r[0] = texto(st, 0);
            r[1] = dmy(sqlite3_column_text(st, 2), sqlite3_column_bytes(st, 2));
            r[2] = texto(st, 3);
            r[3] = dmy(sqlite3_column_text(st, 4), sqlite3_column_bytes(st, 4));
            r[4] = texto(st, 5);
            // The list shows the process number sixth, though the query returns it second; columns
            // 6 to 14 keep their places.
            r[5] = texto(st, 1);
            for (int c = 6; c <= 13; ++c)
                r[size_t(c)] = texto(st, c);
            r[14] = dataHora(sqlite3_column_text(st, 14), sqlite3_column_bytes(st, 14));
        }
        endResetModel();
    }

private:
    std::vector<Row> m_rows;
};

// The rows into the model, shown with the last one selected.
void referenceLoad(sqlite3_stmt *st, PlainModel &model, QTableView &view)
{
    model.load(st);
    // With no rows there is no last one, and rowCount() - 1 would be -1.
    if (model.rowCount() > 0) {
        view.selectRow(model.rowCount() - 1);
        view.scrollTo(model.index(model.rowCount() - 1, 0));
    }
    view.viewport()->update();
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
        // The data goes in through a session of its own, confined to this block and committed
        // before the form or the reference reads anything.
        auto session = wd::bench::openCompany(*engine);
        session->beginTransaction();
        auto insere = [&](const QString &sql, const QStringList &valores) {
            // Values are bound by position, so each list below must follow the order of the
            // question marks in its statement.
            std::vector<wd::db::BoundParameter> params(size_t(valores.size()));
            for (qsizetype i = 0; i < valores.size(); ++i)
                params[size_t(i)].value = valores.at(i);
            session->execute(sql, params);
        };
        for (int i = 0; i < customerCount; ++i)
            insere(QStringLiteral("insert into Clientes (Codigo,Descricao) values (?,?)"),
                   {code(i, 10), QStringLiteral("Cliente número %1, Lda").arg(i)});
        // Customers are reused once they run out: pole 00500 belongs to customer 0 again.
        for (int i = 0; i < poleCount; ++i)
            insere(QStringLiteral("insert into TabPolos (Codigo,Descricao,Tipo,Cliente) values (?,?,'Cliente',?)"),
                   {code(i, 5), QStringLiteral("Pólo %1").arg(i), code(i % customerCount, 10)});
        for (int i = 0; i < kindCount; ++i)
            insere(QStringLiteral("insert into TabOcorrencias (Codigo,Descricao) values (?,?)"),
                   {code(i, 5), QStringLiteral("Ocorrência do tipo %1").arg(i)});
        // Registered over a year in no order; one in three concluded; one in
        // fifty names a customer, pole or kind that has no row (not listed).
        for (int i = 0; i < occurrenceCount; ++i) {
            // 7919 shares no factor with 100,000, so k takes each value from 0 to 99,999 once, in
            // scattered order.
            const int k = int((i * 7919LL) % occurrenceCount);
            // Days stop at 28, so the date exists in February too. For i=1, k is 7919, which gives
            // 2024-12-24 and 03:59.
            const QString data = QStringLiteral("2024-%1-%2").arg(k % 12 + 1, 2, 10, QLatin1Char('0')).arg(k % 28 + 1, 2, 10, QLatin1Char('0'));
            const QString hora = QStringLiteral("%1:%2").arg(k / 7 % 24, 2, 10, QLatin1Char('0')).arg(k / 3 % 60, 2, 10, QLatin1Char('0'));
            const bool orfa = i % 50 == 49;
            // An orphan gets customer 501, past the last code, 499, so the join drops it. The
            // others get their pole's own customer: i=1300 has pole 00500 and customer 0.
            insere(QStringLiteral("insert into MovOcorrencias (NumProcesso,DataRegisto,HoraRegisto,DataConclusao,"
                                  "HoraConclusao,Cliente,Polo,Ocorrencia,Observacao,NumProcessoReclamado,Utilizador,"
                                  "DataSys) values (?,?,?,?,?,?,?,?,?,?,'01','2024-03-05 10:20:00')"),
                   {code(i + 1, 10), data, hora, i % 3 == 0 ? data : QString(), i % 3 == 0 ? QStringLiteral("18:00") : QString(),
                    code(orfa ? customerCount + 1 : i % poleCount % customerCount, 10), code(i % poleCount, 5),
                    code(i % kindCount, 5), QStringLiteral("Observação da ocorrência %1").arg(i),
                    i % 10 == 0 ? code(i, 10) : QString()});
        }
        session->commitTransaction();
    }
    wd::bench::AnswerAtOnce answerer;
    // The service is given the address of a local object, so it is set back to null before main
    // ends.
    wd::forms::PromptService::instance().setAnswerer(&answerer);

    auto &form = wd::forms::global<wd::service::FrmMovOcorrencias>();
    // The reference query has no date condition, so the form's start date is emptied to list the
    // whole year.
    form.control<wd::ui::EDatas>(QStringLiteral("edatDataInicial"))->setConteudo(QString());
    auto *pesquisar = form.control<QPushButton>(QStringLiteral("cmdPesquisar"));
    auto ours = [&] { pesquisar->click(); };

    PlainModel model;
    QTableView view;
    view.setModel(&model);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    // Given the size of the form's list, so that both sides have a like area to draw.
    view.resize(form.lvwTabela().size());
    view.show();
    wd::db::tsql::FunctionContext context;
    sqlite3 *direct = wd::bench::openCompanyFile(dir.path(), context);
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(direct, referenceQuery, -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "reference: %s\n", sqlite3_errmsg(direct));
        return 1;
    }

    ours();
    const wd::forms::ListView &list = form.lvwTabela();
    referenceLoad(st, model, view);
    // 100,000 less the 2,000 orphans: 98,000 rows.
    const int expected = occurrenceCount - occurrenceCount / 50;
    // With nothing selected, value(0) is an invalid index whose row is -1, so this becomes 0 and
    // the check below fails. The 1 also matches the form's list, which counts from 1.
    const int selected = view.selectionModel()->selectedRows().value(0).row() + 1;
    bool same = list.itemCount() == expected && model.rowCount() == expected && list.selectedItem() == expected
                && selected == expected && list.columnHeaderCount() == PlainModel::kColumns;
    // Every cell of every row the same.
    for (int item = 1; same && item <= expected; ++item) {
        for (int c = 1; same && c <= list.columnHeaderCount(); ++c) {
            // The form's list counts rows and columns from 1 and the model from 0. A null and an
            // empty QString compare equal, so a NULL cell matches an empty one.
            if (list.cellText(item, c) != model.cell(item - 1, c - 1)) {
                std::fprintf(stderr, "row %d column %d: %s / %s\n", item, c, qPrintable(list.cellText(item, c)),
                             qPrintable(model.cell(item - 1, c - 1)));
                same = false;
            }
        }
    }
    if (!same) {
        std::fprintf(stderr, "occurrence list: ours=%d reference=%d expected=%d\n", list.itemCount(),
                     model.rowCount(), expected);
        return 1;
    }
    wd::bench::compare("occurrences.list_100k", 5, ours, [&] { referenceLoad(st, model, view); },
                       "occurrences=100000 listed=" + std::to_string(expected) + " joins=3");
    // The statement must be finalized before its connection can be closed.
    sqlite3_finalize(st);
    sqlite3_close(direct);
    // The forms are cleared while the answerer is still in place and the company still open.
    wd::forms::FormRegistry::instance().clear();
    wd::forms::PromptService::instance().setAnswerer(nullptr);
    wd::bench::closeProgramCompany();
    return 0;
}
