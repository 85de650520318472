// A sales document of 1,000 lines, each with two other taxes (one with a VAT
// code, one without), built as transaction 5001 and posted to the outbox of
// the exchange database through the dispatcher, over the database API and
// the T-SQL layer. Against the same header, lines and three tax sums per line
// read by statements prepared once and bound per call straight on the SQLite
// files, the message written by plain code, one enciphering and one bound
// insert. The cipher is the program's Blowfish on both sides: the stored
// format is its own, and the text it enciphers is the same.

#include "bench_company.h"
#include "bench_util.h"

#include "core/ciphers/cipher_keys.h"
#include "core/ciphers/crypt_blowfish.h"
#include "core/ediv/ediv.h"
#include "core/session/session_state.h"
#include "exchange/quelt_com_net.h"
#include "platform/db/ado/connection.h"
#include "platform/db/ado/engines.h"
#include "platform/db/ado/recordset.h"
#include "platform/runtime/currency.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <string>

namespace {

using wd::Currency;

// Sizes the filling, the reserve and the length check in main, where each line counts for 687
// characters.
constexpr int linhas = 1000;
const char *const chave = "ChaveGeralBench17";

void executa(wd::ado::Connection &conn, const QString &sql)
{
    conn.Execute(sql, nullptr, wd::ado::adExecuteNoRecords);
}

// Stores one document, its lines and their taxes under the key FAC, 00000001, 2024. The same key
// is repeated in posta and bindChave, and all three must agree.
void preenche(wd::ado::Connection &conn)
{
    // LOJA1 is a literal in the reference's message, while the receiver, SEDE, is read back from
    // this row.
    executa(conn, QStringLiteral("insert into QueltComNet_Config (Codigo,CodigoSEDE,Contribuinte,Servidor,Login,"
                                 "Password) values ('LOJA1','SEDE','501234567','BENCH','sa','')"));
    executa(conn, QStringLiteral("insert into TabTipoMov (Codigo,Descricao) values ('FAC','Factura')"));
    // The totals are fixed figures and not the sums of the lines below; both sides only copy them.
    // The accented letters make sure that text outside ASCII goes through the message and the
    // cipher too.
    executa(conn, QString::fromUtf8(
                      "insert into MovCliente (Tipo,Numero,Ano,Data,Codigo,Descricao,Morada,Local,CodPostal,"
                      "Deferencia,Contribuinte,CondPag,DataVenc,DescFinPer,Entregou,PagaComo,ObservaExt,Observa,"
                      "Utilizador,Armazem,Carga,Descarga,Matricula,Caixa,CodigoMorada,Expedicao,Hash,HashControl,"
                      "NotaCertificacao,DataSys,Valor,Desconto,Iva,TotalDoc) values ('FAC','00000001','2024',"
                      "'2024-06-01','C1','João Cliente','Rua 1','Lisboa','1000-001','Exmo.','123456789',30,"
                      "'2024-07-01',0,0,'N','','nota','01','001','Armazém','Cliente','AA-00-00','01','000','001',"
                      "'HASH',1,'Nota','2024-06-01 10:20:30',123456.5,0,28395,151851.5)"));
    // Keeps the 2,000 inserts in one transaction instead of committing each on its own.
    executa(conn, QStringLiteral("begin transaction"));
    for (int i = 0; i < linhas; ++i) {
        executa(conn, QStringLiteral("insert into MovProduto (Tipo,Numero,Ano,Codigo,Identifica,Descricao,QuantNormal,"
                                     "Preco,PrecoAplicado,DescontoPer1,DescontoPer2,DescontoPer3,IvaTabela,IvaTaxa,"
                                     "Unidade,ValorIva,DescontoPerGeral,ValDescontoGeral,ValDesconto1,ValDesconto2,"
                                     "ValDesconto3,TotalDesconto,ValDespesa,DespesaPer,ValorIliq,Portes,ObsLinha,"
                                     "OutUniCod,OutUniQuant,Lote,DataValidade,DataFabrico,TaxaIRS,IncidIRS,ValorIRS,"
                                     "Vendedor,Localizacao,Armazem) values ('FAC','00000001','2024','P%1','{L%1}',"
                                     "'Produto %1',%2,%3,%3,5,0,0,'NO',23,'UN',%4,0,0,1.25,0,0,1.25,0,0,%5,0,'',"
                                     "'',0,'L%1','2025-01-01','2024-01-01',0,0,0,'V1','A1','001')")
                          .arg(i)
                          .arg(i % 7 + 1)
                          .arg(12.5 + i, 0, 'f', 2)
                          .arg((12.5 + i) * 0.23, 0, 'f', 2)
                          .arg((12.5 + i) * (i % 7 + 1), 0, 'f', 2));
        executa(conn, QStringLiteral("insert into ImpostosMovProduto (Tipo,Numero,Ano,CliFor,Terceiro,Produto,"
                                     "Identifica,CodigoImposto,Imposto,ValorIVA,TabIVA) values ('FAC','00000001',"
                                     "'2024','C','C1','P%1','{L%1}','A',%2,%3,'NO'),('FAC','00000001','2024','C',"
                                     "'C1','P%1','{L%1}','B',0.5,0,'')")
                          .arg(i)
                          .arg(0.1 + i * 0.001, 0, 'f', 4)
                          .arg((0.1 + i * 0.001) * 0.23, 0, 'f', 4));
    }
    executa(conn, QStringLiteral("commit transaction"));
}

// Asks for transaction 5001 of the stored document, naming it by type, number and year and leaving
// the other texts empty. The result says whether it was posted.
bool posta()
{
    QString tipo = QStringLiteral("5001"), doc = QStringLiteral("FAC"), numero = QStringLiteral("00000001"), data,
            ano = QStringLiteral("2024"), texto, entidade, cliFor, a1, n1, a2, n2, qem;
    return wd::exchange::gQueltComNet().Gera_Ficheiro_bln(tipo, doc, numero, data, ano, texto, entidade, cliFor, false,
                                                          a1, n1, a2, n2, qem);
}

// The reference: the same reads prepared once, the same text by plain code.
class Referencia {
public:
    Referencia(sqlite3 *empresa, sqlite3 *troca) : m_empresa(empresa), m_troca(troca) {}

    // The whole message of the last run, header and totals included, as it was before enciphering.
    QString mensagem;

    // One run writes the header record, a record for each line and the totals, then enciphers the
    // text and inserts it. The field order and widths are the format itself, so each change has to
    // match the program's side.
    void corre()
    {
        QString m;
        // Room for the full text, 1,253 characters outside the lines and 687 for each, with a
        // little to spare so that appending does not reallocate.
        m.reserve(1300 + 687 * linhas);
        sqlite3_stmt *sede = st(m_empresa, "SELECT CodigoSEDE FROM QueltComNet_Config LIMIT 1");
        sqlite3_step(sede);
        const QString receptor = texto(sede, 0);
        // The fields are taken by position below, so a column added or moved here shifts the width
        // tables and the totals as well. The statement stays on its row until the totals have been
        // read.
        sqlite3_stmt *h = st(m_empresa, "SELECT Data,Codigo,Descricao,Morada,Local,CodPostal,Deferencia,Contribuinte,"
                                        "Tipo,CondPag,DataVenc,DescFinPer,Entregou,PagaComo,ObservaExt,Observa,"
                                        "Utilizador,Armazem,Carga,Descarga,Matricula,Caixa,CodigoMorada,Expedicao,"
                                        "Hash,HashControl,NotaCertificacao,DataSys,Valor,Desconto,Iva,TotalDoc FROM "
                                        "MovCliente WHERE Tipo=?1 AND Numero=?2 AND Ano=?3");
        bindChave(h);
        sqlite3_step(h);
        sqlite3_stmt *tm = st(m_empresa, "SELECT Descricao FROM TabTipoMov WHERE Codigo=?1");
        sqlite3_bind_text(tm, 1, "FAC", -1, SQLITE_STATIC);
        sqlite3_step(tm);
        m += esq(QStringLiteral("LOJA1"), 10) + esq(receptor, 10) + esq(texto(h, 0), 10) + QStringLiteral("5001")
             + esq(QStringLiteral("00000001"), 10);
        // Widths of columns 1 to 8, from Codigo to Tipo, hence the index c - 1: column 2,
        // Descricao, takes 50 characters.
        static const int largura[] = {10, 50, 50, 50, 10, 20, 12, 3};
        for (int c = 1; c <= 8; ++c)
            m += esq(texto(h, c), largura[c - 1]);
        // Amounts and numbers are aligned to the right and texts to the left; CondPag 30 becomes
        // eight blanks and "30".
        m += dir(dinheiro(h, 9), 10) + esq(texto(h, 10), 10) + dir(dinheiro(h, 11), 20) + dir(numero(h, 12), 20);
        // Widths of columns 13 to 23, from PagaComo to Expedicao, hence c - 13: column 18, Carga,
        // takes 60 characters.
        static const int resto[] = {1, 30, 100, 20, 3, 60, 60, 30, 2, 3, 3};
        for (int c = 13; c <= 23; ++c)
            m += esq(texto(h, c), resto[c - 13]);
        // The 24 blanks hold the place of a stretch with no value here and must stay, or the later
        // fields would move. With its line end this record is 1,163 characters long.
        m += QStringLiteral("CN") + esq(texto(tm, 0), 50) + QString(24, u' ') + esq(texto(h, 24), 300)
             + dir(numero(h, 25), 10) + esq(texto(h, 26), 100) + esq(dataHora(texto(h, 27)), 54)
             + QStringLiteral("\r\n");

        // Lines go out in the order of their record number. Ordering by product would not do, as
        // P10 sorts before P2 as text.
        sqlite3_stmt *l = st(m_empresa, "SELECT Codigo,Identifica,Descricao,QuantNormal,Preco,DescontoPer1,"
                                        "DescontoPer2,DescontoPer3,IvaTabela,IvaTaxa,Unidade,ValorIva,DescontoPerGeral,"
                                        "ValDescontoGeral,ValDesconto1,ValDesconto2,ValDesconto3,TotalDesconto,"
                                        "ValDespesa,DespesaPer,ValorIliq,Portes,ObsLinha,OutUniCod,OutUniQuant,Lote,"
                                        "DataValidade,DataFabrico,TaxaIRS,IncidIRS,ValorIRS,PrecoAplicado,Vendedor,"
                                        "Localizacao,Armazem FROM MovProduto WHERE Tipo=?1 AND Numero=?2 AND Ano=?3 "
                                        "ORDER BY NumRegisto");
        bindChave(l);
        while (sqlite3_step(l) == SQLITE_ROW) {
            // Copies that live through the whole turn of the loop, because imposto binds them
            // without SQLite taking a copy of its own.
            const QByteArray produto = bytes(l, 0), identifica = bytes(l, 1);
            // Quantity and price carry four decimals; the discounts and the VAT rate carry two.
            m += esq(texto(l, 0), 15) + esq(texto(l, 2), 70) + dir(fixo(l, 3, 4), 20) + dir(fixo(l, 4, 4), 20)
                 + dir(fixo(l, 5, 2), 10) + dir(fixo(l, 6, 2), 10) + dir(fixo(l, 7, 2), 10) + esq(texto(l, 8), 2)
                 + dir(fixo(l, 9, 2), 10) + esq(texto(l, 10), 20);
            // The eleven amounts from ValorIva to Portes share one form, four decimals in 20
            // characters, so they can go in a loop as long as the columns stay together.
            for (int c = 11; c <= 21; ++c)
                m += dir(fixo(l, c, 4), 20);
            m += esq(texto(l, 22), 20) + esq(texto(l, 23), 20) + dir(fixo(l, 24, 4), 20) + esq(texto(l, 25), 20)
                 + esq(texto(l, 26), 10) + esq(texto(l, 27), 10) + dir(fixo(l, 28, 4), 20) + dir(fixo(l, 29, 4), 20)
                 + dir(fixo(l, 30, 4), 20);
            m += dir(grupos(imposto("SELECT Imposto FROM ImpostosMovProduto WHERE Tipo=?1 AND Numero=?2 AND Ano=?3 "
                                    "AND CliFor='C' AND Terceiro=?4 AND TabIVA<>'' AND Produto=?5 AND Identifica=?6",
                                    produto, identifica),
                            4),
                     20);
            m += dir(grupos(imposto("SELECT ValorIVA FROM ImpostosMovProduto WHERE Tipo=?1 AND Numero=?2 AND Ano=?3 "
                                    "AND CliFor='C' AND Terceiro=?4 AND Produto=?5 AND Identifica=?6",
                                    produto, identifica),
                            4),
                     20);
            // Sum of the taxes whose code is empty, here the 0.5 of tax B. A NULL code would fall
            // in neither this sum nor the first.
            m += dir(grupos(imposto("SELECT Imposto FROM ImpostosMovProduto WHERE Tipo=?1 AND Numero=?2 AND Ano=?3 "
                                    "AND CliFor='C' AND Terceiro=?4 AND TabIVA='' AND Produto=?5 AND Identifica=?6",
                                    produto, identifica),
                            4),
                     20);
            // The 28 blanks and the line end bring the record to its 687 characters.
            m += dir(fixo(l, 31, 4), 20) + esq(texto(l, 32), 2) + esq(texto(l, 33), 5) + esq(texto(l, 34), 3)
                 + QString(28, u' ') + QStringLiteral("\r\n");
        }
        // Read from the header row, still current after the loop. This part is 90 characters with
        // no line end, which together with the header record gives the 1,253 that main expects.
        m += QStringLiteral("TOTAIS$$$$") + dir(dinheiro(h, 28), 20) + dir(dinheiro(h, 29), 20)
             + dir(dinheiro(h, 30), 20) + dir(dinheiro(h, 31), 20);

        wd::clsCrypBlowfish cifra;
        // Held in a local because the insert below binds it by pointer and reads it when it is
        // stepped.
        const QByteArray conteudo = cifra.EncryptString(m, QString::fromLatin1(chave), true).toUtf8();
        // The row carries the document's date and number in clear beside the enciphered content.
        // Each run adds another such row.
        sqlite3_stmt *ins = st(m_troca, "INSERT INTO FicheirosEnviar (Emissor,Contribuinte,Receptor,Data,NumDocumento,"
                                        "Tipo,Conteudo,Enviada,EnviadaData,EnviadaNomeFicheiro,Modulo,DataEntrega,"
                                        "HoraEntrega,Utilizador,Resposta,DataSys,Tentativas,NomeFicheiro1,"
                                        "NomeFicheiro2) VALUES ('LOJA1','501234567',?1,'2024-06-01','00000001','5001',"
                                        "?2,'N','','',2,'','','01',0,tsql_getdate(),0,'','')");
        const QByteArray para = receptor.toUtf8();
        sqlite3_bind_text(ins, 1, para.constData(), int(para.size()), SQLITE_STATIC);
        sqlite3_bind_text(ins, 2, conteudo.constData(), int(conteudo.size()), SQLITE_STATIC);
        if (sqlite3_step(ins) != SQLITE_DONE)
            std::fprintf(stderr, "reference insert: %s\n", sqlite3_errmsg(m_troca));
        mensagem = m;
    }

private:
    // The header, line and tax statements all use ?1, ?2 and ?3 for type, number and year, so one
    // binding serves them all. The literals last for the whole program, which makes SQLITE_STATIC
    // right here.
    static void bindChave(sqlite3_stmt *s)
    {
        sqlite3_bind_text(s, 1, "FAC", -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 2, "00000001", -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 3, "2024", -1, SQLITE_STATIC);
    }
    // Adds up the first column of the given statement for one line's taxes. The SQL must use ?4
    // for the customer, ?5 for the product and ?6 for the line's identity. The sum is kept in
    // Currency, so decimals like 0.1 add exactly.
    Currency imposto(const char *sql, const QByteArray &produto, const QByteArray &identifica)
    {
        sqlite3_stmt *s = st(m_empresa, sql);
        bindChave(s);
        sqlite3_bind_text(s, 4, "C1", -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 5, produto.constData(), int(produto.size()), SQLITE_STATIC);
        sqlite3_bind_text(s, 6, identifica.constData(), int(identifica.size()), SQLITE_STATIC);
        Currency total;
        while (sqlite3_step(s) == SQLITE_ROW)
            total += wd::bench::moneyColumn(s, 0);
        return total;
    }
    static QByteArray bytes(sqlite3_stmt *s, int c)
    {
        return QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(s, c)));
    }
    // A NULL becomes an empty text, which then fills its field with blanks.
    static QString texto(sqlite3_stmt *s, int c)
    {
        return sqlite3_column_type(s, c) == SQLITE_NULL
                   ? QString()
                   : QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, c)));
    }
    // A number with up to four decimals and no trailing zeros: 0.5000 becomes 0.5 and 1.0000
    // becomes 1. A NULL stays empty and is not written as 0.
    static QString numero(sqlite3_stmt *s, int c)
    {
        if (sqlite3_column_type(s, c) == SQLITE_NULL)
            return {};
        QString t = QString::number(sqlite3_column_double(s, c), 'f', 4);
        while (t.endsWith(u'0'))
            t.chop(1);
        if (t.endsWith(u'.'))
            t.chop(1);
        return t;
    }
    // A money column as its shortest text ("12.5").
    static QString dinheiro(sqlite3_stmt *s, int c)
    {
        return sqlite3_column_type(s, c) == SQLITE_NULL ? QString() : wd::bench::moneyColumn(s, c).toString();
    }
    static QString fixo(sqlite3_stmt *s, int c, int decimais)
    {
        return grupos(wd::bench::moneyColumn(s, c), decimais);
    }
    // Grouped by threes with ",", "." and the decimals.
    static QString grupos(Currency v, int decimais)
    {
        // The scaled value counts ten-thousandths, so dividing by 10000 leaves the whole part. The
        // sign is put back at the end, which keeps it out of the grouping.
        QString inteiros = QString::number(std::llabs(v.scaled()) / 10000);
        for (qsizetype i = inteiros.size() - 3; i > 0; i -= 3)
            inteiros.insert(i, u',');
        // Padding to four digits keeps the leading zeros: 0.0253 has the remainder 253 and must
        // give 0253. Fewer decimals are cut, not rounded, so 12.3456 with two gives 12.34.
        const QString fraccao = QStringLiteral("%1").arg(std::llabs(v.scaled()) % 10000, 4, 10, QLatin1Char('0'));
        return (v.scaled() < 0 ? QStringLiteral("-") : QString()) + inteiros + u'.' + fraccao.left(decimais);
    }
    static QString dataHora(const QString &iso)
    {
        // Only the first 19 characters are read, which drops any fraction of a second: 2024-06-01
        // 10:20:30 becomes 01-06-2024 10:20:30. A text in another form gives an empty result.
        const QDateTime t = QDateTime::fromString(iso.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return t.toString(QStringLiteral("dd-MM-yyyy HH:mm:ss"));
    }
    static QString esq(const QString &v, int largura)
    {
        // Line breaks inside a value become blanks because a line break ends a record. Cutting and
        // then padding makes the field exactly as wide as asked, whatever the value.
        QString t = v.trimmed();
        t.replace(u'\r', u' ').replace(u'\n', u' ');
        return t.left(largura).leftJustified(largura, u' ');
    }
    // Pads on the left but does not cut, so a number has to fit its width or the fields after it
    // would move.
    static QString dir(const QString &v, int largura) { return v.trimmed().rightJustified(largura, u' '); }

    sqlite3 *m_empresa;
    sqlite3 *m_troca;
    wd::bench::PreparedStatements st;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    auto engine = wd::bench::createCompany(dir.path());
    engine->createDatabase(wd::bench::benchServer, QStringLiteral("QueltComNet"));
    {
        // This session serves only to create the outbox tables, and the block keeps it out of the
        // rest of the run.
        auto session = engine->createSession();
        wd::db::ConnectionParams p;
        p.server = wd::bench::benchServer;
        p.database = QStringLiteral("QueltComNet");
        session->open(p);
        wd::db::runSchemaScripts(*session, QStringLiteral("queltcomnet"));
    }
    // Has to be set before the first post, so that the program's side enciphers under the key the
    // reference passes directly.
    qputenv(wd::cipherkeys::GeneralKeyVariable, chave);
    wd::ado::Engines::registerEngine(wd::bench::benchServer, engine);
    wd::gServidor() = wd::bench::benchServer;
    wd::gCodigoEmpresa() = QStringLiteral("0001");
    wd::gLoginSQL() = QStringLiteral("sa");
    wd::gTipoAutenticacao() = QStringLiteral("SQL");
    wd::gUtilizador() = QStringLiteral("01");
    // Opened only after the engine is registered and the session values are set; the filling then
    // goes through this same connection.
    wd::gConnEmpresa().Open(QStringLiteral("Provider=SQLOLEDB;Data Source=BENCH;Initial Catalog=Pravenor0001"));
    wd::ado::Connection conn = wd::gConnEmpresa();
    preenche(conn);

    wd::db::tsql::FunctionContext context;
    // The direct handles are opened on the files the engine made, once the company's file has been
    // filled.
    sqlite3 *empresa = wd::bench::openCompanyFile(dir.path(), context);
    sqlite3 *troca = wd::bench::openDirect(dir.path() + QStringLiteral("/QueltComNet.sqlite"), context);
    // Statistics for both sides, so that a line's taxes are found by its
    // identity rather than among the whole document's.
    sqlite3_exec(empresa, "ANALYZE", nullptr, nullptr, nullptr);
    int estado = 0;
    {
        // The block ends the reference and its statements before the handles are closed.
        Referencia ref(empresa, troca);
        const bool postou = posta();
        // Taken right after the post, before anything else can replace the last report. This is
        // the text before enciphering, so a difference can be shown in readable form.
        const QString nossa = wd::exchange::gQueltComNet().relatorio().mensagem();
        ref.corre();
        // For 1,000 lines the length must be 688,253. Checking it too keeps two texts that are
        // wrong in the same way from passing by being equal.
        if (!postou || nossa != ref.mensagem || nossa.size() != 1253 + 687 * linhas) {
            std::fprintf(stderr, "different messages (posted %d): %lld and %lld characters\n", int(postou),
                         qlonglong(nossa.size()), qlonglong(ref.mensagem.size()));
            // In the printed position, the first 1,163 characters are the header; past them,
            // dividing the rest by 687 gives the line and the column.
            for (qsizetype i = 0; i < qMin(nossa.size(), ref.mensagem.size()); ++i)
                if (nossa[i] != ref.mensagem[i]) {
                    std::fprintf(stderr, "first difference at %lld: [%s] and [%s]\n", qlonglong(i),
                                 qPrintable(nossa.mid(i, 30)), qPrintable(ref.mensagem.mid(i, 30)));
                    break;
                }
            estado = 1;
        } else {
            // Reached only when both texts agree, so the times compare equal work. The outbox
            // grows on both sides by one row a run.
            wd::bench::compare("exchange.post_5001_1000", 5, [] { posta(); }, [&] { ref.corre(); },
                               "lines=1000 characters=" + std::to_string(nossa.size()));
        }
    }
    sqlite3_close(troca);
    sqlite3_close(empresa);
    conn.Close();
    // Empties the global, which outlives main's locals, before its engine is withdrawn.
    wd::gConnEmpresa() = wd::ado::Connection();
    wd::ado::Engines::unregisterEngine(wd::bench::benchServer);
    return estado;
}
