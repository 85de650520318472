// The user waits for 2,000 copies of one product made by the duplication window.
// The reference is the plainest fast way to make them: on SQLite itself, in one
// transaction, an INSERT ... SELECT, an UPDATE of the new row and the check that
// the next code is free, each prepared once per run and bound per copy.

#include "bench_company.h"
#include "bench_sqlite.h"
#include "bench_util.h"

#include "core/session/session_state.h"
#include "platform/db/ado/connection.h"
#include "platform/db/ado/engines.h"
#include "platform/db/ado/recordset.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/prompt_service.h"
#include "records/products/frm_duplica_produtos.h"
#include "ui/controls/inteiro.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <string>

namespace {

constexpr int copyCount = 2000;

int copiesMade()
{
    wd::ado::Recordset rs = wd::gConnEmpresa().Execute(QStringLiteral("Select count(*) from Produtos Where NumRegisto>1"));
    const int n = rs(0).Value().toLong();
    rs.Close();
    return n;
}

void removeCopies() { wd::gConnEmpresa().Execute(QStringLiteral("Delete from Produtos Where NumRegisto>1")); }

// The copies as both sides must leave them (their record numbers aside).
std::string copiesAsText(const QString &folder)
{
    return wd::bench::rowsAsText(folder, {"SELECT Codigo, Descricao, DescricaoBorvan, CodigoProForneceExterno, "
                                          "CodigoProForneceLocal, Situacao, Grupo, PrecoVenda1, Observa FROM Produtos "
                                          "WHERE NumRegisto > 1 ORDER BY Codigo"});
}

bool step(sqlite3 *db, sqlite3_stmt *st)
{
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_DONE || rc == SQLITE_ROW)
        return true;
    std::fprintf(stderr, "reference: %s\n", sqlite3_errmsg(db));
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    auto engine = wd::bench::createCompany(dir.path());
    wd::ado::Engines::registerEngine(QStringLiteral("BENCH"), engine);
    wd::gServidor() = QStringLiteral("BENCH");
    wd::gCodigoEmpresa() = QStringLiteral("0001");
    wd::gLoginSQL() = QStringLiteral("sa");
    wd::gPasswordSQL() = QStringLiteral("x");
    wd::gTipoAutenticacao() = QStringLiteral("SQL");
    wd::gConnEmpresa().Open(
        QStringLiteral("Provider=SQLOLEDB;Data Source=BENCH;Initial Catalog=Pravenor0001;User ID=sa;Password=x"));
    wd::gUtilizador() = QStringLiteral("01");
    wd::gConnEmpresa().Execute(QString::fromUtf8(
        "insert into Produtos (Codigo,Descricao,DescricaoBorvan,CodigoProForneceExterno,CodigoProForneceLocal,"
        "Situacao,Grupo,PrecoVenda1,Observa) values ('1','Parafuso M8','Inox','EXT','LOC','A','007',1.25,'Caixa')"));

    class AnswerOk : public wd::forms::PromptAnswerer {
    public:
        int answerMessage(const wd::forms::Prompt &) override { return 1; }
        void answerWindow(const wd::forms::Prompt &prompt) override { prompt.window->hide(); }
    } answerer;
    wd::forms::PromptService::instance().setAnswerer(&answerer);

    auto &window = wd::forms::global<wd::records::frmDuplicaProdutos>();
    window.showForm();
    auto ours = [&] {
        removeCopies();
        window.txtProduto()->setText(QStringLiteral("1"));
        window.txtProdutoNovo()->setText(QStringLiteral("100000"));
        window.txtProdutoNovoDescricao()->setText(QStringLiteral("Parafuso"));
        window.txtIncrementador()->setText(QStringLiteral("1"));
        window.optAdd_DescricaoPro()->setChecked(true);
        window.eintQuantidade()->setValor(wd::Currency::fromInt(copyCount));
        window.cmdCriarProdutos()->click();
    };

    // The columns the copy takes, read once (as the window's copy reads them each time).
    QStringList columns;
    {
        wd::ado::Recordset rs;
        rs.Open(QStringLiteral("Select * from Produtos Where 1=0"), wd::gConnEmpresa(), wd::ado::adOpenForwardOnly,
                wd::ado::adLockReadOnly);
        for (int i = 0; i < rs.Fields().Count(); ++i) {
            const QString name = rs(i).Name();
            if (name.compare(QLatin1String("NumRegisto"), Qt::CaseInsensitive) != 0
                && name.compare(QLatin1String("Codigo"), Qt::CaseInsensitive) != 0)
                columns << name;
        }
        rs.Close();
    }
    const std::string list = columns.join(u',').toStdString();
    wd::db::tsql::FunctionContext context;
    sqlite3 *direct = wd::bench::openCompanyFile(dir.path(), context);
    sqlite3_busy_timeout(direct, 10000);
    const std::string copySql =
        "INSERT INTO Produtos (" + list + ") SELECT " + list + " FROM Produtos WHERE NumRegisto = 1";
    wd::bench::PreparedStatements statements;
    bool referenceFailed = false;
    auto reference = [&] {
        sqlite3_exec(direct, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        bool ok = step(direct, statements(direct, "DELETE FROM Produtos WHERE NumRegisto > 1"));
        sqlite3_stmt *copy = statements(direct, copySql.c_str());
        sqlite3_stmt *update = statements(direct, "UPDATE Produtos SET Codigo = ?1, CodigoProForneceExterno = ?1, "
                                                  "CodigoProForneceLocal = ?1, Descricao = ?2, DescricaoBorvan = '' "
                                                  "WHERE NumRegisto = ?3");
        sqlite3_stmt *exists = statements(direct, "SELECT NumRegisto FROM Produtos WHERE Codigo = ?");
        for (int i = 0; ok && i < copyCount; ++i) {
            sqlite3_reset(copy);
            ok = step(direct, copy);
            const sqlite3_int64 record = sqlite3_last_insert_rowid(direct);
            const std::string code = std::to_string(100000 + i);
            const std::string description = "Parafuso" + std::to_string(1 + i);
            sqlite3_reset(update);
            sqlite3_bind_text(update, 1, code.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(update, 2, description.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(update, 3, record);
            ok = ok && step(direct, update) && sqlite3_changes(direct) == 1;
            const std::string next = std::to_string(100001 + i);
            sqlite3_reset(exists);
            sqlite3_bind_text(exists, 1, next.c_str(), -1, SQLITE_TRANSIENT);
            ok = ok && step(direct, exists);
        }
        sqlite3_exec(direct, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
        referenceFailed = referenceFailed || !ok;
    };
    ours();
    const int oursCopies = copiesMade();
    const std::string oursRows = copiesAsText(dir.path());
    reference();
    const int referenceCopies = copiesMade();
    if (referenceFailed || oursCopies != copyCount || referenceCopies != copyCount
        || copiesAsText(dir.path()) != oursRows) {
        std::fprintf(stderr, "duplication: %d copies through the window, %d directly, or the rows differ\n",
                     oursCopies, referenceCopies);
        return 1;
    }
    wd::bench::compare("records.duplicate_2000", 5, ours, reference, "copies=2000");
    if (referenceFailed)
        return 1;
    sqlite3_close(direct);
    wd::forms::PromptService::instance().setAnswerer(nullptr);
    wd::forms::FormRegistry::instance().clear();
    wd::gConnEmpresa().Close();
    wd::ado::Engines::unregisterEngine(QStringLiteral("BENCH"));
    return 0;
}
