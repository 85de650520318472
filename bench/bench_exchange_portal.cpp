// A customer's table of 5,000 products sent to its order portal (5019):
// each product priced by the user's rules, its discounts, the discount
// table's row and its VAT code, the "<Pro>" line written, the lines posted
// through the dispatcher; over the database API and the T-SQL layer.
// Against the same reads per product (price and discounts, discount-table
// row, VAT row) by statements prepared once and bound per call straight on
// the SQLite files, the same lines by plain code, one enciphering (the
// program's Blowfish, the stored format's own) and one bound insert.

#include "bench_company.h"
#include "bench_util.h"

#include "core/ciphers/cipher_keys.h"
#include "core/ciphers/crypt_blowfish.h"
#include "core/parameters/parametros_gerais.h"
#include "core/session/session_state.h"
#include "exchange/quelt_com_net.h"
#include "platform/db/ado/connection.h"
#include "platform/db/ado/engines.h"
#include "platform/db/ado/recordset.h"
#include "platform/runtime/currency.h"
#include "ui/controls/control_clock.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <string>

namespace {

using wd::Currency;

// Sizes both the filling loop and the length check in main. Every product gives one fixed line of
// 137 characters, so 5,000 products must give 685,000.
constexpr int produtos = 5000;
// Goes into the environment for the program's side and straight into the cipher call on the
// reference's side, so both encipher under one key.
const char *const chave = "ChaveGeralBench17";
// The fixed clock of the run. The reference's header carries this date and time as literal text,
// so a change here needs the same change there.
const QDateTime momento(QDate(2025, 2, 3), QTime(9, 5, 7));

void executa(wd::ado::Connection &conn, const QString &sql)
{
    conn.Execute(sql, nullptr, wd::ado::adExecuteNoRecords);
}

// Fills only what this transaction reads. The codes used here come back as literals in the
// reference and as session values in main, so they have to be changed together.
void preenche(wd::ado::Connection &conn)
{
    executa(conn, QStringLiteral("insert into QueltComNet_Config (Codigo,CodigoSEDE,Contribuinte,Servidor,Login,"
                                 "Password) values ('LOJA1','SEDE','501234567','BENCH','sa','')"));
    executa(conn, QStringLiteral("insert into ParamGeral (TabDescontosMandaDataVazia) values ('0')"));
    // The row belongs to user 01, the one main puts in the session before sending.
    executa(conn, QStringLiteral("insert into UtilConfGeral (Utilizador,Precario,PVP,Descontos,Desconto1,Desconto2,"
                                 "Desconto3) values ('01','P',1,'P','1','2','3')"));
    executa(conn, QStringLiteral("insert into Clientes (Codigo,ID_QueltComNet) values ('C1','PORTAL1')"));
    // One code with the tax included in the price and one without, so that both ways of working
    // out net and gross prices are exercised.
    executa(conn, QStringLiteral("insert into TabIva (Codigo,Incluido) values ('1',1),('2',0)"));
    // The list of products to send is itself data: this stored statement selects and orders them.
    // The reference has to use the same order by Codigo, since the two texts are compared
    // character by character.
    executa(conn, QStringLiteral("insert into QueltComNetTabelasEnviar_EncoQEM (Chave,Activo,SelectEnviar) values "
                                 "('C1PRODUTOS','SIM','Select Codigo,Descricao,IvaTabVenda,IvaTaxaVenda,"
                                 "IvaTaxaCompra,Medic,Medic_RetiraIvaCompras from Produtos order by Codigo')"));
    // One transaction around all the inserts; otherwise each of the 5,000 would be committed on
    // its own.
    executa(conn, QStringLiteral("begin transaction"));
    // Product 7, for example, gets code P00007, price 12.59, first discount 7, VAT code 2 and rate
    // 13. The zero padding makes the text order of the codes the same as their numeric order.
    for (int i = 0; i < produtos; ++i)
        executa(conn, QStringLiteral("insert into Produtos (Codigo,Descricao,PrecoVenda1,DescontoVenda1,DescontoVenda2,"
                                     "DescontoVenda3,IvaTabVenda,IvaTaxaVenda,IvaTaxaCompra,Medic,"
                                     "Medic_RetiraIvaCompras) values ('P%1','Produto %1',%2,%3,0,1.5,'%4',%5,6,'0',0)")
                          .arg(i, 5, 10, QLatin1Char('0'))
                          .arg(10 + i * 0.37, 0, 'f', 2)
                          .arg(i % 20)
                          .arg(i % 2 + 1)
                          .arg(i % 3 == 0 ? QStringLiteral("23") : QStringLiteral("13")));
    executa(conn, QStringLiteral("commit transaction"));
}

// The reference: the same reads prepared once, the same lines by plain code.
class Referencia {
public:
    Referencia(sqlite3 *empresa, sqlite3 *troca) : m_empresa(empresa), m_troca(troca) {}

    // The product lines of the last run, without the message header, for main to compare with the
    // program's.
    QString linhas;

    // One whole run: list the products, make three keyed reads for each, write its line, then
    // encipher the message and insert it. All of it is inside the timed part.
    void corre()
    {
        QString texto;
        texto.reserve(137 * produtos);
        // This cursor stays open through the loop while the price, discount and VAT statements are
        // stepped inside it, so none of them may share its statement.
        sqlite3_stmt *lista = st(m_empresa, "SELECT Codigo,Descricao,IvaTabVenda,IvaTaxaVenda FROM Produtos "
                                            "ORDER BY Codigo");
        while (sqlite3_step(lista) == SQLITE_ROW) {
            // A copy, because the bindings below are SQLITE_STATIC: SQLite keeps only the pointer,
            // and the buffer must stay unchanged until both lookups have been stepped.
            const QByteArray codigo = bytes(lista, 0);
            sqlite3_stmt *p = st(m_empresa, "SELECT PrecoVenda1,DescontoVenda1,DescontoVenda2,DescontoVenda3 FROM "
                                            "Produtos WHERE Codigo=?1");
            sqlite3_bind_text(p, 1, codigo.constData(), int(codigo.size()), SQLITE_STATIC);
            sqlite3_step(p);
            Currency preco = dinheiro(p, 0), d1 = dinheiro(p, 1), d2 = dinheiro(p, 2), d3 = dinheiro(p, 3);
            // The filling above adds no row to this table, so the lookup costs its time without
            // changing those prices. It stays because the program's side makes the same read.
            sqlite3_stmt *t = st(m_empresa, "SELECT PrecoDesc,PrecoDigit,Desc1Digit,Desc2Digit,Desc3Digit FROM "
                                            "TabDescontos WHERE Cliente=?1 AND Produto=?2 AND Armazem LIKE ?3");
            sqlite3_bind_text(t, 1, "C1", -1, SQLITE_STATIC);
            sqlite3_bind_text(t, 2, codigo.constData(), int(codigo.size()), SQLITE_STATIC);
            // Matches a warehouse list that holds "001;" at any place; 001 is the warehouse main
            // sets in the general parameters.
            sqlite3_bind_text(t, 3, "%001;%", -1, SQLITE_STATIC);
            // A row found here replaces the price and all three discounts together, even where its
            // values are zero.
            if (sqlite3_step(t) == SQLITE_ROW) {
                preco = dinheiro(t, 1);
                d1 = dinheiro(t, 2);
                d2 = dinheiro(t, 3);
                d3 = dinheiro(t, 4);
            }
            const QByteArray ivaTab = bytes(lista, 2);
            sqlite3_stmt *iva = st(m_empresa, "SELECT Incluido FROM TabIva WHERE Codigo=?1");
            sqlite3_bind_text(iva, 1, ivaTab.constData(), int(ivaTab.size()), SQLITE_STATIC);
            // A code with no VAT row counts as tax not included. The test for a row comes first,
            // so the column is read only when there is one.
            const bool incluido = sqlite3_step(iva) == SQLITE_ROW && sqlite3_column_int(iva, 0) == 1;
            const double r = wd::bench::moneyColumn(lista, 3).toDouble();
            // Net price first, gross next. Product 0 costs 10.00 with 23% included: net 10 / 1.23
            // = 8.13, gross 10.00. Product 1 costs 10.37 with 13% to add: net 10.37, gross 11.72.
            const double liquido = incluido ? preco.toDouble() / (r / 100 + 1) : preco.toDouble();
            const double bruto = incluido ? preco.toDouble() : preco.toDouble() * (r / 100 + 1);
            // The widths are 5+10+15+50+15+15+6+6+6+1+6 and the line end 2, together 137.
            // Justifying pads but does not cut, so a longer value would push the rest of the line
            // out of place.
            texto += QStringLiteral("<Pro>") + QStringLiteral("PORTAL1").leftJustified(10, u' ')
                     + QString::fromUtf8(codigo).leftJustified(15, u' ')
                     + QString::fromUtf8(bytes(lista, 1)).leftJustified(50, u' ')
                     + grupos(Currency::fromDouble(liquido)).rightJustified(15, u' ')
                     + grupos(Currency::fromDouble(bruto)).rightJustified(15, u' ') + grupos(d1).rightJustified(6, u' ')
                     + grupos(d2).rightJustified(6, u' ') + grupos(d3).rightJustified(6, u' ')
                     + QString::fromUtf8(ivaTab).leftJustified(1, u' ') + simples(r).rightJustified(6, u' ')
                     + QStringLiteral("\r\n");
        }
        // The header is 46 characters: 10 for the sender, 10 for the receiver, 4 for the type, 10
        // for the date, two blanks, 8 for the time and the line end. Main skips that many in the
        // program's message.
        const QString mensagem = QStringLiteral("LOJA1     PORTAL1   50192025-02-03  09:05:07\r\n") + texto;
        // Built anew in each run, so setting up the cipher is part of the measured time.
        wd::clsCrypBlowfish cifra;
        const QByteArray conteudo = cifra.EncryptString(mensagem, QString::fromLatin1(chave), true).toUtf8();
        // Each run adds one more row to the outbox. tsql_getdate is not an SQLite function, so it
        // must be registered on this handle before the statement is prepared.
        sqlite3_stmt *ins = st(m_troca, "INSERT INTO FicheirosEnviar (Emissor,Contribuinte,Receptor,Data,NumDocumento,"
                                        "Tipo,Conteudo,Enviada,EnviadaData,EnviadaNomeFicheiro,Modulo,DataEntrega,"
                                        "HoraEntrega,Utilizador,Resposta,DataSys,Tentativas,NomeFicheiro1,"
                                        "NomeFicheiro2) VALUES ('LOJA1','501234567','PORTAL1','2025-02-03','','5019',"
                                        "?1,'N','','',2,'','','01',0,tsql_getdate(),0,'','')");
        sqlite3_bind_text(ins, 1, conteudo.constData(), int(conteudo.size()), SQLITE_STATIC);
        // A failed insert is only reported; the run goes on and the lines are still kept for the
        // comparison.
        if (sqlite3_step(ins) != SQLITE_DONE)
            std::fprintf(stderr, "reference insert: %s\n", sqlite3_errmsg(m_troca));
        linhas = texto;
    }

private:
    // Copies the text, since SQLite's pointer holds only until the statement is stepped or reset.
    // A NULL column gives an empty array.
    static QByteArray bytes(sqlite3_stmt *s, int c)
    {
        return QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(s, c)));
    }
    static Currency dinheiro(sqlite3_stmt *s, int c)
    {
        return wd::bench::moneyColumn(s, c);
    }
    // Two decimals, halves away from zero, grouped by threes.
    static QString grupos(Currency v)
    {
        // The scaled value counts ten-thousandths, so adding 50 before dividing by 100 rounds to
        // cents: 11.7181 is 117181, which becomes 1172 and prints as 11.72.
        const qint64 centimos = (std::llabs(v.scaled()) + 50) / 100;
        QString inteiros = QString::number(centimos / 100);
        // Works from the right so that earlier insertions don't move later positions: 1234567
        // becomes 1234,567 and then 1,234,567.
        for (qsizetype i = inteiros.size() - 3; i > 0; i -= 3)
            inteiros.insert(i, u',');
        return (v.scaled() < 0 ? QStringLiteral("-") : QString()) + inteiros + u'.'
               + QStringLiteral("%1").arg(centimos % 100, 2, 10, QLatin1Char('0'));
    }
    // Shortest form of a rate, at most four decimals: 23.0000 becomes 23 and 6.5000 becomes 6.5.
    // The fixed format always writes a point, so the zeros of 100 are not eaten.
    static QString simples(double r)
    {
        QString t = QString::number(r, 'f', 4);
        while (t.endsWith(u'0'))
            t.chop(1);
        if (t.endsWith(u'.'))
            t.chop(1);
        return t;
    }

    sqlite3 *m_empresa;
    sqlite3 *m_troca;
    // Holds statements made on both handles, so this object has to be gone before main closes
    // them.
    wd::bench::PreparedStatements st;
};

} // namespace

int main(int argc, char **argv)
{
    // The progress window is a widget, on the offscreen platform.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt picks the platform while constructing the application, so the variable has to be set
    // before this line.
    QApplication app(argc, argv);
    QTemporaryDir dir;
    auto engine = wd::bench::createCompany(dir.path());
    // The outbox lives in a database of its own beside the company's; the block below creates its
    // tables.
    engine->createDatabase(wd::bench::benchServer, QStringLiteral("QueltComNet"));
    {
        auto session = engine->createSession();
        wd::db::ConnectionParams p;
        p.server = wd::bench::benchServer;
        p.database = QStringLiteral("QueltComNet");
        session->open(p);
        wd::db::runSchemaScripts(*session, QStringLiteral("queltcomnet"));
    }
    qputenv(wd::cipherkeys::GeneralKeyVariable, chave);
    // Registered before the connection is opened, because the Data Source in the connection string
    // is looked up among the registered engines.
    wd::ado::Engines::registerEngine(wd::bench::benchServer, engine);
    wd::gServidor() = wd::bench::benchServer;
    wd::gCodigoEmpresa() = QStringLiteral("0001");
    wd::gLoginSQL() = QStringLiteral("sa");
    wd::gTipoAutenticacao() = QStringLiteral("SQL");
    wd::gUtilizador() = QStringLiteral("01");
    wd::parametrosGerais().gArmazem = QStringLiteral("001");
    // Both clocks, that of the controls and that of the exchange, are pinned to the same moment so
    // that the header and the dates don't depend on the day of the run.
    wd::ui::setControlsToday([] { return momento.date(); });
    wd::exchange::gQueltComNet().setRelogio([] { return momento; });
    wd::gConnEmpresa().Open(QStringLiteral("Provider=SQLOLEDB;Data Source=BENCH;Initial Catalog=Pravenor0001"));
    wd::ado::Connection conn = wd::gConnEmpresa();
    preenche(conn);

    // Declared ahead of the two direct handles so that it lives as long as they do.
    wd::db::tsql::FunctionContext context;
    sqlite3 *empresa = wd::bench::openCompanyFile(dir.path(), context);
    sqlite3 *troca = wd::bench::openDirect(dir.path() + QStringLiteral("/QueltComNet.sqlite"), context);
    // Run after the filling, since the planner's statistics are taken from the rows present at
    // that time.
    sqlite3_exec(empresa, "ANALYZE", nullptr, nullptr, nullptr);
    const auto nosso = [] {
        return wd::exchange::gQueltComNet().Enviar_Tabela_Para_EncoQEM_bln(QStringLiteral("C1"),
                                                                          QStringLiteral("PRODUTOS"));
    };
    int estado = 0;
    {
        // The inner block ends the reference, with its prepared statements, before the handles are
        // closed below.
        Referencia ref(empresa, troca);
        // Each side runs once untimed, and the texts must agree before anything is measured.
        const bool enviou = nosso();
        const QString nossa = wd::exchange::gQueltComNet().relatorio().mensagem().mid(46);
        ref.corre();
        // The exact length is checked as well, so that two equally empty or equally short texts
        // don't pass as a match.
        if (!enviou || nossa != ref.linhas || nossa.size() != 137 * produtos) {
            std::fprintf(stderr, "different lines (sent %d): %lld and %lld characters\n", int(enviou),
                         qlonglong(nossa.size()), qlonglong(ref.linhas.size()));
            // Dividing the printed position by 137 gives the product and the remainder gives the
            // column in its line. If one text is just the beginning of the other, only the lengths
            // above are printed.
            for (qsizetype i = 0; i < qMin(nossa.size(), ref.linhas.size()); ++i)
                if (nossa[i] != ref.linhas[i]) {
                    std::fprintf(stderr, "first difference at %lld: [%s] and [%s]\n", qlonglong(i),
                                 qPrintable(nossa.mid(i - 20, 60)), qPrintable(ref.linhas.mid(i - 20, 60)));
                    break;
                }
            estado = 1;
        } else {
            wd::bench::compare("exchange.portal_5000", 5, [&] { nosso(); }, [&] { ref.corre(); },
                               "products=5000 characters=" + std::to_string(nossa.size()));
        }
    }
    sqlite3_close(troca);
    sqlite3_close(empresa);
    conn.Close();
    // The global outlives main's locals, so it is emptied before the engine is withdrawn and the
    // temporary folder removed.
    wd::gConnEmpresa() = wd::ado::Connection();
    wd::ado::Engines::unregisterEngine(wd::bench::benchServer);
    return estado;
}
