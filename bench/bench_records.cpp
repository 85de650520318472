// The record windows' work: the address tree of a customer with 1,000
// addresses, each with its postal line, opened through the window against
// the same two queries and 1,000 postal look-ups filled straight into a
// plain tree widget.

#include "bench_company.h"
#include "bench_prompts.h"
#include "bench_util.h"

#include "core/session/session_state.h"
#include "platform/db/ado/command.h"
#include "platform/db/ado/connection.h"
#include "platform/db/ado/engines.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/prompt_service.h"
#include "platform/forms/tree_view.h"
#include "records/addresses/frm_moradas.h"
#include "records/addresses/arvore_moradas.h"
#include "records/records_forms.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cstdio>

namespace {

constexpr int addressCount = 1000;

// What the window's tree holds, counted the same way on both sides.
int countItems(const QTreeWidget &tree)
{
    int n = 0;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        n += 1 + tree.topLevelItem(i)->childCount();
    return n;
}

QString columnText(const wd::ado::Recordset &rs, const char *name)
{
    return rs(QString::fromLatin1(name)).Value().toStringOrEmpty();
}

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

    // The window shows its tree and is closed at once.
    int oursItems = 0;
    class LookAndClose : public wd::forms::PromptAnswerer {
    public:
        explicit LookAndClose(int &items) : m_items(items) {}
        int answerMessage(const wd::forms::Prompt &) override { return 1; }
        void answerWindow(const wd::forms::Prompt &prompt) override
        {
            if (auto *w = dynamic_cast<wd::records::JanelaMoradas *>(prompt.window))
                m_items = countItems(w->trvMoradas());
            prompt.window->hide();
        }

    private:
        int &m_items;
    } answerer(oursItems);
    wd::forms::PromptService::instance().setAnswerer(&answerer);

    auto ours = [&] {
        wd::records::frmClientesMoradas::Carregar(QStringLiteral("C1"), QString(), false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    int referenceItems = 0;
    auto reference = [&] {
        QTreeWidget tree;
        tree.setHeaderHidden(true);
        const QColor blue(0, 0, 255);
        QFont bold = tree.font();
        bold.setBold(true);
        wd::ado::Command postal;
        postal.setActiveConnection(wd::gConnEmpresa());
        postal.setCommandText(QStringLiteral("Select Descricao from TabPostal With (NoLock) Where Codigo=?"));
        postal.Parameters().Append(postal.CreateParameter(QStringLiteral("Codigo"), wd::ado::adVarChar,
                                                          wd::ado::adParamInput, 10, wd::Variant(QString())));
        auto place = [&](const QString &code) {
            postal.Parameters().Item(0).setValue(wd::Variant(code));
            wd::ado::Recordset rs = postal.Execute();
            const QString d = rs.Eof() ? QString() : rs(0).Value().toStringOrEmpty();
            rs.Close();
            return d;
        };
        auto entry = [&](const QString &text) {
            auto *item = new QTreeWidgetItem(QStringList{text});
            item->setFont(0, bold);
            item->setForeground(0, blue);
            tree.addTopLevelItem(item);
            return item;
        };
        auto line = [](QTreeWidgetItem *parent, const QString &text) { parent->addChild(new QTreeWidgetItem({text})); };
        wd::ado::Recordset own;
        own.Open(QStringLiteral("Select Codigo,Descricao,Deferencia,Morada,Local,CodPost,Telefone,Telemovel,Fax "
                                "from Clientes With (NoLock) Where Codigo='C1'"),
                 wd::gConnEmpresa(), wd::ado::adOpenForwardOnly, wd::ado::adLockReadOnly);
        QTreeWidgetItem *o = entry(QStringLiteral("Morada definida na Ficha do Cliente"));
        const char *ownColumns[] = {"Deferencia", "Morada", "Local", "CodPost", "Telefone", "Telemovel", "Fax"};
        for (int n = 0; n < 7; ++n) {
            QString text = wd::records::prefixoLinhaMorada(n + 1) + columnText(own, ownColumns[n]);
            if (n == 3)
                text += QLatin1Char(' ') + place(columnText(own, "CodPost"));
            line(o, text);
        }
        own.Close();
        wd::ado::Recordset rs;
        rs.Open(QStringLiteral("Select Codigo,Descricao,Deferencia,Morada,Local,CodPost,Telefone,Telemovel,Fax,Observa "
                               "from ClientesMoradas With (NoLock) Where Cliente='C1' Order by Codigo"),
                wd::gConnEmpresa(), wd::ado::adOpenForwardOnly, wd::ado::adLockReadOnly);
        const char *columns[] = {"Deferencia", "Morada", "Local", "CodPost", "Telefone", "Telemovel", "Fax", "Observa"};
        for (; !rs.Eof(); rs.MoveNext()) {
            QTreeWidgetItem *e = entry(columnText(rs, "Descricao"));
            for (int n = 0; n < 8; ++n) {
                const QString value = columnText(rs, columns[n]);
                if (n >= 4 && value.trimmed().isEmpty())
                    continue;
                QString text = wd::records::prefixoLinhaMorada(n + 1) + value;
                if (n == 3)
                    text += QLatin1Char(' ') + place(value);
                line(e, text);
            }
        }
        rs.Close();
        referenceItems = countItems(tree);
    };
    ours();
    reference();
    if (oursItems != referenceItems || oursItems < addressCount * 5) {
        std::fprintf(stderr, "address tree: %d nodes, the plain tree %d\n", oursItems, referenceItems);
        return 1;
    }
    wd::bench::compare("records.address_tree_1000", 7, ours, reference,
                       "addresses=1000 nodes=" + std::to_string(oursItems) + " postal_lookups=1001");
    wd::forms::PromptService::instance().setAnswerer(nullptr);
    wd::forms::FormRegistry::instance().clear();
    wd::gConnEmpresa().Close();
    wd::ado::Engines::unregisterEngine(QStringLiteral("BENCH"));
    return 0;
}
