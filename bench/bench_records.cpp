// What the user waits for: a customer's address window shown with its tree of 1,000 addresses, each with its lines and postal place.
// The plainest fast way: two queries and a prepared postal look-up on SQLite itself, a plain tree widget built whole, shown as a plain window, painted once and hidden.

#include "bench_company.h"
#include "bench_prompts.h"
#include "bench_util.h"

#include "core/session/session_state.h"
#include "platform/db/ado/connection.h"
#include "platform/db/ado/engines.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/prompt_service.h"
#include "platform/forms/tree_view.h"
#include "records/addresses/frm_moradas.h"
#include "records/records_forms.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QStyle>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <sqlite3.h>

#include <cstdio>

namespace {

constexpr int addressCount = 1000;

// What a tree shows, an item a line: the entries marked when bold and blue,
// their lines indented.
QStringList treeTexts(const QTreeWidget &tree)
{
    QStringList out;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        const QTreeWidgetItem *e = tree.topLevelItem(i);
        const bool marked = e->font(0).bold() && e->foreground(0).color() == QColor(0, 0, 255) && !e->icon(0).isNull();
        out << (marked ? QStringLiteral("* ") : QStringLiteral("  ")) + e->text(0);
        for (int c = 0; c < e->childCount(); ++c)
            out << QStringLiteral("    ") + e->child(c)->text(0);
    }
    return out;
}

// Counts the paints of each side's tree: the window's tree and the plain one.
class PaintCount : public QObject {
public:
    int ours = 0;
    int plain = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            if (auto *tree = qobject_cast<QTreeWidget *>(watched->parent()); tree && watched == tree->viewport())
                ++(qobject_cast<wd::forms::TreeView *>(tree) ? ours : plain);
        }
        return false;
    }
};

QString text(sqlite3_stmt *st, int c)
{
    const auto *t = sqlite3_column_text(st, c);
    return t ? QString::fromUtf8(reinterpret_cast<const char *>(t), sqlite3_column_bytes(st, c)) : QString();
}

// A plain program's tree: the customer's own address, then its delivery
// addresses in code order, each line its word, an arrow and the value; the
// postal code's with its place.
class PlainTree {
public:
    explicit PlainTree(sqlite3 *db)
        : m_db(db), m_own(prepare("SELECT Deferencia,Morada,Local,CodPost,Telefone,Telemovel,Fax FROM Clientes "
                                  "WHERE Codigo=?")),
          m_addresses(prepare("SELECT Codigo,Descricao,Deferencia,Morada,Local,CodPost,Telefone,Telemovel,Fax,Observa "
                              "FROM ClientesMoradas WHERE Cliente=? ORDER BY Codigo")),
          m_postal(prepare("SELECT Descricao FROM TabPostal WHERE Codigo=?")),
          m_icon(QApplication::style()->standardIcon(QStyle::SP_DirHomeIcon))
    {
    }
    ~PlainTree()
    {
        for (sqlite3_stmt *st : {m_own, m_addresses, m_postal})
            sqlite3_finalize(st);
    }

    void fill(QTreeWidget &tree, const char *customer)
    {
        static const char *const words[] = {"Deferência -> ", "Morada     -> ", "Local      -> ",
                                             "Cód.Postal -> ", "Telefone   -> ", "Telemóvel  -> ",
                                             "Fax        -> ", "Observação -> "};
        QString prefix[8];
        for (int n = 0; n < 8; ++n)
            prefix[n] = QString::fromUtf8(words[n]);
        QFont bold = tree.font();
        bold.setBold(true);
        const QBrush blue(QColor(0, 0, 255));
        const QIcon &icon = m_icon;
        QList<QTreeWidgetItem *> entries;
        auto entry = [&](const QString &caption, const QString &code) {
            auto *item = new QTreeWidgetItem(QStringList{caption});
            item->setFont(0, bold);
            item->setForeground(0, blue);
            item->setIcon(0, icon);
            item->setData(0, Qt::UserRole, code);
            entries.append(item);
            return item;
        };
        auto lines = [&](QTreeWidgetItem *parent, sqlite3_stmt *st, int first, int count, bool own) {
            for (int n = 0; n < count; ++n) {
                const int column = first + n;
                if (n == 3 && sqlite3_column_type(st, column) == SQLITE_NULL)
                    continue;
                const QString value = text(st, column);
                if (!own && n >= 4 && value.trimmed().isEmpty())
                    continue;
                QString line = prefix[n] + value;
                if (n == 3)
                    line += QLatin1Char(' ') + place(value);
                parent->addChild(new QTreeWidgetItem(QStringList{line}));
            }
        };
        sqlite3_reset(m_own);
        sqlite3_bind_text(m_own, 1, customer, -1, SQLITE_STATIC);
        if (sqlite3_step(m_own) == SQLITE_ROW)
            lines(entry(QStringLiteral("Morada definida na Ficha do Cliente"), QStringLiteral("000")), m_own, 0, 7,
                  true);
        sqlite3_reset(m_own);
        sqlite3_reset(m_addresses);
        sqlite3_bind_text(m_addresses, 1, customer, -1, SQLITE_STATIC);
        while (sqlite3_step(m_addresses) == SQLITE_ROW)
            lines(entry(text(m_addresses, 1), text(m_addresses, 0)), m_addresses, 2, 8, false);
        sqlite3_reset(m_addresses);
        tree.addTopLevelItems(entries);
    }

private:
    sqlite3_stmt *prepare(const char *sql)
    {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK)
            std::fprintf(stderr, "reference: %s\n", sqlite3_errmsg(m_db));
        return st;
    }
    QString place(const QString &code)
    {
        const QByteArray utf8 = code.toUtf8();
        sqlite3_reset(m_postal);
        sqlite3_bind_text(m_postal, 1, utf8.constData(), int(utf8.size()), SQLITE_STATIC);
        const QString name = sqlite3_step(m_postal) == SQLITE_ROW ? text(m_postal, 0) : QString();
        sqlite3_reset(m_postal);
        return name;
    }

    sqlite3 *m_db;
    sqlite3_stmt *m_own;
    sqlite3_stmt *m_addresses;
    sqlite3_stmt *m_postal;
    QIcon m_icon; // read once per run
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    auto engine = wd::bench::openProgramCompany(dir.path());
    wd::gUtilizador() = QStringLiteral("01");
    {
        auto session = wd::bench::openCompany(*engine);
        session->beginTransaction();
        std::vector<wd::db::BoundParameter> none;
        session->execute(QStringLiteral("insert into Clientes (Codigo,Descricao,Deferencia,Morada,Local,CodPost,"
                                        "Telefone,Telemovel,Fax) values ('C1','Cliente Grande','Exmos. Srs.',"
                                        "'Rua Principal, 1','Lisboa','1000-000','210000000','910000000','')"),
                         none);
        for (int i = 0; i < 200; ++i) {
            std::vector<wd::db::BoundParameter> params(2);
            params[0].value = QStringLiteral("%1-000").arg(1000 + i);
            params[1].value = QStringLiteral("Localidade %1").arg(i);
            session->execute(QStringLiteral("insert into TabPostal (Codigo,Descricao,Rua) values (?,?,'Rua')"), params);
        }
        for (int i = 1; i <= addressCount; ++i) {
            std::vector<wd::db::BoundParameter> params(5);
            // Codes are three characters: 001 to 999, then A00.
            params[0].value = i < 1000 ? QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')) : QStringLiteral("A00");
            params[1].value = QStringLiteral("Morada de entrega %1").arg(i);
            params[2].value = QStringLiteral("%1-000").arg(1000 + i % 200);
            params[3].value = i % 3 ? QStringLiteral("2100%1").arg(i) : QString();
            params[4].value = i % 2 ? QStringLiteral("Nota %1").arg(i) : QString();
            session->execute(QStringLiteral("insert into ClientesMoradas (Cliente,Codigo,Descricao,Deferencia,Morada,"
                                            "Local,CodPost,Telefone,Observa,TipoMorada) values "
                                            "('C1',?,?,'','Rua Secundária','Lisboa',?,?,?,'N')"),
                             params);
        }
        session->commitTransaction();
    }
    wd::records::instalaJanelasRegistos();

    // The window shows its tree and is closed at once; the trees are read
    // for the check before timing only.
    bool checking = true;
    QStringList oursTree;
    QSize oursTreeSize;
    class LookAndClose : public wd::forms::PromptAnswerer {
    public:
        LookAndClose(QStringList &tree, QSize &size, const bool &checking)
            : m_tree(tree), m_size(size), m_checking(checking)
        {
        }
        int answerMessage(const wd::forms::Prompt &) override { return 1; }
        void answerWindow(const wd::forms::Prompt &prompt) override
        {
            auto *w = dynamic_cast<wd::records::JanelaMoradas *>(prompt.window);
            if (w && m_checking) {
                m_tree = treeTexts(w->trvMoradas());
                m_size = w->trvMoradas().size();
            }
            prompt.window->hide();
        }

    private:
        QStringList &m_tree;
        QSize &m_size;
        const bool &m_checking;
    } answerer(oursTree, oursTreeSize, checking);
    wd::forms::PromptService::instance().setAnswerer(&answerer);

    auto ours = [&] {
        wd::records::frmClientesMoradas::Carregar(QStringLiteral("C1"), QString(), false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    wd::db::tsql::FunctionContext context;
    sqlite3 *direct = wd::bench::openCompanyFile(dir.path(), context);
    QStringList referenceTree;
    int status = 0;
    {
        PlainTree plain(direct);
        // A plain window: the tree alone, shown, given the events the window
        // gets while it shows, and hidden.
        auto reference = [&] {
            QTreeWidget tree;
            tree.setHeaderHidden(true);
            tree.resize(oursTreeSize);
            plain.fill(tree, "C1");
            tree.show();
            tree.activateWindow();
            QCoreApplication::processEvents();
            if (checking)
                referenceTree = treeTexts(tree);
            tree.hide();
        };
        PaintCount paints;
        app.installEventFilter(&paints);
        ours();
        reference();
        app.removeEventFilter(&paints);
        if (paints.ours == 0 || paints.plain == 0) {
            std::fprintf(stderr, "address tree: painted %d times, the plain tree %d\n", paints.ours, paints.plain);
            status = 1;
        } else if (oursTree != referenceTree || oursTree.size() < addressCount * 5) {
            std::fprintf(stderr, "address tree: %lld lines, the plain tree %lld\n", static_cast<long long>(oursTree.size()),
                         static_cast<long long>(referenceTree.size()));
            for (qsizetype i = 0; i < std::max(oursTree.size(), referenceTree.size()); ++i) {
                if (oursTree.value(i) != referenceTree.value(i)) {
                    std::fprintf(stderr, "first difference at %lld: [%s] against [%s]\n", static_cast<long long>(i),
                                 qPrintable(oursTree.value(i)), qPrintable(referenceTree.value(i)));
                    break;
                }
            }
            status = 1;
        } else {
            checking = false;
            wd::bench::compare("records.address_tree_1000", 7, ours, reference,
                               "addresses=1000 nodes=" + std::to_string(oursTree.size())
                                   + " postal_lookups=1001 reference=sqlite_prepared+plain_tree_built_whole_shown"
                                   + " paints=" + std::to_string(paints.ours) + "/" + std::to_string(paints.plain));
        }
    }
    sqlite3_close(direct);
    wd::forms::PromptService::instance().setAnswerer(nullptr);
    wd::forms::FormRegistry::instance().clear();
    wd::bench::closeProgramCompany();
    return status;
}
