// The print gate with the signing's own checks behind it (PodeImprimirDocumento,
// messages off): the opening year, the layout's fingerprint against its stamp,
// the SAF-T class, the type, the signature re-made over the signed text and its
// predecessor, the control value made again and deciphered beside the stored
// one, the exemption reasons and the outside-document check. Two shapes: one
// signed invoice of 1,000 lines, and 1,000 signed invoices of three lines
// each, one in five with its total changed and one in seven with a line's price
// changed after posting. Against the same reads prepared once and bound per
// call straight on the SQLite file, the signature made by OpenSSL from the key
// file read for each document, the clear text built from the rows and compared
// with the stored value deciphered (the same cipher engine: the stored format
// has its own tables). Both sides must give the same verdicts.

#include "bench_company.h"
#include "bench_util.h"

#include "core/ciphers/blowfish_engine.h"
#include "core/ciphers/cipher_keys.h"
#include "core/ediv/ediv.h"
#include "core/session/session_state.h"
#include "fiscal/signing/controlo_documento.h"
#include "fiscal/signing/pode_imprimir_documento.h"
#include "fiscal/gate/servicos_assinatura_porta.h"
#include "fiscal/gate/validar_layout_impressao.h"
#include "fiscal/signing/gerar_assinatura.h"
#include "fiscal/signing/registo_documento.h"
#include "fiscal/signing/validar_assinatura.h"
#include "fiscal/signing/validar_controlo_documento.h"
#include "platform/db/ado/connection.h"
#include "platform/db/ado/engines.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/currency.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using wd::Currency;

// Lines of the single FAG invoice, which measures the gate when the rows of one document weigh
// most.
constexpr int linhasGrande = 1000;
// Also sets how many refusals main expects, through the one-in-five and one-in-seven counts.
constexpr int documentos = 1000;
// At least two, since the later price change is made to line P0002.
constexpr int linhasPequeno = 3;

// Eight digits with leading zeros, so comparing the numbers as text keeps their numeric order. The
// search for the preceding invoice depends on that, with its "Numero < ?2" and descending order.
QString numero(int i) { return QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0')); }
// Three invoices a day through the year, in the order of their numbers.
QString dataDe(int i) { return QDate(2024, 1, 1).addDays(i / 3).toString(Qt::ISODate); }

// Uses the session's connection, so what runs between BeginTrans and CommitTrans in lanca belongs
// to that transaction.
void executa(const QString &sql) { wd::gConnEmpresa().Execute(sql, nullptr, wd::ado::adExecuteNoRecords); }

// Posts invoice `n` of type `tipo` as the header writers do.
void lanca(const QString &tipo, int n, int linhas, const QString &data, int segundo)
{
    wd::ado::Connection &conn = wd::gConnEmpresa();
    const QString num = numero(n);
    Currency total;
    // The same amounts as the line prices below, so header and rows agree. Three lines give 1.5 +
    // 2.5 + 3.5 = 7.50, and a thousand give 25000.00.
    for (int j = 1; j <= linhas; ++j)
        total = total + Currency::fromDouble(j % 50 + 0.5);
    // Header, lines and control value go in together. A failure exits the program before the
    // commit, so no half-posted invoice is measured.
    conn.BeginTrans();
    // The time is 10 o'clock plus the given seconds, so 61 becomes 10:01:01. Invoice 1000 ends at
    // 10:16:40; from 3600 on the minutes would start again.
    QString hash, nota,
        dataSys = data + QStringLiteral(" 10:%1:%2").arg(segundo / 60 % 60, 2, 10, QLatin1Char('0')).arg(segundo % 60, 2, 10, QLatin1Char('0'));
    qint16 hashControl = 0;
    // Signing comes before the insert because the header row stores the hash, its control number
    // and the note this call fills in. On refusal the note carries the reason, which is turned
    // into the printed message.
    if (!wd::fiscal::GerarAssinatura(hash, hashControl, nota, conn, tipo, num, data, dataSys, total,
                                     QStringLiteral("C"), true, {}, {})) {
        std::fprintf(stderr, "not signed: %s\n", qPrintable(wd::fiscal::mensagemAssinaturaRecusada(nota)));
        std::exit(1);
    }
    // The total also fills Valor and Valor1, as VAT code 00 at rate 0 adds nothing. The VersaoApp
    // written here is above the limit assinaturaValida compares with, so ValorIRS, here 0, counts
    // in the signed total.
    executa(QStringLiteral("insert into MovCliente (Codigo, Descricao, Contribuinte, Morada, Local, CodPostal, Pais, "
                           "Tipo, Numero, Ano, Data, DataSys, TotalDoc, Valor, IVA, ValorIRS, Modulo, "
                           "TipoMovClassifica, VersaoApp, Utilizador, Armazem, Hash, HashControl, NotaCertificacao, "
                           "TabIva1, TaxIva1, Valor1, ValIva1, CondPag, DataVenc, PagaComo, Cambio, ValCambio, Estado) "
                           "values ('C001', 'Cliente de Exemplo, Lda', '501234567', 'Rua Ferreira Borges, 12', "
                           "'Coimbra', '3000-001', 'PT', %1, %2, '2024', %3, %4, %5, %5, 0, 0, 'FC', 'FT', "
                           "'000400000400', '01', '001', %6, %7, %8, '00', 0, %5, 0, 30, %3, 'NUM', 'EUR', 1, '')")
                .arg(wd::db::sqlQuote(tipo), wd::db::sqlQuote(num), wd::db::sqlQuote(data), wd::db::sqlQuote(dataSys),
                     wd::db::sqlMoney(total), wd::db::sqlQuote(hash))
                .arg(hashControl)
                .arg(wd::db::sqlQuote(nota)));
    // Quantity 1 and no VAT, so price, applied price and net value are equal. Codes run from P0001
    // in each invoice.
    for (int j = 1; j <= linhas; ++j)
        executa(QStringLiteral("insert into MovProduto (Codigo, Descricao, Tipo, Numero, Ano, Data, Preco, "
                               "PrecoAplicado, QuantNormal, IvaTabela, IvaTaxa, ValorIva, ValorIliq, Terceiro, "
                               "Unidade, AfectaStk, Armazem, Identifica) values ('P%1', 'Artigo %1', %2, %3, '2024', "
                               "%4, %5, %5, 1, '00', 0, 0, %5, 'C001', 'UN', 'S-', '001', '{L%1}')")
                    .arg(j, 4, 10, QLatin1Char('0'))
                    .arg(wd::db::sqlQuote(tipo), wd::db::sqlQuote(num), wd::db::sqlQuote(data))
                    .arg(j % 50 + 0.5, 0, 'f', 2));
    // Copies, because the call takes names that it could write to and the parameters here are
    // constant. It runs after the inserts, since the control value covers the header and its
    // lines.
    QString t = tipo, m = num;
    if (wd::fiscal::GerarControloDocumento(true, conn, t, m, QStringLiteral("2024"), false).isEmpty()) {
        std::fprintf(stderr, "no control value: %s\n", qPrintable(wd::gUltimaMensagemErro()));
        std::exit(1);
    }
    QString versao;
    wd::fiscal::GerarRegistoDocumento(true, conn, tipo, num, QStringLiteral("2024"), versao);
    conn.CommitTrans();
}

// Builds the whole data set in the order the gate needs: settings, types, layout, signed invoices
// and, last, the changes that make some of them fail.
void preenche()
{
    // A calculation year of 2020 lies before the invoices' 2024, so the opening-year check lets
    // them through.
    executa(QStringLiteral("insert into ParamGeral (AnoCalculo, ContribuinteEmpresa, ActivaHashAntes2011) values "
                           "('2020', '501234567', 0)"));
    executa(QStringLiteral("insert into Actualiza (Versao) values ('000400000400')"));
    // Two types so that the large invoice stays out of the small ones' chain: the preceding
    // signature is looked up within one type. ControloHash 1 turns the signature check on, and
    // module FC passes the type check.
    for (const char *tipo : {"FAC", "FAG"})
        executa(QStringLiteral("insert into TabTipoMov (Codigo, Descricao, Modulo, Recibo, TipoMovClassifica, "
                               "ControloHash, DocTranspEnviaAT, Saft_DocResumo, CopiaDocumentoOriginal, "
                               "CopiaDocumentoOriginal_Manual, GuiaTransp) values ('%1', 'Factura', 'FC', 0, 'FT', "
                               "1, 0, 0, 0, 0, 0)")
                    .arg(QLatin1String(tipo)));
    executa(QStringLiteral("insert into PDocumentos (Codigo, Nome, MainTable) values ('FA', 'Factura', 'MovProduto')"));
    const char *const campos[] = {"FACTURA", "MovCliente.Descricao", "MovProduto.Codigo", "MovProduto.Descricao",
                                  "MovProduto.Preco", "MovCliente.NotaCertificacao"};
    int k = 0;
    for (const char *campo : campos) {
        ++k;
        // Distinct positions and widths give the fingerprint real sums: over the six fields x adds
        // up to 210, y to 141 and the widths to 525.
        executa(QStringLiteral("insert into PCampos (codigodoc, posdoc, tipo, x, y, fname, fsize, fieldid, "
                               "comprimento, enabled) values ('FA', %1, 1, %2, %3, 'Arial', 9, '%4', %5, 1)")
                    .arg(k % 3)
                    .arg(10 * k)
                    .arg(20 + k)
                    .arg(QLatin1String(campo))
                    .arg(25 * k));
    }
    // Comes after the last field is inserted, because the fingerprint sums over the layout's
    // fields and a later one would change it.
    wd::fiscal::ValidarLayoutImpressao(wd::gConnEmpresa(), QStringLiteral("FA"), false);
    lanca(QStringLiteral("FAG"), 1, linhasGrande, QStringLiteral("2024-03-05"), 0);
    // Posted in rising order because a signature includes the hash of the invoice before it. Three
    // a day puts invoice 1000 on 29 November, still within the 2024 that the rows and the checks
    // use.
    for (int i = 1; i <= documentos; ++i)
        lanca(QStringLiteral("FAC"), i, linhasPequeno, dataDe(i - 1), i);
    // Changed after posting: the verdicts are not all the same.
    for (int i = 5; i <= documentos; i += 5)
        executa(QStringLiteral("update MovCliente set TotalDoc=TotalDoc+1 where Tipo='FAC' and Numero=%1")
                    .arg(wd::db::sqlQuote(numero(i))));
    // A line's price is not part of the signed text, so these fail on the control value, later in
    // the gate than the changed totals, which already fail on the signature. Invoice 35 gets both
    // changes.
    for (int i = 7; i <= documentos; i += 7)
        executa(QStringLiteral("update MovProduto set Preco=Preco+1 where Tipo='FAC' and Numero=%1 and Codigo='P0002'")
                    .arg(wd::db::sqlQuote(numero(i))));
}

// The reference: every read prepared once and bound per call.
class Referencia {
public:
    Referencia(sqlite3 *db, QString chave, QString ficheiroChave)
        : m_db(db), m_ficheiroChave(std::move(ficheiroChave))
    {
        // The key as the bytes the cipher takes; decifra sets it up again for each value.
        m_chave = chave.toLatin1();
    }
    // The statements must be finalized before the database is closed, otherwise sqlite3_close
    // refuses. main keeps this object in an inner block for that.
    ~Referencia()
    {
        for (auto &[sql, st] : m_st)
            sqlite3_finalize(st);
    }
    // A copy would hold the same statements and finalize them a second time.
    Referencia(const Referencia &) = delete;
    Referencia &operator=(const Referencia &) = delete;

    QString ultimoTexto; // the clear text the last control check built

    // Answers whether an invoice may be printed, stopping at the first check that refuses. An
    // early refusal costs far less than a pass, and ultimoTexto is renewed only when the control
    // check is reached.
    bool podeImprimir(const QByteArray &tipo, const QByteArray &num)
    {
        const QByteArray ano = "2024";
        // 1. The opening year.
        sqlite3_stmt *s = st("SELECT AnoCalculo FROM ParamGeral LIMIT 1");
        QByteArray anoCalculo;
        if (sqlite3_step(s) == SQLITE_ROW)
            anoCalculo = texto(s, 0);
        sqlite3_reset(s);
        // Refuses a document from before the opening year. An empty or non-numeric setting
        // converts to 0 and so refuses nothing.
        if (anoCalculo.trimmed().toLong() > ano.toLong())
            return false;
        // 2. The layout's fingerprint against its stamp.
        if (!layoutValido("FA"))
            return false;
        // 3 and 4. The class and the type.
        s = st("SELECT MovCliente.Modulo, MovCliente.TipoMovClassifica, MovCliente.VersaoApp, TabTipoMov.Recibo FROM "
               "MovCliente JOIN TabTipoMov ON TabTipoMov.Codigo = MovCliente.Tipo WHERE MovCliente.Tipo = ?1 AND "
               "MovCliente.Numero = ?2 AND MovCliente.Ano = ?3");
        bind(s, {tipo, num, ano});
        // Stays empty when the invoice or its type has no row, since the join then returns
        // nothing, and the test below refuses both cases.
        QByteArray classeDoc;
        if (sqlite3_step(s) == SQLITE_ROW)
            classeDoc = texto(s, 1);
        sqlite3_reset(s);
        if (classeDoc.isEmpty() || classeDoc == "@@@")
            return false;
        s = st("SELECT Modulo, ifnull(ControloHash, 0), ifnull(TipoMovClassifica, ''), ifnull(DocTranspEnviaAT, 0), "
               "Recibo, Saft_DocResumo FROM TabTipoMov WHERE Codigo = ?1");
        bind(s, {tipo});
        QByteArray modulo, classe;
        int controloHash = 0, resumo = 0;
        if (sqlite3_step(s) == SQLITE_ROW) {
            modulo = texto(s, 0);
            controloHash = sqlite3_column_int(s, 1);
            classe = texto(s, 2);
            resumo = sqlite3_column_int(s, 5);
        }
        sqlite3_reset(s);
        // Without a row for the type, modulo is still empty and the document is refused here too.
        // Summary documents and classes beginning with G are refused as well.
        if (resumo == 1 || modulo != "FC" || classe.startsWith('G'))
            return false;
        // 5. The signature.
        if (controloHash == 1 && !assinaturaValida(tipo, num, ano))
            return false;
        // 7. The control value.
        if (!controloValido(tipo, num, ano))
            return false;
        // 8. The exemption reasons (every slot of these invoices has its rate).
        s = st("SELECT TabIva1, TabIva2, TabIva3, TabIva4, TaxIva1, TaxIva2, TaxIva3, TaxIva4, TabIva1MotivoIse, "
               "TabIva2MotivoIse, TabIva3MotivoIse, TabIva4MotivoIse, ifnull(Impselo, 0) FROM MovCliente WHERE "
               "Tipo = ?1 AND Numero = ?2 AND Ano = ?3");
        bind(s, {tipo, num, ano});
        bool falta = false;
        // Columns 0 to 3 are the codes, 4 to 7 the rates, 8 to 11 the reasons and 12 the stamp
        // duty; any stamp duty skips this check. A slot fails when it has a code, a rate of
        // exactly 0 and a reason that is blank but not NULL.
        if (sqlite3_step(s) == SQLITE_ROW && sqlite3_column_double(s, 12) == 0) {
            for (int i = 0; i < 4; ++i)
                if (sqlite3_column_type(s, i) != SQLITE_NULL && !texto(s, i).trimmed().isEmpty()
                    && sqlite3_column_type(s, 4 + i) != SQLITE_NULL && sqlite3_column_double(s, 4 + i) == 0
                    && sqlite3_column_type(s, 8 + i) != SQLITE_NULL && texto(s, 8 + i).trimmed().isEmpty()) {
                    falta = true;
                    break;
                }
        }
        sqlite3_reset(s);
        if (falta)
            return false;
        // 9. Outside documents.
        s = st("SELECT SerieRecuperado, NumeroRecuperado, Utilizador, Hash, HashControl, VersaoApp, Hash_Quelt, "
               "NotaCertificacao FROM MovCliente WHERE Tipo = ?1 AND Numero = ?2 AND Ano = ?3");
        bind(s, {tipo, num, ano});
        bool exterior = false;
        // Counts as outside when user 00 posted it with a hash that is present but empty; a NULL
        // hash does not count. The seeded invoices belong to user 01 and pass.
        if (sqlite3_step(s) == SQLITE_ROW)
            exterior = texto(s, 2) == "00" && texto(s, 3).isEmpty() && sqlite3_column_type(s, 3) != SQLITE_NULL;
        sqlite3_reset(s);
        return !exterior;
    }

private:
    // Prepares a text on first use and hands back the same statement afterwards. Since it is
    // shared, each user resets it when done: SQLite refuses new bindings on a statement still in
    // the middle of a result. A text that does not prepare ends the program.
    sqlite3_stmt *st(const char *sql)
    {
        auto it = m_st.find(sql);
        if (it != m_st.end())
            return it->second;
        sqlite3_stmt *s = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &s, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s: %s\n", sql, sqlite3_errmsg(m_db));
            std::exit(1);
        }
        m_st.emplace(sql, s);
        return s;
    }
    // Fills ?1, ?2 and so on in list order; SQLite counts parameters from 1. The values are
    // copied, as several callers pass temporaries.
    static void bind(sqlite3_stmt *s, std::initializer_list<QByteArray> valores)
    {
        int i = 0;
        for (const QByteArray &v : valores)
            sqlite3_bind_text(s, ++i, v.constData(), int(v.size()), SQLITE_TRANSIENT);
    }
    // Keeps the column's bytes as UTF-8. NULL and an empty text both come back empty, so checks
    // that must tell them apart ask for the column type first.
    static QByteArray texto(sqlite3_stmt *s, int c)
    {
        return QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(s, c)), sqlite3_column_bytes(s, c));
    }

    // Turns the stored hex into bytes and deciphers them in place. The engine is made and keyed on
    // each call, so that cost is part of each check, once for the layout and once for the control
    // value.
    QByteArray decifra(const QByteArray &hex) const
    {
        QByteArray bytes = wd::blowfish::fromHex(QString::fromLatin1(hex));
        wd::blowfish::Engine motor;
        motor.setKey(m_chave);
        motor.decryptFramed(bytes);
        return bytes;
    }

    // A SUM as the fingerprint writes it: whole numbers without decimals.
    static QByteArray soma(sqlite3_stmt *s, int c)
    {
        // SQLite keeps a sum of integers as an integer and makes it real once a real value is in
        // it. Both 210 and 210.0 must come out as "210", while 10.5 stays "10.5"; otherwise equal
        // layouts would give different fingerprints.
        if (sqlite3_column_type(s, c) == SQLITE_INTEGER)
            return QByteArray::number(sqlite3_column_int64(s, c));
        const double d = sqlite3_column_double(s, c);
        if (d == std::floor(d))
            return QByteArray::number(qint64(d));
        return QByteArray::number(d, 'g', 15);
    }

    // Rebuilds the fingerprint from the layout's fields and compares it with the deciphered stamp.
    // Text columns count by their length, so a change that keeps the length, such as swapping two
    // letters in a field's name, leaves the fingerprint as it was.
    bool layoutValido(const QByteArray &layout)
    {
        sqlite3_stmt *s = st("SELECT CodigoDoc, sum(length(ifnull(fieldID, ''))), sum(length(ifnull(Command, ''))), "
                             "sum(length(ifnull(FName, ''))), sum(ifnull(FSize, 0)), sum(ifnull(x, 0)), "
                             "sum(ifnull(y, 0)), sum(ifnull(x1, 0)), sum(ifnull(y1, 0)), sum(ifnull(x2, 0)), "
                             "sum(ifnull(y2, 0)), sum(ifnull(Comprimento, 0)), sum(ifnull(Enabled, 0)), "
                             "sum(ifnull(Decimais, 0)) FROM pcampos WHERE codigodoc = ?1 GROUP BY codigoDoc");
        bind(s, {layout});
        QByteArray impressao;
        if (sqlite3_step(s) == SQLITE_ROW) {
            // The layout's code followed by the 13 sums with nothing between them, in the order of
            // the SELECT; moving a column would change the result.
            impressao = texto(s, 0);
            for (int c = 1; c <= 13; ++c)
                impressao += soma(s, c);
        }
        sqlite3_reset(s);
        s = st("SELECT ifnull(Imagem, '') FROM PDocumentos WHERE Codigo = ?1");
        bind(s, {layout});
        QByteArray carimbo;
        if (sqlite3_step(s) == SQLITE_ROW)
            carimbo = decifra(texto(s, 0));
        sqlite3_reset(s);
        return carimbo == impressao;
    }

    // The key read from its file for each signature, as the signing does.
    QByteArray assina(const QByteArray &texto) const
    {
        // An unreadable file, a bad key or a failed signing returns an empty array, which
        // assinaturaValida takes as not valid.
        QFile f(m_ficheiroChave);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QByteArray pem = f.readAll();
        // The BIO reads straight from pem without copying, so pem is declared first and outlives
        // it.
        std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())), &BIO_free);
        std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> chave(
            PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr), &EVP_PKEY_free);
        std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
        size_t tamanho = 0;
        // This first EVP_DigestSign has no output buffer and only asks for the size, 128 bytes
        // with a 1024-bit key. The second call below does the signing.
        if (!chave || EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha1(), nullptr, chave.get()) != 1
            || EVP_DigestSign(ctx.get(), nullptr, &tamanho, reinterpret_cast<const unsigned char *>(texto.constData()),
                              size_t(texto.size()))
                   != 1)
            return {};
        QByteArray assinatura(qsizetype(tamanho), '\0');
        if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char *>(assinatura.data()), &tamanho,
                           reinterpret_cast<const unsigned char *>(texto.constData()), size_t(texto.size()))
            != 1)
            return {};
        // The first call gives an upper limit and the second the real length, so the array is cut
        // to that before it becomes Base64.
        assinatura.resize(qsizetype(tamanho));
        return assinatura.toBase64();
    }

    // Makes the signature again from the row's present values and compares it with the stored one.
    // That works because RSA with its default PKCS#1 v1.5 padding gives the same bytes for the
    // same text and key. A missing row counts as valid here.
    bool assinaturaValida(const QByteArray &tipo, const QByteArray &num, const QByteArray &ano)
    {
        sqlite3_stmt *s = st("SELECT Data, DataSys, TotalDoc, ifnull(ValorIRS, 0), ifnull(VersaoApp, ''), "
                             "ifnull(Hash, '') FROM MovCliente WHERE Tipo = ?1 AND Numero = ?2 AND Ano = ?3");
        bind(s, {tipo, num, ano});
        if (sqlite3_step(s) != SQLITE_ROW) {
            sqlite3_reset(s);
            return true;
        }
        const QByteArray data = texto(s, 0);
        // Keeps the 19 characters up to the seconds and puts a T between date and time: 2024-01-01
        // 10:00:01 becomes 2024-01-01T10:00:01.
        const QByteArray dataSys = texto(s, 1).left(19).replace(' ', 'T');
        Currency total = wd::bench::moneyColumn(s, 2);
        // A comparison of text, which gives the right order because the versions have the same
        // width with leading zeros. From this version on the withheld tax is added back to the
        // total before signing.
        if (texto(s, 4) >= "000400000254")
            total = total + wd::bench::moneyColumn(s, 3);
        const QByteArray guardada = texto(s, 5);
        sqlite3_reset(s);
        s = st("SELECT ifnull(Hash, '') FROM MovCliente WHERE Tipo = ?1 AND Numero < ?2 AND Ano = ?3 ORDER BY Numero "
               "DESC LIMIT 1");
        // Finds the nearest lower number of the same type and year. The first invoice has none,
        // and its text then ends with the last semicolon.
        bind(s, {tipo, num, data.left(4)});
        QByteArray anterior;
        if (sqlite3_step(s) == SQLITE_ROW)
            anterior = texto(s, 0);
        sqlite3_reset(s);
        char totalTexto[32];
        // The signed text has the total with exactly two decimals, so 7.5 is written 7.50; another
        // form would give another signature.
        std::snprintf(totalTexto, sizeof totalTexto, "%.2f", total.toDouble());
        // For FAC invoice 1 the document part reads "FAC 2024/00000001", followed by ";7.50;". The
        // hash of the preceding invoice comes last, which ties the invoices into a chain. Changing
        // a total leaves the stored hash alone, so only that invoice fails and not the one after
        // it.
        const QByteArray assinado = data + ';' + dataSys + ';' + tipo + ' ' + data.left(4) + '/' + num + ';'
                                    + totalTexto + ';' + anterior;
        const QByteArray assinatura = assina(assinado);
        return !assinatura.isEmpty() && assinatura == guardada;
    }

    // One item of the clear text: NULL keeps what the slot holds.
    enum Forma : char { T = 't', V = 'v', I = 'i', H = 'h' };
    // Writes one column into its slot in the given form. A NULL leaves the slot alone, so the
    // caller's starting value stays: "0" for amounts, empty for texts, or the previous row's type,
    // number and date.
    static void item(QByteArray &slot, sqlite3_stmt *s, int c, char forma)
    {
        if (sqlite3_column_type(s, c) == SQLITE_NULL)
            return;
        switch (forma) {
        case V: {
            QString v = wd::bench::moneyColumn(s, c).toString();
            // Whatever is neither a digit nor a minus becomes a point, so the decimal separator
            // that toString uses does not reach the control text.
            for (QChar &ch : v)
                if (!ch.isDigit() && ch != u'-')
                    ch = u'.';
            slot = v.toLatin1();
            return;
        }
        case I:
            // Rounds to the nearest whole number; in the default rounding mode a half goes to the
            // even one, so 2.5 gives 2.
            slot = QByteArray::number(qint64(std::nearbyint(wd::bench::moneyColumn(s, c).toDouble())));
            return;
        case H:
            slot = texto(s, c).left(19).replace(' ', 'T');
            return;
        default:
            slot = texto(s, c);
        }
    }
    // Writes each value as [value] and a section sign, then closes the record with five section
    // signs between two hashes. The sign is written as its two UTF-8 bytes and becomes one byte
    // when the text is turned into Windows-1252.
    static void acrescenta(QByteArray &r, const std::vector<QByteArray> &itens)
    {
        for (const QByteArray &v : itens)
            r += '[' + v + "]\xC2\xA7";
        r += "#\xC2\xA7\xC2\xA7\xC2\xA7\xC2\xA7\xC2\xA7#";
    }

    // Rebuilds the clear text from the rows, one header record and then one record per line, and
    // compares it with the stored value deciphered. A type without a row counts as valid.
    bool controloValido(const QByteArray &tipo, const QByteArray &num, const QByteArray &ano)
    {
        // The header's items 5 to 68 with their forms, then the transport data.
        static const std::pair<const char *, char> cabecalho[] = {
            {"Codigo", T}, {"Descricao", T}, {"Contribuinte", T}, {"Morada", T}, {"Local", T}, {"CodPostal", T},
            {"Pais", T}, {"Afecta", T}, {"Modulo", T}, {"Utilizador", T}, {"Armazem", T},
            {"ifnull(Matricula, '')", T}, {"ifnull(Carga, '')", T}, {"ifnull(Descarga, '')", T},
            {"NotaCertificacao", T}, {"VersaoApp", T}, {"TabIva1", T}, {"TabIva2", T}, {"TabIva3", T},
            {"TabIva4", T}, {"TaxIva1", V}, {"TaxIva2", V}, {"TaxIva3", V}, {"TaxIva4", V}, {"Valor1", V},
            {"Valor2", V}, {"Valor3", V}, {"Valor4", V}, {"Desconto1", V}, {"Desconto2", V}, {"Desconto3", V},
            {"Desconto4", V}, {"ValIva1", V}, {"ValIva2", V}, {"ValIva3", V}, {"ValIva4", V}, {"IncidIRS", V},
            {"ValorIRS", V}, {"ifnull(DescFinPer, 0)", V}, {"ifnull(DescFinVal, 0)", V},
            {"ifnull(DescontoPP, 0)", V}, {"ifnull(DescontoFinanceiroPERC, 0)", V},
            {"ifnull(DescontoFinanceiro, 0)", V}, {"Valor", V}, {"IVA", V}, {"Desconto", V}, {"TotalDoc", V},
            {"ifnull(Juro, 0)", V}, {"ifnull(ImpSelo, 0)", V}, {"CondPag", I}, {"DataVenc", T}, {"PagaComo", T},
            {"Observa", T}, {"Cambio", T}, {"ValCambio", V}, {"DataSys", H}, {"TabIva1MotivoIse", T},
            {"TabIva2MotivoIse", T}, {"TabIva3MotivoIse", T}, {"TabIva4MotivoIse", T},
            {"ifnull(AtDocCodeID, '')", T}, {"ifnull(TipoRetencao, '')", T}, {"ifnull(MotivoRetencao, '')", T},
            {"ifnull(IvaCaixa_DataVenc, '')", T}};
        // The order here is the order in the text, both for the columns read and for the values
        // written, so an entry moved or added changes the result for a document with lines.
        static const std::pair<const char *, char> linha[] = {
            {"Codigo", T}, {"Descricao", T}, {"Preco", V}, {"PrecoAplicado", V}, {"QuantNormal", V},
            {"IvaTabela", T}, {"IvaTaxa", V}, {"ValorIva", V}, {"DescontoPer1", V}, {"DescontoPer2", V},
            {"DescontoPer3", V}, {"DescontoPerGeral", V}, {"ValDescontoGeral", V}, {"ValDesconto1", V},
            {"ValDesconto2", V}, {"ValDesconto3", V}, {"TotalDesconto", V}, {"Terceiro", T}, {"Unidade", T},
            {"AfectaStk", T}, {"Armazem", T}, {"ValorIliq", V}, {"TaxaIRS", V}, {"ValorIRS", V}, {"GuiaRef", T},
            {"DataDisposicao", T}, {"ChaveDevolucao", T}, {"TipoGuia", T}, {"NumGuia", T}, {"DataGuia", T},
            {"TipoEncomenda", T}, {"NumEncomenda", T}, {"ObsLinha", T}, {"Identifica", T},
            {"IdentificaRelacionado", T}};
        // Built once, on the first call, from the same table that drives the loop below, so
        // columns and forms cannot drift apart.
        static const std::string sqlCabecalho = [] {
            std::string sql = "SELECT H.Tipo, H.Numero, H.Data, (SELECT count(*) FROM DadosTransporte D WHERE "
                              "D.Tipo = H.Tipo AND D.Numero = H.Numero AND D.Ano = H.Ano)";
            // Plain names get the header's alias. Expressions such as ifnull(...) are left as they
            // are, because a prefix would fall on the function's name.
            for (const auto &[coluna, forma] : cabecalho)
                sql += std::string(", ") + (std::string(coluna).find('(') == std::string::npos ? "H." : "") + coluna;
            sql += " FROM MovCliente H WHERE H.Tipo = ?1 AND H.Numero = ?2 AND H.Ano = ?3";
            return sql;
        }();
        static const std::string sqlLinhas = [] {
            std::string sql = "SELECT Tipo, Numero, Data";
            for (const auto &[coluna, forma] : linha)
                sql += std::string(", ") + coluna;
            // The lines are joined one after another, so the same rows in another order would give
            // another text; NumRegisto fixes it.
            sql += " FROM MovProduto WHERE Tipo = ?1 AND Numero = ?2 AND Ano = ?3 ORDER BY NumRegisto";
            return sql;
        }();

        sqlite3_stmt *s = st("SELECT Modulo, Recibo, GuiaTransp FROM TabTipoMov WHERE Codigo = ?1");
        bind(s, {tipo});
        if (sqlite3_step(s) != SQLITE_ROW) {
            sqlite3_reset(s);
            return true;
        }
        const QByteArray modulo = texto(s, 0);
        sqlite3_reset(s);
        // Counted before the header is written because the number of lines is the header record's
        // last item.
        s = st("SELECT count(*) FROM MovProduto WHERE Tipo = ?1 AND Numero = ?2 AND Ano = ?3");
        bind(s, {tipo, num, ano});
        sqlite3_step(s);
        const qint64 contaLinhas = sqlite3_column_int64(s, 0);
        sqlite3_reset(s);

        QByteArray claro;
        // Declared outside the loops: the values pass from the header to the lines and from line
        // to line whenever a column is NULL.
        QByteArray slotTipo = tipo, slotNumero = num, slotData;
        s = st(sqlCabecalho.c_str());
        bind(s, {tipo, num, ano});
        QByteArray guardado;
        if (sqlite3_step(s) == SQLITE_ROW) {
            item(slotTipo, s, 0, T);
            item(slotNumero, s, 1, T);
            item(slotData, s, 2, T);
            std::vector<QByteArray> itens{slotTipo, slotNumero, slotData, ano};
            // Columns 0 to 2 are type, number and date and 3 counts transport rows, so the table's
            // columns start at 4. The line query has no such count and starts at 3.
            int c = 4;
            for (const auto &[coluna, forma] : cabecalho) {
                // The value used if the column is NULL: the type's own module for Modulo, empty
                // for texts and times, "0" for amounts and whole numbers.
                QByteArray slot = qstrcmp(coluna, "Modulo") == 0 ? modulo : (forma == T || forma == H ? "" : "0");
                item(slot, s, c++, forma);
                itens.push_back(slot);
            }
            // These invoices have no transport data: its 28 slots stay empty.
            if (sqlite3_column_int64(s, 3) > 0)
                std::abort();
            for (int i = 0; i < 28; ++i)
                itens.push_back(QByteArray());
            // Closes a header record of 4 + 64 + 28 + 1 = 97 items. A line record has 4 + 35 = 39.
            itens.push_back(QByteArray::number(contaLinhas));
            acrescenta(claro, itens);
        }
        sqlite3_reset(s);
        s = st(sqlLinhas.c_str());
        bind(s, {tipo, num, ano});
        while (sqlite3_step(s) == SQLITE_ROW) {
            item(slotTipo, s, 0, T);
            item(slotNumero, s, 1, T);
            item(slotData, s, 2, T);
            std::vector<QByteArray> itens{slotTipo, slotNumero, slotData, ano};
            int c = 3;
            for (const auto &[coluna, forma] : linha) {
                QByteArray slot = forma == V ? "0" : "";
                item(slot, s, c++, forma);
                itens.push_back(slot);
            }
            acrescenta(claro, itens);
        }
        sqlite3_reset(s);
        s = st("SELECT ifnull(Hash_Quelt, '') FROM MovCliente WHERE Tipo = ?1 AND Numero = ?2 AND Ano = ?3");
        bind(s, {tipo, num, ano});
        if (sqlite3_step(s) == SQLITE_ROW)
            guardado = texto(s, 0);
        sqlite3_reset(s);
        // The rows' UTF-8 made the cipher's Windows-1252, against the stored
        // value deciphered.
        ultimoTexto = QString::fromUtf8(claro);
        return decifra(guardado) == wd::ansi::fromUnicode(ultimoTexto);
    }

    // Borrowed: main opens and closes it.
    sqlite3 *m_db;
    QString m_ficheiroChave;
    QByteArray m_chave;
    // Owned here and keyed by the SQL text, so the same query written twice shares one statement.
    std::map<std::string, sqlite3_stmt *> m_st;
};

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir dir;
    // The program's configuration (the key setting) in a folder of its own.
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
    // Set before the QApplication below is made, because Qt chooses its platform at that moment;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QByteArray chaveGeral = "ChaveGeralDoBench";
    qputenv(wd::cipherkeys::GeneralKeyVariable, chaveGeral);
    QApplication app(argc, argv);

    // A 1024-bit key in a PEM file, named by the configuration; both owner-only.
    const QString ficheiroChave = dir.filePath(QStringLiteral("chave.pem"));
    {
        std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> chave(EVP_RSA_gen(1024), &EVP_PKEY_free);
        std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
        PEM_write_bio_PrivateKey(bio.get(), chave.get(), nullptr, nullptr, 0, nullptr, nullptr);
        char *dados = nullptr;
        // The pointer leads into the BIO's own memory, so the bytes go to the file while the BIO
        // still exists.
        const long n = BIO_get_mem_data(bio.get(), &dados);
        QFile f(ficheiroChave);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write(dados, n);
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        // This path is asked for after XDG_CONFIG_HOME was set to the temporary folder, so the
        // bench's settings land there and not in the user's own.
        const QString conf = wd::cipherkeys::configFilePath();
        QDir().mkpath(QFileInfo(conf).absolutePath());
        QFile c(conf);
        if (!c.open(QIODevice::WriteOnly))
            return 1;
        c.write("[Assinatura]\nFicheiroChave=" + ficheiroChave.toUtf8() + '\n');
        c.close();
        c.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }

    auto engine = wd::bench::createCompany(dir.path());
    wd::ado::Engines::registerEngine(wd::bench::benchServer, engine);
    wd::gConnEmpresa().Open(
        QStringLiteral("Provider=SQLOLEDB;Data Source=BENCH;Initial Catalog=Pravenor0001;User ID=sa;Password=x"));
    wd::gUtilizador() = QStringLiteral("01");
    // The signature and control checks are handed to the gate as functions, and this is done
    // before PodeImprimirDocumento is first called.
    wd::fiscal::defineValidarAssinaturaPorta(&wd::fiscal::ValidarAssinatura);
    wd::fiscal::defineValidarControloDocumentoPorta(&wd::fiscal::ValidarControloDocumento);
    preenche();

    wd::db::tsql::FunctionContext context;
    // Opened after the seeding, a connection of its own to the same file for the reference's
    // reads.
    sqlite3 *direct = wd::bench::openCompanyFile(dir.path(), context);
    int estado = 0;
    {
        Referencia ref(direct, QString::fromLatin1(chaveGeral), ficheiroChave);
        // The reference's clear text is the one the stored value holds.
        QString tipoGrande = QStringLiteral("FAG"), numeroGrande = numero(1);
        // Makes the control value again through the program and deciphers it, so the comparison is
        // with the program's text and not just with a verdict.
        const QString nosso = wd::gEDiv().Decrypt_Novo(wd::fiscal::GerarControloDocumento(
            false, wd::gConnEmpresa(), tipoGrande, numeroGrande, QStringLiteral("2024"), false));
        // podeImprimir has to stand first, since it fills the ultimoTexto that the second half
        // compares.
        if (!ref.podeImprimir("FAG", numero(1).toLatin1()) || ref.ultimoTexto != nosso) {
            // Looks for the first character that differs, then prints 160 characters of each text
            // beginning 80 before it, as the whole text of 1,000 lines would be unreadable.
            qsizetype i = 0;
            while (i < nosso.size() && i < ref.ultimoTexto.size() && nosso[i] == ref.ultimoTexto[i])
                ++i;
            std::fprintf(stderr, "the reference's control text differs at %lld:\nours: %s\nreference: %s\n",
                         qint64(i), qPrintable(nosso.mid(qMax<qsizetype>(0, i - 80), 160)),
                         qPrintable(ref.ultimoTexto.mid(qMax<qsizetype>(0, i - 80), 160)));
            estado = 1;
        }
        std::vector<char> nossos, deles;
        const auto nossa = [&](const QString &tipo, int i) {
            return wd::fiscal::PodeImprimirDocumento(false, tipo, numero(i), QStringLiteral("2024"), QStringLiteral("FA"));
        };
        const auto dela = [&](const char *tipo, int i) { return ref.podeImprimir(tipo, numero(i).toLatin1()); };

        // The two sides agree before either is timed: a side that refuses
        // early would be timed on less work. The first 35 invoices hold both
        // kinds of change.
        if (estado == 0 && nossa(QStringLiteral("FAG"), 1) != dela("FAG", 1))
            estado = 1;
        // Stops at the first disagreement. Invoices 5, 7 and 35 give a changed total, a changed
        // price and both together.
        for (int i = 1; estado == 0 && i <= 35; ++i)
            if (nossa(QStringLiteral("FAC"), i) != dela("FAC", i))
                estado = 1;
        if (estado != 0) {
            std::fprintf(stderr, "the two sides give different verdicts: nothing timed\n");
        } else {
            // Each run replaces the single verdict, so the check below sees the last run of either
            // side. This invoice was not changed after posting, so agreement is not enough: both
            // must say yes.
            wd::bench::compare(
                "fiscal.print_gate_1000", 5, [&] { nossos.assign(1, nossa(QStringLiteral("FAG"), 1)); },
                [&] { deles.assign(1, dela("FAG", 1)); }, "lines=" + std::to_string(linhasGrande));
            if (nossos != deles || nossos.front() != 1) {
                std::fprintf(stderr, "different verdicts on the 1,000-line invoice\n");
                estado = 1;
            }
            wd::bench::compare(
                "fiscal.print_gate_1000_documents", 3,
                [&] {
                    // Emptied on each run, so after the last one there are exactly 1,000 verdicts
                    // to compare, at index i for invoice i + 1.
                    nossos.clear();
                    for (int i = 1; i <= documentos; ++i)
                        nossos.push_back(nossa(QStringLiteral("FAC"), i));
                },
                [&] {
                    deles.clear();
                    for (int i = 1; i <= documentos; ++i)
                        deles.push_back(dela("FAC", i));
                },
                "documents=" + std::to_string(documentos));
            int recusados = 0;
            for (int i = 0; i < documentos; ++i) {
                recusados += nossos[size_t(i)] ? 0 : 1;
                if (nossos[size_t(i)] != deles[size_t(i)]) {
                    std::fprintf(stderr, "different verdicts on invoice %d: ours %d, reference %d\n", i + 1,
                                 int(nossos[size_t(i)]), int(deles[size_t(i)]));
                    estado = 1;
                }
            }
            // One in five and one in seven are refused (both: once).
            const int esperados = documentos / 5 + documentos / 7 - documentos / 35;
            // 200 + 142 - 28 = 314: invoices divisible by 35 are in both groups and count once.
            // This catches the case where both sides agree but are wrong together.
            if (recusados != esperados) {
                std::fprintf(stderr, "%d refused, %d expected\n", recusados, esperados);
                estado = 1;
            }
        }
    }
    // The reference and its statements are gone by now, so the file can be closed. The program's
    // connection closes before its engine is unregistered.
    sqlite3_close(direct);
    wd::gConnEmpresa().Close();
    wd::ado::Engines::unregisterEngine(wd::bench::benchServer);
    return estado;
}
