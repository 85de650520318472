// A list of 20,000 rows with a text, an amount (VALOR) and a date (DATA)
// column loaded by Ravo::CarregaLVW_GERAL, against the same rows read through
// the database API and written as plain texts into the same cells of the same
// list view.

#include "bench_company.h"
#include "bench_util.h"

#include "core/parameters/parametros_gerais.h"
#include "core/session/session_state.h"
#include "platform/db/ado/connection.h"
#include "platform/db/ado/engines.h"
#include "platform/db/ado/recordset.h"
#include "platform/forms/list_view.h"
#include "rules/ravo/ravo.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int linhas = 20000;
const QString selectLinhas = QStringLiteral("Select Codigo,Descricao,Valor,Data from LinhasBench order by Codigo");

// The reference: every value as its plain text, into the same cells (the
// amount and the date also into their sort columns, 5 and 6).
void carregaSimples(wd::forms::ListView &list, const wd::ado::Connection &conn)
{
    list.clearItems();
    wd::ado::Recordset rs;
    rs.Open(selectLinhas, conn, wd::ado::adOpenForwardOnly, wd::ado::adLockReadOnly);
    while (!rs.Eof()) {
        const int item = list.addItem(rs(0).Value().toString());
        list.setCellText(item, 2, rs(1).Value().toStringOrEmpty());
        const QString valor = rs(2).Value().toStringOrEmpty();
        const QString data = rs(3).Value().toStringOrEmpty();
        list.setCellText(item, 3, valor);
        list.setCellText(item, 4, data);
        list.setCellText(item, 5, valor);
        list.setCellText(item, 6, data);
        rs.MoveNext();
    }
    rs.Close();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    auto engine = wd::bench::createCompany(dir.path());
    wd::ado::Engines::registerEngine(QStringLiteral("BENCH"), engine);
    wd::ado::Connection &conn = wd::gConnEmpresa();
    conn.Open(QStringLiteral("Provider=SQLOLEDB;Data Source=BENCH;Initial Catalog=Pravenor0001;User ID=sa;Password=x"));
    conn.Execute(QStringLiteral("create table LinhasBench (Codigo varchar(10), Descricao varchar(50), Valor money, "
                                "Data varchar(10))"));
    conn.BeginTrans();
    for (int i = 0; i < linhas; ++i)
        conn.Execute(QStringLiteral("insert into LinhasBench values ('%1','Linha %2',%3,'2024-%4-%5')")
                         .arg(i, 6, 10, QLatin1Char('0'))
                         .arg(i)
                         .arg(double(i) * 1.25 + 0.5)
                         .arg(i % 12 + 1, 2, 10, QLatin1Char('0'))
                         .arg(i % 28 + 1, 2, 10, QLatin1Char('0')));
    conn.CommitTrans();
    wd::parametrosGerais().gCasasDecimais = 2;

    wd::forms::ListView ours;
    wd::gRavo().Cria_lvwLISTA(ours, QStringLiteral("Código,900,,,Codigo/Nome,2000,,,Descricao/Valor,1100,D,VALOR,Valor/"
                                                  "Data,1000,,DATA,Data/"));
    wd::forms::ListView reference;
    wd::gRavo().Cria_lvwLISTA(reference, QStringLiteral("Código,900,,,Codigo/Nome,2000,,,Descricao/Valor,1100,D,VALOR,"
                                                       "Valor/Data,1000,,DATA,Data/"));
    wd::ado::Connection liga = conn;
    wd::gRavo().CarregaLVW_GERAL(ours, selectLinhas, QString(), false, liga);
    carregaSimples(reference, conn);
    if (ours.itemCount() != linhas || reference.itemCount() != linhas
        || ours.cellText(3, 3) != QStringLiteral("3.00") || ours.cellText(3, 4) != QStringLiteral("03-03-2024")) {
        std::fprintf(stderr, "carrega lvw: ours=%d (%s %s) reference=%d\n", ours.itemCount(),
                     qPrintable(ours.cellText(3, 3)), qPrintable(ours.cellText(3, 4)), reference.itemCount());
        return 1;
    }
    char details[80];
    std::snprintf(details, sizeof details, "rows=%d", linhas);
    wd::bench::compare(
        "rules.carrega_lvw", 9, [&] { wd::gRavo().CarregaLVW_GERAL(ours, selectLinhas, QString(), false, liga); },
        [&] { carregaSimples(reference, conn); }, details);
    conn.Close();
    wd::ado::Engines::unregisterEngine(QStringLiteral("BENCH"));
    return 0;
}
