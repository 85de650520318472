// The signature chain as the header writers post it, its vectors checked by
// the openssl tool, and its verification against tampering.

#include "assinatura_fixture.h"

#include "platform/forms/constants.h"

#include "fiscal/signing/texto_assinado.h"
#include "fiscal/signing/validar_assinatura.h"
#include "platform/db/ado/recordset.h"
#include "platform/runtime/date.h"
#include "platform/runtime/rt_error.h"
#include "support/changed_text.h"

namespace {

using wd::gConnEmpresa;
using wd::gUltimaMensagemErro;
using wd::Currency;
using wd::test::AssinaturaTest;
using wd::test::Documento;
using wd::test::Lancado;
using wd::test::u8;

// The closing part of the note for a signed document, after the four-character code and a dash,
// and the whole note for a type that is not signed.
const QString Certificado = u8("Processado por Programa Certificado nº 9481/AT");
// A refused posting reports its note followed by this text. The leading line break belongs to the
// comparison, because the note itself ends without one.
const QString Refusal = u8("\r\nNão foi possível Gerar a Assinatura.");

// Takes the characters at positions 0, 10, 20 and 30. QString::mid gives an empty string past the
// end, so an empty signature yields an empty code, and a signature shorter than 31 characters
// yields fewer than four characters.
QString codigo(const QString &hash)
{
    return hash.mid(0, 1) + hash.mid(10, 1) + hash.mid(20, 1) + hash.mid(30, 1);
}

// Posting goes through lanca, which returns what the writer produced. The two helpers here go back
// to the table instead, so a test can change a row by SQL between posting and checking, and the
// check then works on the changed values.
class GerarAssinatura : public AssinaturaTest {
protected:
    // The signature check as the print gate asks it, from the stored row.
    static bool valida(const QString &tipo, const QString &numero, const QString &tabela = QStringLiteral("MovCliente"))
    {
        // The row is found by type and number without the year, so a test that uses this helper
        // must not post one number of a type in two years.
        wd::ado::Recordset rs;
        rs.Open(QStringLiteral("Select Hash,HashControl,Data,DataSys,TotalDoc,ValorIRS,VersaoApp from ") + tabela
                    + QStringLiteral(" where Tipo=") + wd::db::sqlQuote(tipo) + QStringLiteral(" and Numero=")
                    + wd::db::sqlQuote(numero),
                wd::gConnEmpresa());
        // A missing row answers false before any signature is looked at, so a false result alone
        // does not tell a deleted document from a tampered one.
        if (rs.Eof())
            return false;
        QString dataSys = wd::fiscal::textoDataSys(rs(QStringLiteral("DataSys")).Value());
        // The letter follows the table: C for MovCliente, F for any other name. ValorIRS and
        // VersaoApp are handed over as read, without a conversion here, while Hash and Data turn
        // into text that is empty for a null.
        return wd::fiscal::ValidarAssinatura(wd::gConnEmpresa(), rs(QStringLiteral("Hash")).Value().toStringOrEmpty(),
                                             rs(QStringLiteral("HashControl")).Value().toInteger(), tipo, numero,
                                             rs(QStringLiteral("Data")).Value().toStringOrEmpty(), dataSys,
                                             rs(QStringLiteral("TotalDoc")).Value().toCurrency(),
                                             tabela == QLatin1String("MovCliente") ? QStringLiteral("C")
                                                                                   : QStringLiteral("F"),
                                             rs(QStringLiteral("ValorIRS")).Value(),
                                             rs(QStringLiteral("VersaoApp")).Value());
    }

    // Lets a test keep a signature before tampering with it, so that it can compare the stored
    // value afterwards and put it back.
    static QString hashDe(const QString &tipo, const QString &numero)
    {
        return campo(QStringLiteral("Select Hash from MovCliente where Tipo=") + wd::db::sqlQuote(tipo)
                     + QStringLiteral(" and Numero=") + wd::db::sqlQuote(numero));
    }
};

// Posts two documents of one type and year and spells out the signed text of each. The first text
// ends after its last semicolon because nothing precedes it; the second carries the first
// signature there, which is what links the chain.
TEST_F(GerarAssinatura, FirstAndSecondDocumentSignTheTextOfTheRules)
{
    Documento d1;
    // Given with a blank and a fraction on purpose: 10:42:07.600 must come back with a T and as
    // 10:42:08, and that same form has to stand in the signed text.
    d1.dataSys = QStringLiteral("2024-03-15 10:42:07.600");
    d1.total = *Currency::parse(QStringLiteral("1234.5"));
    const Lancado r1 = lanca(d1);
    ASSERT_TRUE(r1.ok) << gUltimaMensagemErro().toStdString();
    EXPECT_EQ(r1.dataSys, QStringLiteral("2024-03-15T10:42:08")); // the fraction rounded
    // The fields are date, posting time, type with year and number, total, and the earlier
    // signature. The total has two decimals, so 1234.5 is signed as 1234.50.
    const QByteArray texto1 = "2024-03-15;2024-03-15T10:42:08;FAC 2024/00000001;1234.50;";
    EXPECT_EQ(r1.hash, wd::test::assinaturaOpenssl(texto1));
    EXPECT_TRUE(wd::test::verificaOpenssl(texto1, r1.hash, tempPath()));
    EXPECT_EQ(r1.hashControl, 1);
    EXPECT_EQ(r1.nota, codigo(r1.hash) + u'-' + Certificado);
    // The comparison of the note would also hold with a shortened code, since both sides use the
    // same helper. This makes sure the signature was long enough for all four characters.
    EXPECT_EQ(codigo(r1.hash).size(), 4);

    Documento d2;
    d2.numero = QStringLiteral("00000002");
    d2.data = QStringLiteral("2024-03-16");
    d2.dataSys = QStringLiteral("2024-03-16T09:05:00");
    // The withholding is added to the total before signing: the default total of 100 plus 25 gives
    // the 125.00 in the text below.
    d2.valorIrs = Currency::fromInt(25);
    const Lancado r2 = lanca(d2);
    ASSERT_TRUE(r2.ok) << gUltimaMensagemErro().toStdString();
    const QByteArray texto2 = "2024-03-16;2024-03-16T09:05:00;FAC 2024/00000002;125.00;" + r1.hash.toLatin1();
    EXPECT_EQ(r2.hash, wd::test::assinaturaOpenssl(texto2));
    EXPECT_TRUE(wd::test::verificaOpenssl(texto2, r2.hash, tempPath()));
    // Compares the stored row with the returned values, so that the writer cannot print one
    // signature and save another.
    EXPECT_EQ(rows(QStringLiteral("Select Hash,HashControl,NotaCertificacao from MovCliente where Numero='00000002'")),
              (QList<QStringList>{{r2.hash, QStringLiteral("1"), r2.nota}}));

    // Checking the second document needs the first one's Hash still in the table, as it is part of
    // the second signed text.
    EXPECT_TRUE(valida(QStringLiteral("FAC"), QStringLiteral("00000001")));
    EXPECT_TRUE(valida(QStringLiteral("FAC"), QStringLiteral("00000002")));
}

// The edge cases of the decision, each posted as the writers post it.
TEST_F(GerarAssinatura, PostingTableOfEdgeCases)
{
    // The types the table below needs beyond those already present. XYZ is left out deliberately,
    // since its case is a type without a row.
    tipo(QStringLiteral("REC"), QStringLiteral("CL"), 1, 0, 0, QStringLiteral("RC"), 1);
    tipo(QStringLiteral("CPF"), QStringLiteral("FF"), 0, 1, 0, QStringLiteral("FT"));
    tipo(QStringLiteral("CPM"), QStringLiteral("FC"), 0, 1, 1, QStringLiteral("FT"));
    tipo(QStringLiteral("CPD"), QStringLiteral("FC"), 0, 1, 0, QStringLiteral("@@@"));
    tipo(QStringLiteral("SEM"), QStringLiteral("FC"), 0);

    // One posting with the setting in force and the result expected of it. For a refused case the
    // note does double duty, being also the start of the error message.
    struct Caso {
        const char *nome;
        Documento d;
        int activaAntes2011;
        bool ok;
        int hashControl;
        QString nota;         // "#" stands for the printed code
        QByteArray assinado;  // empty: not signed
    };
    // Sets the posting time to noon of the document's own date, so a signed text below reads, for
    // example, 2024-05-05T12:00:00 after the date 2024-05-05.
    const auto doc = [](const char *tipo, const char *numero, const char *data) {
        Documento d;
        d.tipo = QString::fromLatin1(tipo);
        d.numero = QString::fromLatin1(numero);
        d.data = QString::fromLatin1(data);
        d.dataSys = d.data + QStringLiteral(" 12:00:00");
        return d;
    };
    Documento semLinha = doc("XYZ", "00000001", "2024-01-10");
    // Here the print values differ from the document's: the signed text takes 2024-04-02 and 50.00
    // in place of 2024-04-01 and 70.00, while the posting time stays on 2024-04-01.
    Documento recibo = doc("REC", "00000001", "2024-04-01");
    recibo.total = Currency::fromInt(70);
    recibo.dataPrint = QStringLiteral("2024-04-02");
    recibo.totalPrint = Currency::fromInt(50);
    // The 2024 receipt is already posted and signed by then. Its signature must not enter this
    // text, because the chain starts afresh with the year.
    Documento reciboSemData = doc("REC", "00000001", "2025-04-03"); // the first of its year
    reciboSemData.total = *Currency::parse(QStringLiteral("12.3"));
    // The entity F sends this posting to MovFornece, and the loop looks for the row there. Neither
    // a series nor an original number is given, which is why it is refused.
    Documento fornecedor = doc("CPF", "00000001", "2024-02-01");
    fornecedor.entidade = QStringLiteral("F");
    Documento manual = doc("CPM", "00000001", "2024-02-01");
    // Both values come back in the expected note as A/123.
    manual.serie = QStringLiteral("A");
    manual.numeroOriginal = QStringLiteral("123");
    Documento copiaSemSerie = doc("CPD", "00000001", "2024-02-01");
    // The sign stays in front and the decimals are still filled up: -12.3 is signed as -12.30.
    Documento negativo = doc("NCR", "00000001", "2024-05-05");
    negativo.total = *Currency::parse(QStringLiteral("-12.3"));

    // The cases run in this order on one database, and accepted rows stay. The signed texts end at
    // the last semicolon, so no earlier signed document of the same type and year may precede
    // them. FAC 00000002 of 2010 meets this because 00000001 was posted unsigned. A further signed
    // case of a type and year already signed here would need the earlier signature in its text.
    const Caso casos[] = {
        {"a type without a row", semLinha, 0, true, 0, Certificado, {}},
        {"2010-12-31 while ActivaHashAntes2011 is 0", doc("FAC", "00000001", "2010-12-31"), 0, true, 0,
         u8("Processado por Computador - Art.º 7 Dec. Lei 147/2003"), {}},
        {"2010-12-31 while ActivaHashAntes2011 is 1", doc("FAC", "00000002", "2010-12-31"), 1, true, 1,
         QStringLiteral("#-") + Certificado, "2010-12-31;2010-12-31T12:00:00;FAC 2010/00000002;100.00;"},
        {"a receipt signs DataPrint and TotalDocPrint", recibo, 0, true, 1, QStringLiteral("#-") + Certificado,
         "2024-04-02;2024-04-01T12:00:00;REC 2024/00000001;50.00;"},
        {"a receipt without them signs Data and TotalDoc", reciboSemData, 0, true, 1,
         QStringLiteral("#-") + Certificado, "2025-04-03;2025-04-03T12:00:00;REC 2025/00000001;12.30;"},
        {"a supplier's copy has no series", fornecedor, 0, false, 0,
         u8("Este Tipo de Movimento não pode ser movimentado nesta opção!\r\nConsiderado Cópia de Documento Original "
            "(Recuperação)"),
         {}},
        {"a handwritten copy", manual, 0, true, 1,
         QStringLiteral("#-") + Certificado + u8(" Cópia do documento original-FTM A/123"),
         "2024-02-01;2024-02-01T12:00:00;CPM 2024/00000001;100.00;"},
        {"a copy without series or number", copiaSemSerie, 0, false, 0,
         u8("Este Tipo de Movimento não pode ser movimentado nesta opção!\r\nConsiderado Cópia de Documento Original "
            "(Recuperação)"),
         {}},
        {"a type not signed", doc("SEM", "00000001", "2024-02-01"), 0, true, 0, Certificado, {}},
        {"a negative total", negativo, 0, true, 1, QStringLiteral("#-") + Certificado,
         "2024-05-05;2024-05-05T12:00:00;NCR 2024/00000001;-12.30;"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Written for each case, so a 1 set for one posting does not carry over to the next.
        exec(QStringLiteral("Update ParamGeral set ActivaHashAntes2011=%1").arg(c.activaAntes2011));
        // Cleared first, because the message compared further down has to come from this posting
        // and not from an earlier refusal.
        gUltimaMensagemErro().clear();
        const Lancado r = lanca(c.d);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.hashControl, c.hashControl);
        QString nota = c.nota;
        // The code is known only after posting, so it is filled in here. Notes of unsigned and
        // refused cases hold no mark and stay as they are.
        nota.replace(u'#', codigo(r.hash));
        EXPECT_EQ(r.nota, nota);
        const QString tabela = c.d.entidade == QLatin1String("C") ? QStringLiteral("MovCliente") : QStringLiteral("MovFornece");
        // The date belongs to the key: REC 00000001 is posted in both 2024 and 2025, and type and
        // number alone would find two rows.
        const QString chave = QStringLiteral(" where Tipo=") + wd::db::sqlQuote(c.d.tipo) + QStringLiteral(" and Numero=")
            + wd::db::sqlQuote(c.d.numero) + QStringLiteral(" and Data=") + wd::db::sqlQuote(c.d.data);
        // A refusal must leave no row behind. With nothing stored there is nothing for the
        // remaining checks to read, so the loop moves on.
        if (!c.ok) {
            EXPECT_EQ(campo(QStringLiteral("Select Count(*) from ") + tabela + chave), QStringLiteral("0"));
            EXPECT_EQ(gUltimaMensagemErro(), nota + Refusal);
            continue;
        }
        // IsNull makes a NULL signature read as empty text, which matches the empty hash returned
        // for an unsigned document.
        EXPECT_EQ(rows(QStringLiteral("Select IsNull(Hash,''),HashControl,NotaCertificacao from ") + tabela + chave),
                  (QList<QStringList>{{r.hash, QString::number(c.hashControl), nota}}));
        if (c.assinado.isEmpty()) {
            EXPECT_TRUE(r.hash.isEmpty());
        } else {
            EXPECT_EQ(r.hash, wd::test::assinaturaOpenssl(c.assinado));
        }
    }
}

// One posted document, number 16 of 2024-03-16, is the measure for everything that follows. A
// later document must exceed it in number without going back in date.
TEST_F(GerarAssinatura, TheSequenceCheckRefusesALaterDocument)
{
    Documento d16;
    d16.numero = QStringLiteral("00000016");
    d16.data = QStringLiteral("2024-03-16");
    ASSERT_TRUE(lanca(d16).ok);
    Documento d17;
    d17.numero = QStringLiteral("00000017");
    // The number rises from 16 to 17 but the date falls by one day, and that alone is enough for a
    // refusal.
    d17.data = QStringLiteral("2024-03-15");
    const Lancado r = lanca(d17);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.hashControl, 0);
    EXPECT_TRUE(r.hash.isEmpty());
    // The reason travels in the note, where an accepted document has its code and certificate
    // text. It names the refused document, not the one in its way.
    EXPECT_EQ(r.nota, u8("Existem movimentos com o Número ou Data Superior para o Tipo de Movimento FAC!\r\n"
                         "(Doc. nº00000017 de 2024-03-15)"));
    // Number 17 is not in the table, so the direct calls below are still measured against number
    // 16 alone.
    EXPECT_EQ(campo(QStringLiteral("Select Count(*) from MovCliente")), QStringLiteral("1"));

    // A lower number of a later date.
    Documento d10 = d17;
    d10.numero = QStringLiteral("00000010");
    d10.data = QStringLiteral("2024-03-20");
    EXPECT_FALSE(wd::fiscal::ValidarSequenciaDocumento(gConnEmpresa(), d10.tipo, d10.numero, d10.data));
    // The same date of 2024-03-20 passes once the number is 20, which shows that it was the number
    // 10 that failed.
    d10.numero = QStringLiteral("00000020");
    EXPECT_TRUE(wd::fiscal::ValidarSequenciaDocumento(gConnEmpresa(), d10.tipo, d10.numero, d10.data));
    // Another year is another chain; a type of no module is never checked.
    EXPECT_TRUE(wd::fiscal::ValidarSequenciaDocumento(gConnEmpresa(), d10.tipo, QStringLiteral("00000001"),
                                                      QStringLiteral("2025-01-02")));
    EXPECT_TRUE(wd::fiscal::ValidarSequenciaDocumento(gConnEmpresa(), QStringLiteral("ZZZ"), QStringLiteral("00000001"),
                                                      QStringLiteral("2024-01-01")));
    // A value with an apostrophe stays a value.
    EXPECT_TRUE(wd::fiscal::ValidarSequenciaDocumento(gConnEmpresa(), QStringLiteral("F'C"), QStringLiteral("0' or '1'='1"),
                                                      QStringLiteral("2024-01-01")));
}

// Covers two ways of having no usable key: no file configured, and a key file that holds a modulus
// and nothing else. Both must stop the posting before a row is kept.
TEST_F(GerarAssinatura, WithoutAKeyNothingIsPosted)
{
    const QString broken = writeTempFile(QStringLiteral("partida.xml"), "<RSAKeyValue><Modulus>AAAA</Modulus></RSAKeyValue>");
    wd::test::soDoDono(broken);
    for (const QString &ficheiro : {QString(), broken}) {
        SCOPED_TRACE(ficheiro.toStdString());
        // The key setting has to change before the posting, as the signature is made during it.
        configuraChave(ficheiro);
        gUltimaMensagemErro().clear();
        const Lancado r = lanca(Documento());
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.hash.isEmpty());
        EXPECT_EQ(campo(QStringLiteral("Select Count(*) from MovCliente")), QStringLiteral("0"));
        // The ending is the general refusal; the mention of the signing key tells the user the
        // cause, which the general sentence leaves open.
        EXPECT_TRUE(gUltimaMensagemErro().endsWith(u8("Não foi possível Gerar a Assinatura.")));
        EXPECT_TRUE(gUltimaMensagemErro().contains(u8("chave de assinatura")));
    }
}

TEST_F(GerarAssinatura, TheRegistrationRecordIsSignedAndStoredInItsTableOnly)
{
    ASSERT_TRUE(lanca(Documento()).ok);
    // Type, number, year, program version and tax number, without a semicolon at the end. Unlike
    // the document signature it holds no earlier signature, so these records form no chain.
    const QByteArray registo = "FAC;00000001;2024;000400000350;501234567";
    const QString gravado = campo(QStringLiteral("Select Registo from MovCliente where Numero='00000001'"));
    EXPECT_EQ(gravado, wd::test::assinaturaOpenssl(registo));
    EXPECT_TRUE(wd::test::verificaOpenssl(registo, gravado, tempPath()));

    // Takes the same number, 00000001, on the supplier side. The customer's record is read again
    // below to show that the shared number did not overwrite it.
    Documento f;
    f.tipo = QStringLiteral("VFA");
    f.entidade = QStringLiteral("F");
    ASSERT_TRUE(lanca(f).ok) << gUltimaMensagemErro().toStdString();
    EXPECT_EQ(campo(QStringLiteral("Select Registo from MovFornece where Tipo='VFA'")),
              wd::test::assinaturaOpenssl("VFA;00000001;2024;000400000350;501234567"));
    EXPECT_EQ(campo(QStringLiteral("Select Registo from MovCliente where Numero='00000001'")), gravado);

    // Without the store flag nothing is written; a version given is kept.
    QString versao = QStringLiteral("000400000999");
    // The version is passed as a variable because the routine also writes to it. Holding
    // 000400000999, it is used as given and appears in the signed text.
    const QString semGravar = wd::fiscal::GerarRegistoDocumento(false, gConnEmpresa(), QStringLiteral("FAC"),
                                                                QStringLiteral("00000001"), QStringLiteral("2024"), versao);
    EXPECT_EQ(semGravar, wd::test::assinaturaOpenssl("FAC;00000001;2024;000400000999;501234567"));
    EXPECT_EQ(campo(QStringLiteral("Select Registo from MovCliente where Numero='00000001'")), gravado);
    versao.clear();
    // The result is ignored here. What counts is the variable: passed empty, it comes back holding
    // the version the routine found.
    wd::fiscal::GerarRegistoDocumento(false, gConnEmpresa(), QStringLiteral("FAC"), QStringLiteral("00000001"),
                                      QStringLiteral("2024"), versao);
    EXPECT_EQ(versao, QStringLiteral("000400000350"));

    // With the store flag and no key: an error, so that the posting rolls back.
    configuraChave({});
    EXPECT_THROW(wd::fiscal::GerarRegistoDocumento(true, gConnEmpresa(), QStringLiteral("FAC"), QStringLiteral("00000001"),
                                                   QStringLiteral("2024"), versao),
                 wd::RtError);
    EXPECT_EQ(campo(QStringLiteral("Select Registo from MovCliente where Numero='00000001'")), gravado);
    // The same missing key without the store flag raises nothing and gives an empty text, so a
    // caller that does not store must test for an empty result.
    EXPECT_TRUE(wd::fiscal::GerarRegistoDocumento(false, gConnEmpresa(), QStringLiteral("FAC"), QStringLiteral("00000001"),
                                                  QStringLiteral("2024"), versao)
                    .isEmpty());
}

TEST_F(GerarAssinatura, VerificationFailsOnEveryChangeOfTheChain)
{
    // Posted in ascending order of number and date, 2024-03-11 to 2024-03-13, as the sequence
    // check demands. Each signature takes in the one before it.
    for (int i = 1; i <= 3; ++i) {
        Documento d;
        d.numero = QStringLiteral("0000000%1").arg(i);
        d.data = QStringLiteral("2024-03-1%1").arg(i);
        d.dataSys = d.data + QStringLiteral(" 08:00:00");
        ASSERT_TRUE(lanca(d).ok);
    }
    // Rereads all three rows on each call, so the resulting list shows which documents a change
    // reaches and which it leaves valid.
    const auto todos = [&] {
        return QList<bool>{valida(QStringLiteral("FAC"), QStringLiteral("00000001")),
                           valida(QStringLiteral("FAC"), QStringLiteral("00000002")),
                           valida(QStringLiteral("FAC"), QStringLiteral("00000003"))};
    };
    EXPECT_EQ(todos(), (QList<bool>{true, true, true}));

    exec(QStringLiteral("Update MovCliente set TotalDoc=101 where Numero='00000001'"));
    // Only the first fails. The second was signed over the first one's Hash, not over its total,
    // so a changed amount does not travel down the chain.
    EXPECT_EQ(todos(), (QList<bool>{false, true, true}));
    // Puts the total back and moves the date instead, so the next failure is due to the date
    // alone.
    exec(QStringLiteral("Update MovCliente set TotalDoc=100, Data='2024-03-10' where Numero='00000001'"));
    EXPECT_EQ(todos(), (QList<bool>{false, true, true}));
    exec(QStringLiteral("Update MovCliente set Data='2024-03-11' where Numero='00000001'"));
    // With the original values back the old signatures hold again, which gives the next tampering
    // a valid starting point.
    EXPECT_EQ(todos(), (QList<bool>{true, true, true}));

    // A changed Hash fails its document and the next one.
    const QString hash2 = hashDe(QStringLiteral("FAC"), QStringLiteral("00000002"));
    exec(QStringLiteral("Update MovCliente set Hash=") + wd::db::sqlQuote(wd::test::withFirstCharacterChanged(hash2))
         + QStringLiteral(" where Numero='00000002'"));
    ASSERT_NE(hashDe(QStringLiteral("FAC"), QStringLiteral("00000002")), hash2) << "the tamper left the signature as it was";
    EXPECT_EQ(todos(), (QList<bool>{true, false, false}));
    exec(QStringLiteral("Update MovCliente set Hash=") + wd::db::sqlQuote(hash2) + QStringLiteral(" where Numero='00000002'"));
    EXPECT_EQ(todos(), (QList<bool>{true, true, true}));

    // A removed earlier document fails the one after it.
    exec(QStringLiteral("Delete from MovCliente where Numero='00000002'"));
    // The third text was signed over the second signature. With that row gone the check cannot
    // rebuild the same text, although the third row itself is untouched.
    EXPECT_FALSE(valida(QStringLiteral("FAC"), QStringLiteral("00000003")));
    EXPECT_TRUE(valida(QStringLiteral("FAC"), QStringLiteral("00000001")));

    // Without a key nothing verifies.
    configuraChave({});
    EXPECT_FALSE(valida(QStringLiteral("FAC"), QStringLiteral("00000001")));
}

// Before version 4.0.254 the withholding was not signed.
TEST_F(GerarAssinatura, TheWithholdingCountsFromVersion254)
{
    Documento antigo;
    antigo.versao = QStringLiteral("000400000253");
    ASSERT_TRUE(lanca(antigo).ok);
    // The document was signed over 100.00. Adding a withholding afterwards changes nothing while
    // the version stays at 253.
    exec(QStringLiteral("Update MovCliente set ValorIRS=25 where Numero='00000001'"));
    EXPECT_TRUE(valida(QStringLiteral("FAC"), QStringLiteral("00000001")));
    exec(QStringLiteral("Update MovCliente set VersaoApp='000400000254' where Numero='00000001'"));
    // From 254 on, the text is rebuilt with 100 plus 25, so 125.00 is held against a signature
    // made over 100.00.
    EXPECT_FALSE(valida(QStringLiteral("FAC"), QStringLiteral("00000001")));

    Documento novo;
    novo.numero = QStringLiteral("00000002");
    novo.valorIrs = Currency::fromInt(25);
    novo.versao = QStringLiteral("000400000254");
    ASSERT_TRUE(lanca(novo).ok);
    EXPECT_TRUE(valida(QStringLiteral("FAC"), QStringLiteral("00000002")));
    exec(QStringLiteral("Update MovCliente set VersaoApp=NULL where Numero='00000002'"));
    // This signature covers 125.00 and verified a moment ago. Losing the version is enough to
    // break it, so an emptied VersaoApp is not neutral for a document with a withholding.
    EXPECT_FALSE(valida(QStringLiteral("FAC"), QStringLiteral("00000002")));
}

} // namespace
