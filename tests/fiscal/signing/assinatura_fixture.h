/*
 * Gives signing tests a key made by the openssl tool, a company database with the rows that
 * signing reads, and a way to post one header in one transaction. chaveTeste builds the key files
 * once per process and hands out their paths. The configuration file names one of those files, so
 * a test changes key by rewriting the configuration, not by passing a key to the signing code. The
 * openssl helpers sign and verify outside the code under test, so expected signatures never come
 * from it. lanca reports a refusal through both its result and gUltimaMensagemErro.
 */
#pragma once

// A company ready for signing: a 1024-bit key made by `openssl genrsa`, its
// XML form written from `openssl rsa -text` (an independent path), the key
// setting [Assinatura] of the configuration file naming it (owner-only), the
// general key in the environment, the parameter and version rows, and the
// document types of the chains. `lanca` posts a header as the writers do:
// begin, GerarAssinatura, store, control value, registration, commit.

#include "support/company_session.h"

#include "core/ciphers/cipher_keys.h"
#include "core/session/session_state.h"
#include "fiscal/signing/controlo_documento.h"
#include "fiscal/signing/gerar_assinatura.h"
#include "fiscal/signing/registo_documento.h"
#include "platform/db/sql_quote.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/currency.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace wd::test {

inline QString u8(const char *texto) { return QString::fromUtf8(texto); }

// Holds paths, not key contents. The files sit in a temporary folder that lasts as long as the
// process.
struct ChaveTeste {
    QString pem;     // PKCS#8 private key
    QString publica; // its public key
    QString xml;     // the eight components in the suite's XML form
    QString pemCifrada; // the same key enciphered with "segredo"
};

// Runs the openssl tool; its standard output, or a failure of the test.
inline QByteArray openssl(const QStringList &argumentos, const QByteArray &entrada = {})
{
    QProcess p;
    p.start(QStringLiteral("openssl"), argumentos);
    if (!p.waitForStarted()) {
        ADD_FAILURE() << "openssl did not start";
        return {};
    }
    p.write(entrada);
    // Closing the channel marks the end of the input. A command that reads its data from standard
    // input, such as dgst, would otherwise wait for more until the timeout.
    p.closeWriteChannel();
    p.waitForFinished(60000);
    // A failing command marks the test as failed but does not stop it: the caller still gets
    // whatever reached standard output, perhaps nothing.
    if (p.exitCode() != 0)
        ADD_FAILURE() << "openssl " << argumentos.join(u' ').toStdString() << ": "
                      << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
}

// One component of `openssl rsa -text`: its hex lines as Base64, zeros in
// front up to the width the XML form gives it.
inline QString componenteDoTexto(const QString &texto, const QString &nome, int largura)
{
    const QStringList linhas = texto.split(u'\n');
    QByteArray hex;
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        // The label must fill the whole trimmed line. "prime1" finds "prime1:", but a value
        // printed on the label's own line, as openssl does for the small public exponent, is not
        // found this way.
        if (linhas[i].trimmed() != nome + u':')
            continue;
        // The hex lines are indented by four spaces, so the first line without that indent is the
        // next label and ends the component.
        for (qsizetype j = i + 1; j < linhas.size() && linhas[j].startsWith(QLatin1String("    ")); ++j)
            hex += linhas[j].trimmed().remove(u':').toLatin1();
        break;
    }
    // openssl prints a leading 00 byte when the top bit of a number is set, so a 1024-bit modulus
    // arrives as 129 bytes and is cut to 128. Only zero bytes are dropped, so the number itself
    // never changes.
    QByteArray bytes = QByteArray::fromHex(hex);
    while (bytes.size() > largura && bytes.startsWith('\0'))
        bytes.remove(0, 1);
    // A number that happens to be short, say 63 bytes for a width of 64, gets one zero in front.
    // The fixed width also fixes the Base64 length: 128 bytes give 172 characters and 64 give 88.
    while (bytes.size() < largura)
        bytes.prepend('\0');
    return QString::fromLatin1(bytes.toBase64());
}

// Signing refuses a key file or a configuration file that others can read or change, so a file
// meant to be accepted has to pass through here first.
inline void soDoDono(const QString &ficheiro)
{
    QFile::setPermissions(ficheiro, QFile::ReadOwner | QFile::WriteOwner);
}

// The key pair of the whole test program, made once.
inline const ChaveTeste &chaveTeste()
{
    // Declared before the key, the folder is created first and destroyed last. Its files therefore
    // exist for every use of the paths and are deleted when the process ends.
    static QTemporaryDir pasta;
    static const ChaveTeste chave = [] {
        ChaveTeste c;
        c.pem = pasta.filePath(QStringLiteral("chave.pem"));
        c.publica = pasta.filePath(QStringLiteral("publica.pem"));
        c.xml = pasta.filePath(QStringLiteral("chave.xml"));
        c.pemCifrada = pasta.filePath(QStringLiteral("cifrada.pem"));
        openssl({QStringLiteral("genrsa"), QStringLiteral("-out"), c.pem, QStringLiteral("1024")});
        openssl({QStringLiteral("rsa"), QStringLiteral("-in"), c.pem, QStringLiteral("-pubout"), QStringLiteral("-out"),
                 c.publica});
        openssl({QStringLiteral("pkcs8"), QStringLiteral("-topk8"), QStringLiteral("-in"), c.pem,
                 QStringLiteral("-out"), c.pemCifrada, QStringLiteral("-passout"), QStringLiteral("pass:segredo")});
        const QString texto = QString::fromLatin1(
            openssl({QStringLiteral("rsa"), QStringLiteral("-in"), c.pem, QStringLiteral("-noout"), QStringLiteral("-text")}));
        const auto comp = [&](const char *nome, int largura) {
            return componenteDoTexto(texto, QLatin1String(nome), largura);
        };
        // AQAB is the Base64 of the bytes 01 00 01, that is 65537, the public exponent genrsa uses
        // by default. For a 1024-bit key the modulus and the private exponent take 128 bytes, and
        // the primes and the values derived from them take 64.
        const QString xml = QStringLiteral("<RSAKeyValue><Modulus>") + comp("modulus", 128)
            + QStringLiteral("</Modulus><Exponent>AQAB</Exponent><P>") + comp("prime1", 64) + QStringLiteral("</P><Q>")
            + comp("prime2", 64) + QStringLiteral("</Q><DP>") + comp("exponent1", 64) + QStringLiteral("</DP><DQ>")
            + comp("exponent2", 64) + QStringLiteral("</DQ><InverseQ>") + comp("coefficient", 64)
            + QStringLiteral("</InverseQ><D>") + comp("privateExponent", 128) + QStringLiteral("</D></RSAKeyValue>");
        QFile f(c.xml);
        if (f.open(QIODevice::WriteOnly))
            f.write(xml.toLatin1());
        f.close();
        // The public key is not in this list, because only the openssl tool reads it, in
        // verificaOpenssl.
        for (const QString &ficheiro : {c.pem, c.xml, c.pemCifrada})
            soDoDono(ficheiro);
        return c;
    }();
    return chave;
}

// The Base64 signature the openssl tool makes of the bytes, and its check.
inline QString assinaturaOpenssl(const QByteArray &bytes)
{
    // For an RSA key dgst uses PKCS#1 v1.5 padding by default, which has no random part. That is
    // why tests can compare the result character for character instead of only verifying it.
    return QString::fromLatin1(
        openssl({QStringLiteral("dgst"), QStringLiteral("-sha1"), QStringLiteral("-sign"), chaveTeste().pem}, bytes)
            .toBase64());
}

// dgst takes the signature from a file and the signed bytes from standard input, so the decoded
// signature is first written to the given folder, over any earlier one. A signature that does not
// match gives false and no test failure, so the caller decides which result it expects.
inline bool verificaOpenssl(const QByteArray &bytes, const QString &assinatura, const QString &pasta)
{
    const QString ficheiro = pasta + QStringLiteral("/assinatura.bin");
    QFile f(ficheiro);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(QByteArray::fromBase64(assinatura.toLatin1()));
    // Must be closed before openssl starts, or the signature could still sit in the buffer when
    // the tool reads the file.
    f.close();
    QProcess p;
    p.start(QStringLiteral("openssl"), {QStringLiteral("dgst"), QStringLiteral("-sha1"), QStringLiteral("-verify"),
                                        chaveTeste().publica, QStringLiteral("-signature"), ficheiro});
    p.waitForStarted();
    p.write(bytes);
    p.closeWriteChannel();
    p.waitForFinished(60000);
    return p.exitCode() == 0 && p.readAllStandardOutput().contains("Verified OK");
}

// The configuration file's [Assinatura], owner-only; no file: no key.
inline void escreveChaveNaConfiguracao(const QString &ficheiro, const QString &password = {})
{
    const QString conf = cipherkeys::configFilePath();
    QDir().mkpath(QFileInfo(conf).absolutePath());
    QFile f(conf);
    // Truncating drops the settings of an earlier call, so a password set for one key does not
    // linger for the next. A failed assertion leaves only this function, and the caller goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QByteArray texto = "[Assinatura]\n";
    if (!ficheiro.isEmpty())
        texto += "FicheiroChave=" + ficheiro.toUtf8() + '\n';
    if (!password.isEmpty())
        texto += "PasswordChave=" + password.toUtf8() + '\n';
    f.write(texto);
    f.close();
    // Repeated on each call, because truncating an existing file keeps its permissions and a test
    // may have loosened them.
    soDoDono(conf);
}

// A document header as the writers post it.
struct Documento {
    QString tipo = QStringLiteral("FAC");
    QString numero = QStringLiteral("00000001");
    QString data = QStringLiteral("2024-03-15");
    QString dataSys = QStringLiteral("2024-03-15 10:42:07");
    Currency total = Currency::fromInt(100);
    // Without a value, signing receives an empty Variant while the row stores zero.
    std::optional<Currency> valorIrs;
    // "C" sends the header to MovCliente, and any other value sends it to MovFornece.
    QString entidade = QStringLiteral("C");
    QString serie;
    QString numeroOriginal;
    // For a type marked Recibo, this date and totalPrint are what gets signed, in place of data
    // and total.
    QString dataPrint;
    Currency totalPrint;
    // Equal to the Actualiza row that SetUp inserts. lanca stores it in VersaoApp but does not
    // pass it to GerarAssinatura.
    QString versao = QStringLiteral("000400000350");
};

// ok can be false although a signature was made: when a later step throws, the transaction is
// rolled back but hash, hashControl and nota keep what GerarAssinatura gave them.
struct Lancado {
    bool ok = false;
    QString hash;
    qint16 hashControl = -1;
    QString nota;
    QString dataSys; // as GerarAssinatura left it
};

class AssinaturaTest : public CompanySessionTest {
protected:
    void SetUp() override
    {
        CompanySessionTest::SetUp();
        // The environment belongs to the whole process, so TearDown has to unset this again or it
        // would reach later tests.
        qputenv(cipherkeys::GeneralKeyVariable, "ChaveGeralTeste17");
        exec(QStringLiteral("Insert Into ParamGeral (ContribuinteEmpresa,ActivaHashAntes2011) Values ('501234567',0)"));
        exec(QStringLiteral("Insert Into Actualiza (Versao) Values ('000400000350')"));
        tipo(QStringLiteral("FAC"), QStringLiteral("FC"), 1);
        tipo(QStringLiteral("NCR"), QStringLiteral("CL"), 1);
        tipo(QStringLiteral("VFA"), QStringLiteral("FF"), 1);
        // Tests start from the XML form. Calling configuraChave again replaces the setting.
        configuraChave(chaveTeste().xml);
    }

    void TearDown() override
    {
        QFile::remove(cipherkeys::configFilePath());
        qunsetenv(cipherkeys::GeneralKeyVariable);
        CompanySessionTest::TearDown();
    }

    // The code also serves as the description. Each further arg fills the lowest placeholder still
    // open, so the chain must keep the order of %3 to %8.
    static void tipo(const QString &codigo, const QString &modulo, int controloHash, int copia = 0, int manual = 0,
                     const QString &classe = QStringLiteral("FT"), int recibo = 0, int guia = 0)
    {
        exec(QStringLiteral("Insert Into TabTipoMov (Codigo,Descricao,Modulo,ControloHash,CopiaDocumentoOriginal,"
                            "CopiaDocumentoOriginal_Manual,TipoMovClassifica,Recibo,RecClassificaAnt2018,GuiaTransp) "
                            "Values (%1,%1,%2,%3,%4,%5,%6,%7,'',%8)")
                 .arg(db::sqlQuote(codigo), db::sqlQuote(modulo))
                 .arg(controloHash)
                 .arg(copia)
                 .arg(manual)
                 .arg(db::sqlQuote(classe))
                 .arg(recibo)
                 .arg(guia));
    }

    static void configuraChave(const QString &ficheiro, const QString &password = {})
    {
        escreveChaveNaConfiguracao(ficheiro, password);
    }

    // Posts the header as the writers do; false leaves the writer's message
    // in gUltimaMensagemErro and nothing in the tables.
    static Lancado lanca(const Documento &d)
    {
        Lancado r;
        ado::Connection &conn = gConnEmpresa();
        // A type without a row in TabTipoMov gives an empty string here and so counts as no
        // receipt.
        const bool recibo = rows(QStringLiteral("Select IsNull(Recibo,0) from TabTipoMov where Codigo=")
                                 + db::sqlQuote(d.tipo))
                                .value(0)
                                .value(0)
                            == QLatin1String("1");
        QString dataPrint = d.dataPrint;
        Currency totalPrint = d.totalPrint;
        // The defaults apply only when both values are absent. With a dataPrint but no totalPrint,
        // the receipt is signed with a total of zero.
        if (recibo && dataPrint.isEmpty() && totalPrint == Currency()) {
            dataPrint = d.data;
            totalPrint = d.total;
        }
        const QString tabela = d.entidade == QLatin1String("C") ? QStringLiteral("MovCliente") : QStringLiteral("MovFornece");
        // Opened before signing, so that reading the chain's previous document and inserting this
        // one belong to the same transaction.
        conn.BeginTrans();
        try {
            r.dataSys = d.dataSys;
            // Keeps "no value" apart from a given value of zero.
            const Variant irs = d.valorIrs ? Variant(*d.valorIrs) : Variant();
            r.ok = fiscal::GerarAssinatura(r.hash, r.hashControl, r.nota, conn, d.tipo, d.numero,
                                           recibo ? dataPrint : d.data, r.dataSys, recibo ? totalPrint : d.total,
                                           d.entidade, true, d.serie, d.numeroOriginal, irs);
            if (!r.ok) {
                conn.RollbackTrans();
                gUltimaMensagemErro() = fiscal::mensagemAssinaturaRecusada(r.nota);
                return r;
            }
            // Ano is the first four characters of the date, so 2024-03-15 gives 2024. Only
            // MovCliente receives DataPrint and TotalDocPrint, so the same condition stands in the
            // column list and in the values, and the two must change together.
            conn.Execute(QStringLiteral("Insert Into ") + tabela
                             + QStringLiteral(" (Tipo,Numero,Ano,Data,DataSys,TotalDoc,ValorIRS,Modulo,Hash,HashControl,"
                                              "NotaCertificacao,VersaoApp,SerieRecuperado,NumeroRecuperado")
                             + (d.entidade == QLatin1String("C") ? QStringLiteral(",DataPrint,TotalDocPrint") : QString())
                             + QStringLiteral(") Values (") + db::sqlQuote(d.tipo) + u',' + db::sqlQuote(d.numero) + u','
                             + db::sqlQuote(d.data.left(4)) + u',' + db::sqlQuote(d.data) + u','
                             + db::sqlQuote(d.dataSys) + u',' + db::sqlMoney(d.total) + u','
                             + db::sqlMoney(d.valorIrs.value_or(Currency())) + u','
                             + db::sqlQuote(d.entidade == QLatin1String("C") ? QStringLiteral("FC") : QStringLiteral("FF"))
                             + u',' + db::sqlQuote(r.hash) + u',' + QString::number(r.hashControl) + u','
                             + db::sqlQuote(r.nota) + u',' + db::sqlQuote(d.versao) + u',' + db::sqlQuote(d.serie) + u','
                             + db::sqlQuote(d.numeroOriginal)
                             + (d.entidade == QLatin1String("C")
                                    ? u',' + db::sqlQuote(dataPrint) + u',' + db::sqlMoney(totalPrint)
                                    : QString())
                             + u')',
                         nullptr, ado::adExecuteNoRecords);
            // The call gets copies, so the registration below uses the type and number of d
            // whatever happens to t and n.
            QString t = d.tipo, n = d.numero;
            // An empty control value is a failure only when a message comes with it. A message
            // left by an earlier call would be taken for one, hence the clearing.
            gUltimaMensagemErro().clear();
            if (fiscal::GerarControloDocumento(true, conn, t, n, d.data.left(4), false).isEmpty()
                && !gUltimaMensagemErro().isEmpty())
                throw std::runtime_error("control value");
            QString versao;
            fiscal::GerarRegistoDocumento(true, conn, d.tipo, d.numero, d.data.left(4), versao);
            conn.CommitTrans();
        } catch (const std::exception &e) {
            conn.RollbackTrans();
            // When the control value fails, its message is already set and is kept, and the text
            // thrown above is not shown.
            if (gUltimaMensagemErro().isEmpty())
                gUltimaMensagemErro() = QString::fromUtf8(e.what());
            r.ok = false;
        }
        return r;
    }

    // The first field of the first row, or an empty string when the query finds nothing.
    static QString campo(const QString &sql) { return rows(sql).value(0).value(0); }
};

} // namespace wd::test
