// A salesman's handheld tables file with 100,000 products: the export as
// callers run it (the server's job registered and empty, the pause a no-op,
// the posting recorded), over the database API and the T-SQL layer.
// Against the same two queries read through the same database API, the
// lines made by plain padding and written by one buffered write.

#include "bench_company.h"
#include "bench_util.h"

#include "core/session/session_state.h"
#include "exchange/quelt_com_net.h"
#include "platform/db/ado/connection.h"
#include "platform/db/ado/engines.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/server/server_folder.h"
#include "platform/runtime/regional.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <string>

namespace {

// Must stay a multiple of 100: preenche() inserts whole blocks of 100, so 250 would put 300 rows
// in the table and the line count in main would not agree.
constexpr int produtos = 100000;
const QString password = QStringLiteral("bench");
const QString nomeTarefa = QStringLiteral("Pravenor0001 - Export to PDA - (Vendedor 01)");

// For statements whose result is not wanted: the option asks for no recordset to be built.
void executa(wd::ado::Connection &conn, const QString &sql)
{
    conn.Execute(sql, nullptr, wd::ado::adExecuteNoRecords);
}

void preenche(wd::ado::Connection &conn)
{
    // C1 is the customer main asks the export for, and its salesman, 01, is the one that the
    // configuration and the product rows below carry.
    executa(conn, QStringLiteral("insert into Clientes (Codigo,ID_QueltComNet,Vendedor) values ('C1','PDA1','01')"));
    executa(conn, QStringLiteral("insert into QueltComNetTabelasEnviar (Chave,Automatico) values ('PDAC1','S')"));
    // The single configuration row, which becomes the one "A" line. Its empty headings still take
    // up their full width of 50 spaces each.
    executa(conn, QStringLiteral("insert into PDA_Config (NumRegisto,Vendedor,Armazem,TabDescontosMandaDataVazia,"
                                 "TipoPreco,Preco,TipoDesconto,Desconto1,Desconto2,Desconto3,DecimaisPreco,"
                                 "DecimaisQuantidade,DecimaisGeral,VendedorDescricao,Fornecedor_CodigoQEM,"
                                 "Fornecedor_Contribuinte,NomeEmpresa,AlteraPrecos,AlteraDescontos,TipoREC,UltNumeroREC,"
                                 "MovimentaClientesBloqueados,Cabecalho1,Cabecalho2,Cabecalho3,Cabecalho4,Cabecalho5,"
                                 "Cabecalho6,Cabecalho7,TipoREC1,UltNumeroREC1,AlterarNumeroRecibo,"
                                 "PermiteEliminarRecibos,PermiteMovimentarPrecoVendaZero,FornecedorDefault,"
                                 "ProdutoDefault,Subcentro,ArmazemDescricao) values (1,'01','1','0','1','1','1','1','0',"
                                 "'0','2','3','2','Vendedor Um','Q001','501234567','Empresa','S','N','REC','12','N',"
                                 "'Linha 1','','','','','','','RE1','3','S','N','N','F1','P1','Norte','Central')"));
    // One transaction around the 1,000 block inserts, so that they are committed together.
    executa(conn, QStringLiteral("begin transaction"));
    for (int i = 0; i < produtos; i += 100) {
        QStringList linhas;
        // For j=3 the row is number 4, product P000003, with prices 11.11 and 15.5000, discount 3
        // and stock -7, so negative stock is covered too. The number in the description has six
        // digits, so sorting by description gives a fixed order without ties.
        for (int j = i; j < i + 100; ++j)
            linhas << QStringLiteral("(%1,'01','P%2','Produto %2 de teste','A','UN','1',23,%3,%4,0,1.5,%5,0,0,'N',%6,1,"
                                     "4.25,4.3,4.2875,0,0,0,0,'1','Grupo','Familia','Subfamilia')")
                          .arg(j + 1)
                          .arg(j, 6, 10, QLatin1Char('0'))
                          .arg(10 + j * 0.37, 0, 'f', 2)
                          .arg(12.5 + (j % 7), 0, 'f', 4)
                          .arg(j % 20)
                          .arg((j % 50) - 10);
        // The column names follow the order of the values built above; the two lists must be
        // changed together.
        executa(conn, QStringLiteral("insert into PDA_Produtos (NumRegisto,Vendedor,Codigo,Descricao,Situacao,Unidade,"
                                     "IvaIncluido,TaxaIva,PrecoVenda1,PrecoVenda2,PrecoVenda3,PrecoVenda4,Desconto1,"
                                     "Desconto2,Desconto3,Lote,Existencia,QtyConverteEtiquetas,UltPrecoCompra,"
                                     "UltPrecoCusto,PrecoMedioCusto,PrecoVenda5,PrecoVenda6,PrecoVenda7,ValorImposto,"
                                     "TabIva,Grupo,Familia,Subfamilia) values ")
                          + linhas.join(u','));
    }
    executa(conn, QStringLiteral("commit transaction"));
}

struct Campo {
    const char *coluna;
    // The least width, not the greatest: a longer text is written whole, and 0 means no padding.
    int largura;
    // True puts the spaces before the text, false after it.
    bool direita;
};

// The order of the entries is the order of the fields in the line, and each name must be a column
// of PDA_Config.
const Campo kConfig[] = {
    {"Armazem", 3, false}, {"TabDescontosMandaDataVazia", 1, true}, {"TipoPreco", 1, true}, {"Preco", 1, true},
    {"TipoDesconto", 1, true}, {"Desconto1", 1, true}, {"Desconto2", 1, true}, {"Desconto3", 1, true},
    {"DecimaisPreco", 0, false}, {"DecimaisQuantidade", 0, false}, {"DecimaisGeral", 0, false},
    {"VendedorDescricao", 30, false}, {"Fornecedor_CodigoQEM", 4, false}, {"Fornecedor_Contribuinte", 9, false},
    {"NomeEmpresa", 50, false}, {"AlteraPrecos", 1, false}, {"AlteraDescontos", 1, false}, {"TipoREC", 3, false},
    {"UltNumeroREC", 8, false}, {"MovimentaClientesBloqueados", 1, false}, {"Cabecalho1", 50, false},
    {"Cabecalho2", 50, false}, {"Cabecalho3", 50, false}, {"Cabecalho4", 50, false}, {"Cabecalho5", 50, false},
    {"Cabecalho6", 50, false}, {"Cabecalho7", 50, false}, {"TipoREC1", 3, false}, {"UltNumeroREC1", 8, false},
    {"AlterarNumeroRecibo", 1, false}, {"PermiteEliminarRecibos", 1, false},
    {"PermiteMovimentarPrecoVendaZero", 1, false}, {"FornecedorDefault", 10, false}, {"ProdutoDefault", 15, false},
    {"Subcentro", 50, false}, {"ArmazemDescricao", 50, false},
};

// The widths add up to 397; with the letter in front and the two bytes of the line end, a product
// line takes 400 bytes.
const Campo kProdutos[] = {
    {"Codigo", 15, false}, {"Descricao", 50, false}, {"Situacao", 1, false}, {"Unidade", 3, false},
    {"IvaIncluido", 1, false}, {"TaxaIva", 6, true}, {"PrecoVenda1", 15, true}, {"PrecoVenda2", 15, true},
    {"PrecoVenda3", 15, true}, {"PrecoVenda4", 15, true}, {"Desconto1", 6, true}, {"Desconto2", 6, true},
    {"Desconto3", 6, true}, {"Lote", 1, false}, {"Existencia", 15, true}, {"QtyConverteEtiquetas", 15, true},
    {"UltPrecoCompra", 15, true}, {"UltPrecoCusto", 15, true}, {"PrecoMedioCusto", 15, true},
    {"PrecoVenda5", 15, true}, {"PrecoVenda6", 15, true}, {"PrecoVenda7", 15, true}, {"ValorImposto", 15, true},
    {"TabIva", 2, true}, {"Grupo", 35, false}, {"Familia", 35, false}, {"Subfamilia", 35, false},
};

// The reference: each row's values as texts, padded by hand, into one buffer.
template <size_t N> void linhas(QByteArray &out, char letra, wd::ado::Recordset &rs, const Campo (&campos)[N])
{
    // The columns are looked up by name once, before the loop. The same Field objects are then
    // read for each row, as they follow the recordset's current record.
    std::vector<wd::ado::Field> f;
    for (const Campo &c : campos)
        f.push_back(rs(QString::fromLatin1(c.coluna)));
    // A number turned into text may carry the regional decimal sign, while the file needs a point:
    // "4,25" is written as "4.25".
    const QChar decimal = wd::RegionalSettings::current().decimalSeparator();
    for (; !rs.Eof(); rs.MoveNext()) {
        out += letra;
        for (size_t i = 0; i < N; ++i) {
            QString t = f[i].Value().toString().trimmed();
            if (decimal != u'.')
                t.replace(decimal, u'.');
            // Latin-1 has one byte for each character, so the byte count below is also the width
            // in characters.
            const QByteArray b = t.toLatin1();
            // How many spaces are missing: "UN" in a width of 3 gets one after it, "23" in a width
            // of 6 gets four before it. It is negative for a text that is too long, and then
            // nothing is added.
            const int falta = campos[i].largura - int(b.size());
            if (campos[i].direita && falta > 0)
                out.append(falta, ' ');
            out += b;
            if (!campos[i].direita && falta > 0)
                out.append(falta, ' ');
        }
        out += "\r\n";
    }
}

void referencia(const QString &caminho)
{
    QByteArray out;
    // Room for 400 bytes a line is taken at once, so the buffer does not grow again and again
    // while the products are added.
    out.reserve(400 * (produtos + 1));
    wd::ado::Recordset a;
    // linhas() goes through the rows once and forwards, so a forward-only, read-only recordset is
    // enough.
    a.Open(QStringLiteral("Select * from PDA_Config With (NoLock) where Vendedor='01'"), wd::gConnEmpresa(),
           wd::ado::adOpenForwardOnly, wd::ado::adLockReadOnly);
    linhas(out, 'A', a, kConfig);
    a.Close();
    wd::ado::Recordset c;
    // The sort order is part of the result, since main compares the two files byte by byte.
    c.Open(QStringLiteral("Select * from PDA_Produtos With (NoLock) where Vendedor='01' order by Descricao"),
           wd::gConnEmpresa(), wd::ado::adOpenForwardOnly, wd::ado::adLockReadOnly);
    linhas(out, 'C', c, kProdutos);
    c.Close();
    QFile ficheiro(caminho);
    // Opening for writing empties the file, so each run replaces the last one. A failure is only
    // printed here; on the first run the comparison in main then stops the benchmark.
    if (!ficheiro.open(QIODevice::WriteOnly) || ficheiro.write(out) != out.size())
        std::fprintf(stderr, "reference write failed\n");
}

QByteArray conteudo(const QString &caminho)
{
    QFile f(caminho);
    // A file that cannot be opened reads as empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/server");
    {
        // This block ends the server object's life before benchServerIn() opens the same folder.
        wd::db::server::ServerSettings settings;
        settings.passwordIterations = 1000;
        auto server = wd::db::server::ServerFolder::create(folder, QStringLiteral("sa"), password, settings);
        server->createDatabase(wd::bench::benchDatabase);
        server->createDatabase(QStringLiteral("QueltComNet"));
    }
    auto engine = wd::bench::benchServerIn(folder);
    // Each database gets its own session and its own set of scripts; both need their tables before
    // the export runs.
    for (const QString &base : {wd::bench::benchDatabase, QStringLiteral("QueltComNet")}) {
        auto session = engine->createSession();
        wd::db::ConnectionParams p;
        p.server = wd::bench::benchServer;
        p.database = base;
        p.userId = QStringLiteral("sa");
        p.password = password;
        session->open(p);
        wd::db::runSchemaScripts(*session, base == wd::bench::benchDatabase ? QStringLiteral("company")
                                                                           : QStringLiteral("queltcomnet"));
    }
    wd::ado::Engines::registerEngine(wd::bench::benchServer, engine);
    engine->registerAgentJob(wd::bench::benchServer, nomeTarefa, [] {});
    wd::gServidor() = wd::bench::benchServer;
    // Together with the server and login, this has to agree with the connection string further
    // down, which names Pravenor0001.
    wd::gCodigoEmpresa() = QStringLiteral("0001");
    wd::gLoginSQL() = QStringLiteral("sa");
    wd::gPasswordSQL() = password;
    wd::gTipoAutenticacao() = QStringLiteral("SQL");
    wd::gUtilizador() = QStringLiteral("01");
    // The export leaves its file in the temporary folder, so TEMP is pointed at this directory
    // before the first run; the path in nosso relies on it.
    qputenv("TEMP", QFile::encodeName(dir.path()));
    wd::gConnEmpresa().Open(
        QStringLiteral("Provider=SQLOLEDB;Data Source=BENCH;Initial Catalog=Pravenor0001;User ID=sa;Password=") + password);
    wd::ado::Connection conn = wd::gConnEmpresa();
    preenche(conn);

    auto &qcn = wd::exchange::gQueltComNet();
    // The pause is replaced by nothing, so that waiting does not count as export time.
    qcn.setEsperaPDA([](int) {});
    QString postado;
    // Sends nothing: it keeps the path of the attachment for the check below and returns true, so
    // the export carries on as after a successful posting.
    qcn.setPostagemPDA([&](const QString &, const QString &, const QString &, const QString &anexo, const QString &) {
        postado = anexo;
        return true;
    });
    const QString nosso = dir.path() + QStringLiteral("/Tabelas_PDA.txt");
    const QString dele = dir.path() + QStringLiteral("/referencia.txt");
    // Kept as a value rather than returned at once, so that the clearing up at the end also runs
    // when the files differ.
    int estado = 0;
    const bool enviou = qcn.Enviar_Tabela_Para_QUELT_PDA_bln(QStringLiteral("C1"), QStringLiteral("5014"), false);
    referencia(dele);
    const QByteArray a = conteudo(nosso), b = conteudo(dele);
    // Two missing files would compare equal as empty, so the lines are counted as well: 100,000
    // products and one configuration line make 100,001.
    if (!enviou || postado != nosso || a != b || a.count('\n') != produtos + 1) {
        std::fprintf(stderr, "different files (sent %d): %lld and %lld bytes\n", int(enviou), qlonglong(a.size()),
                     qlonglong(b.size()));
        // Looks only at the length both files share. If one is just the beginning of the other,
        // nothing more is printed and the sizes above tell the difference.
        for (qsizetype i = 0; i < qMin(a.size(), b.size()); ++i)
            if (a[i] != b[i]) {
                // Shows 60 bytes starting 20 before the difference; qMax keeps the start from
                // going below 0 near the beginning of the file.
                std::fprintf(stderr, "first difference at %lld: [%s] and [%s]\n", qlonglong(i),
                             a.mid(qMax<qsizetype>(0, i - 20), 60).constData(),
                             b.mid(qMax<qsizetype>(0, i - 20), 60).constData());
                break;
            }
        estado = 1;
    } else {
        wd::bench::compare(
            "pda.export_products", 3,
            [&] { qcn.Enviar_Tabela_Para_QUELT_PDA_bln(QStringLiteral("C1"), QStringLiteral("5014"), false); },
            [&] { referencia(dele); }, "products=100000 bytes=" + std::to_string(a.size()));
    }
    // gQueltComNet() is shared by the whole program, and the posting function refers to the local
    // postado, so both functions are taken out before main ends.
    qcn.setEsperaPDA({});
    qcn.setPostagemPDA({});
    conn.Close();
    // The global connection is replaced by a new one before the engine it was opened on is
    // unregistered.
    wd::gConnEmpresa() = wd::ado::Connection();
    wd::ado::Engines::unregisterEngine(wd::bench::benchServer);
    return estado;
}
