// The entity, text, list, file, identification and partner-request
// messages, each built and posted through the dispatcher with the clock set;
// what is posted is read back from the outbox and deciphered.

#include "documentos_fixture.h"

#include "platform/forms/run_time.h"

#include <QComboBox>
#include <QFile>
#include <QTimer>

namespace {

using wd::exchange::LinhaLista;
using wd::test::brancos;
using wd::test::DocumentosTest;
using wd::test::Envio;
using wd::test::kCRLF;
using wd::test::monta;

// Fixture for the tests below. A test builds an Envio with envio(), works out the expected text
// with cabecalho() or monta(), and usually hands both to confere(), which posts and compares. The
// rows of list messages travel apart from the Envio, through lista(), which belongs to the global
// exchange object and so outlives a test unless cleared.
class MensagensTexto : public DocumentosTest {
protected:
    void SetUp() override
    {
        DocumentosTest::SetUp();
        // Kind "D" messages to D01 are expected to carry DEL01 as receiver, so the lookup from
        // entity code to exchange code depends on this row.
        exec(QStringLiteral("insert into Delegados (Codigo,Descricao,ID_QueltComNet) values ('D01','Delegado','DEL01')"));
        // The blanks around "quatro" are deliberate input: they let 1004 and 1005 show whether
        // trimming is done on the joined text or on its parts.
        exec(QString::fromUtf8("insert into QueltComNet_TiposTransaccoes (Codigo,DescricaoEnvia) values "
                               "('1000','Descrição mil'),('1001','Descrição mil e um'),('1004',' quatro '),"
                               "('1005',' quatro '),('5003','Pedido à sede'),('5004','Pedido à loja')"));
        // A fixed clock makes the dates in the messages predictable. Day, month, hour, minute and
        // second are all single digits, so the expected "03-02-2025" and "09:05:07" also check
        // zero padding.
        wd::exchange::gQueltComNet().setRelogio([] { return QDateTime(QDate(2025, 2, 3), QTime(9, 5, 7)); });
        lista().clear();
    }
    void TearDown() override
    {
        // The clock sits in the global exchange object, so it is replaced with an empty function
        // here. This class undoes its own state before the base class tears down, the reverse of
        // SetUp.
        wd::exchange::gQueltComNet().setRelogio({});
        lista().clear();
        DocumentosTest::TearDown();
    }
    // Returns a reference to the live list, so assigning to it replaces the rows that the next
    // list message will carry.
    static wd::exchange::ListaTroca &lista() { return wd::exchange::gQueltComNet().lvwListaTMP(); }

    // The defaults address customer C001. The kind in cliFor selects the lookup for many messages:
    // "C" gives CLI01, "F" with F001 gives FOR01, "D" with D01 gives DEL01.
    static Envio envio(const char *codigo, const QString &texto = {}, const char *entidade = "C001",
                       const char *cliFor = "C")
    {
        Envio e;
        e.tipoTrans = QString::fromLatin1(codigo);
        e.texto = texto;
        e.entidade = QString::fromLatin1(entidade);
        e.cliFor = QString::fromLatin1(cliFor);
        return e;
    }
    // Builds the 34 characters that many messages open with: 10 for the sender, 10 for the
    // receiver, 10 for the date, 4 for the code. Each entry of monta is a start position counted
    // from 1, a width, an alignment and a value; "E" pads on the right and "D" on the left.
    static QString cabecalho(const char *codigo, const QString &receptor = QStringLiteral("CLI01"))
    {
        return monta({{1, 10, "E", QStringLiteral("LOJA1")},
                      {11, 10, "E", receptor},
                      {21, 10, "E", QStringLiteral("03-02-2025")},
                      {31, 4, "L", QString::fromLatin1(codigo)}});
    }
    // Posts (or not) and checks the message, and that the outbox holds it.
    void confere(Envio &e, bool postada, const QString &esperada)
    {
        // The count is taken before posting, so one test can post several messages in a row
        // without emptying the outbox.
        const int antes = caixaSaida().size();
        EXPECT_EQ(e.posta(), postada) << relatorio().linhas().toStdString();
        // The built message is compared even when posting is refused. An empty expected text means
        // nothing was built; a non-empty one with postada false means the message was composed and
        // then held back.
        EXPECT_EQ(mensagem(), esperada);
        const QList<QStringList> linhas = caixaSaida(QStringLiteral("Conteudo,Tipo"));
        // The assertion must come before linhas.last(), which needs a non-empty list. On failure
        // it leaves this helper, not the test that called it.
        ASSERT_EQ(linhas.size(), antes + (postada ? 1 : 0));
        if (postada) {
            // The outbox content is stored enciphered, so it is deciphered before comparing. The
            // last row returned is taken to be the one just posted.
            EXPECT_EQ(wd::gEDiv().Decrypt_Novo(linhas.last()[0]), esperada);
            EXPECT_EQ(linhas.last()[1], e.tipoTrans);
        }
    }
};

// The blocks run in order and share lista(): the 0005 and 0006 refusals need it empty as SetUp
// left it, and the kind "c" block reuses the two rows set by the block before it.
TEST_F(MensagensTexto, EntityTextAndLists)
{
    {
        SCOPED_TRACE("4900 with an empty text");
        Envio e = envio("4900");
        confere(e, true, cabecalho("4900") + brancos(11) + kCRLF);
        // 34 of header, 11 blanks and 2 for the line break make 47.
        EXPECT_EQ(mensagem().size(), 47);
    }
    {
        SCOPED_TRACE("4900 keeps its text as it stands");
        // Leading and trailing blanks and an empty line are put in so that any trimming or line
        // break replacement would show.
        const QString texto = QStringLiteral("  primeira\r\n\r\n segunda  ");
        Envio e = envio("4900", texto, "F001", "F");
        confere(e, true, cabecalho("4900", QStringLiteral("FOR01")) + brancos(11) + kCRLF + texto);
    }
    {
        SCOPED_TRACE("0005 or 0006 with an empty list");
        Envio e = envio("0005", {}, "D01", "D");
        confere(e, false, QString());
        Envio f = envio("0006", {}, "D01", "D");
        confere(f, false, QString());
    }
    // A row without a text; a long sub-item 1 and 3; sub-item 2 of "3".
    lista() = {LinhaLista{QStringLiteral("  "), {QStringLiteral("sem texto"), QStringLiteral("3")}},
               LinhaLista{QStringLiteral("ART1"),
                          {QString(60, u'a'), QString(), QString(25, u'c'), QStringLiteral("d"), QStringLiteral("e"),
                           QStringLiteral("f"), QStringLiteral("g"), QStringLiteral("8"), QStringLiteral("9")}}};
    // A list row is 185 wide: 15 for the text, 50 for sub-item 1, 20 right-aligned for sub-item 2,
    // then five columns of 20 for sub-items 3 to 7, all blank here.
    const QString linha1 = monta({{1, 15, "E", QString()},
                                  {16, 50, "E", QStringLiteral("sem texto")},
                                  {66, 20, "D", QStringLiteral("3")}})
                           + brancos(100);
    // Left-aligned values that are too long are cut: 60 letters "a" become 50 and 25 letters "c"
    // become 20. Sub-items 8 and 9 are absent because the 185 positions of a 0005 row end with
    // sub-item 7.
    const QString linha2 = monta({{1, 15, "E", QStringLiteral("ART1")},
                                  {16, 50, "E", QString(50, u'a')},
                                  {66, 20, "D", QString()},
                                  {86, 20, "E", QString(20, u'c')},
                                  {106, 20, "E", QStringLiteral("d")},
                                  {126, 20, "E", QStringLiteral("e")},
                                  {146, 20, "E", QStringLiteral("f")},
                                  {166, 20, "E", QStringLiteral("g")}});
    {
        SCOPED_TRACE("0005 writes a row without a text as blanks");
        Envio e = envio("0005", {}, "D01", "D");
        confere(e, true,
                cabecalho("0005", QStringLiteral("DEL01")) + brancos(10) + kCRLF + linha1 + kCRLF + linha2 + kCRLF);
        EXPECT_EQ(linha1.size(), 185);
        // Offset 46 is where the first row starts: 34 of header, 10 blanks and the 2 of the line
        // break. Its 15 blanks are the missing text.
        EXPECT_EQ(mensagem().mid(46, 15), brancos(15));
    }
    {
        SCOPED_TRACE("0006 leaves it out and carries sub-items 8 to 16");
        Envio e = envio("0006", {}, "D01", "D");
        // A 0006 row adds nine right-aligned columns of 20 to the 185, which gives 365. Two are
        // filled from the list and the other seven stay blank.
        const QString linha = linha2 + QStringLiteral("8").rightJustified(20, u' ')
                              + QStringLiteral("9").rightJustified(20, u' ') + brancos(7 * 20);
        confere(e, true, cabecalho("0006", QStringLiteral("DEL01")) + brancos(10) + kCRLF + linha + kCRLF);
        EXPECT_EQ(linha.size(), 365);
    }
    {
        SCOPED_TRACE("0006 whose rows all lack a text is the header alone, posted");
        // An empty text and one of blanks both count as missing. This differs from a list with no
        // rows at all, which is refused: here the list has rows, so the 46-character header still
        // goes out.
        lista() = {LinhaLista{QString(), {QStringLiteral("x")}}, LinhaLista{QStringLiteral("   "), {}}};
        Envio e = envio("0006", {}, "D01", "D");
        confere(e, true, cabecalho("0006", QStringLiteral("DEL01")) + brancos(10) + kCRLF);
        EXPECT_EQ(mensagem().size(), 46);
    }
    {
        SCOPED_TRACE("kind \"c\" makes no lookup and is not posted");
        // The kind is compared with its case, so "c" does not match "C". The message is still
        // composed, with a blank receiver, but is not posted.
        Envio e = envio("0005", {}, "C001", "c");
        const QString comX = brancos(15) + QStringLiteral("x").leftJustified(50, u' ') + brancos(120);
        confere(e, false, cabecalho("0005", QString()) + brancos(10) + kCRLF + comX + kCRLF + brancos(185) + kCRLF);
    }
}

// Two layouts follow the header and 20 blanks. Layout A (1000, 1004) has one field of 200 holding
// the text joined with the description; layout B (1001, 1005, 1006) has the description in 100 and
// then the text in 200.
TEST_F(MensagensTexto, TextsWithTheTransactionsDescription)
{
    {
        SCOPED_TRACE("empty inputs: 220 and 320 blanks after the header");
        // Without these rows there is no description to find, so both fields come out blank: 20 +
        // 200 = 220 for 1000, and 20 + 100 + 200 = 320 for 1001.
        exec(QStringLiteral("delete from QueltComNet_TiposTransaccoes where Codigo in ('1000','1001')"));
        Envio a = envio("1000");
        confere(a, true, cabecalho("1000") + brancos(220));
        EXPECT_EQ(mensagem().size(), 254);
        Envio b = envio("1001", {}, "F001", "F");
        confere(b, true, cabecalho("1001", QStringLiteral("FOR01")) + brancos(320));
        EXPECT_EQ(mensagem().size(), 354);
        // The blocks that follow need these descriptions again, so they are put back.
        exec(QString::fromUtf8("insert into QueltComNet_TiposTransaccoes (Codigo,DescricaoEnvia) values "
                               "('1000','Descrição mil'),('1001','Descrição mil e um')"));
    }
    {
        SCOPED_TRACE("layout A: a 150-character text keeps 50 of an 80-character description");
        // The join is 150 + 80 = 230 characters for a field of 200, so the last 30 of the
        // description are lost.
        exec(QStringLiteral("update QueltComNet_TiposTransaccoes set DescricaoEnvia=replicate('d',80) where Codigo='1000'"));
        Envio a = envio("1000", QString(150, u't'));
        confere(a, true, cabecalho("1000") + brancos(20) + QString(150, u't') + QString(50, u'd'));
        exec(QString::fromUtf8("update QueltComNet_TiposTransaccoes set DescricaoEnvia='Descrição mil' where "
                               "Codigo='1000'"));
    }
    {
        SCOPED_TRACE("layout A trims only the ends of the join; CR LF as two blanks");
        // The carriage return and the line feed become one blank each. Two blanks after "dois" and
        // one before "quatro" remain inside the join, hence the three between them; the blanks at
        // both ends go.
        Envio a = envio("1004", QStringLiteral("  um\r\ndois  "));
        confere(a, true, cabecalho("1004") + brancos(20) + QStringLiteral("um  dois   quatro").leftJustified(200, u' '));
        // The trimming and the line break replacement work on a copy: the caller's text is as it
        // was before posting.
        EXPECT_EQ(a.texto, QStringLiteral("  um\r\ndois  "));
        // In layout B the description and the text are trimmed separately, because each has a
        // field of its own.
        Envio b = envio("1005", QStringLiteral("  um\r\ndois  "));
        confere(b, true,
                cabecalho("1005") + brancos(20) + QStringLiteral("quatro").leftJustified(100, u' ')
                    + QStringLiteral("um  dois").leftJustified(200, u' '));
    }
    {
        SCOPED_TRACE("layout B cuts a 250-character text to 200 in the caller's variable too");
        QString texto = QString(200, u'x') + QString(50, u'y');
        Envio b = envio("1001", texto, "D01", "D");
        confere(b, true, cabecalho("1001", QStringLiteral("DEL01")) + brancos(20)
                             + QString::fromUtf8("Descrição mil e um").leftJustified(100, u' ') + QString(200, u'x'));
        // Posting writes the shortened text back, so a caller that keeps using the variable no
        // longer has the 50 letters "y".
        EXPECT_EQ(b.texto, QString(200, u'x'));
    }
    {
        SCOPED_TRACE("1006 carries its file as the first attachment");
        const QString caminho = tempFile(QStringLiteral("nota.pdf"));
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4 nota");
        // Closing flushes the bytes to disk, which must happen before the posting reads the file
        // by its path.
        f.close();
        Envio e = envio("1006", QStringLiteral("Segue a nota"));
        e.anexo1 = caminho;
        e.nomeFicheiro1 = QStringLiteral("nota.pdf");
        // No description is registered for 1006, so its 100 positions are blank.
        confere(e, true, cabecalho("1006") + brancos(20) + brancos(100) + QStringLiteral("Segue a nota").leftJustified(200, u' '));
        wd::ado::Recordset rs = troca().Execute(
            QStringLiteral("select Anexo1,NomeFicheiro1 from FicheirosEnviar where Tipo='1006'"));
        ASSERT_FALSE(rs.Eof());
        // The attachment column holds the file's bytes as they are, unlike the message content,
        // which has to be deciphered.
        EXPECT_EQ(rs(0).Value().toBytes(), QByteArray("%PDF-1.4 nota"));
        EXPECT_EQ(rs(1).Value().toString(), QStringLiteral("nota.pdf"));
    }
}

TEST_F(MensagensTexto, HeadOfficeAndStoreMessages)
{
    // The 54 characters shared by the messages to the head office and to a store: the usual 34,
    // then 10 blanks and the entity's own code in 10. The entity appears as C001, not as its
    // exchange code CLI01, because the receiver is someone else.
    const auto comum = [](const char *codigo, const QString &receptor, const char *entidade) {
        return monta({{1, 10, "E", QStringLiteral("LOJA1")},
                      {11, 10, "E", receptor},
                      {21, 10, "E", QStringLiteral("03-02-2025")},
                      {31, 4, "L", QString::fromLatin1(codigo)},
                      {35, 10, "L", brancos(10)},
                      {45, 10, "E", QString::fromLatin1(entidade)}});
    };
    {
        SCOPED_TRACE("5003: a 300-character text leaves no room for the description");
        // The text comes first in the joined field of 200, so 300 characters fill it and nothing
        // of the description gets in.
        Envio e = envio("5003", QString(300, u't'), "C001");
        confere(e, true, comum("5003", QStringLiteral("SEDE"), "C001") + QString(200, u't'));
        EXPECT_EQ(mensagem().size(), 254);
        // The join adds no separator: the blank between "Texto" and "Pedido" is the one that ends
        // the text.
        Envio curto = envio("5003", QStringLiteral("Texto "), "C001");
        confere(curto, true,
                comum("5003", QStringLiteral("SEDE"), "C001")
                    + QString::fromUtf8("Texto Pedido à sede").leftJustified(200, u' '));
    }
    {
        SCOPED_TRACE("5004: the outbox keeps the partner's code as given, the message fitted");
        Envio e = envio("5004", QStringLiteral("Olá\r\nloja"), "C001");
        e.entidadeQEM = QStringLiteral("  LOJA2 ");
        confere(e, true,
                comum("5004", QStringLiteral("LOJA2"), "C001")
                    + QString::fromUtf8("Pedido à loja").leftJustified(100, u' ')
                    + QString::fromUtf8("Olá  loja").leftJustified(200, u' '));
        EXPECT_EQ(mensagem().size(), 354);
        // The row keeps the blanks around the code while the message has it trimmed. The next
        // check shows that the trimmed form also comes back to the caller.
        EXPECT_EQ(caixaSaida(QStringLiteral("Receptor")).last(), QStringList{QStringLiteral("  LOJA2 ")});
        EXPECT_EQ(e.entidadeQEM, QStringLiteral("LOJA2"));
    }
    {
        SCOPED_TRACE("5009: every row, one without a first column as 15 blanks");
        // The list is still empty at this point, so nothing is built or posted.
        Envio vazia = envio("5009", {}, "C001");
        confere(vazia, false, QString());
        lista() = {LinhaLista{QString(), {QStringLiteral("um"), QStringLiteral("3")}},
                   LinhaLista{QStringLiteral("B"), {}}};
        Envio e = envio("5009", {}, "C001");
        const QString linha1 = brancos(15) + QStringLiteral("um").leftJustified(50, u' ')
                               + QStringLiteral("3").rightJustified(20, u' ') + brancos(100);
        confere(e, true,
                comum("5009", QStringLiteral("SEDE"), "C001") + kCRLF + linha1 + kCRLF
                    + QStringLiteral("B").leftJustified(185, u' ') + kCRLF);
        // The rows start at 56, after 54 of header and a line break. Sub-item 2 starts 65 further
        // on, after 15 + 50, and its "3" sits at the right end of 20.
        EXPECT_EQ(mensagem().mid(56 + 65, 20), brancos(19) + QStringLiteral("3"));
    }
    {
        SCOPED_TRACE("5010: rows without a first column stay out; none left is the header alone, posted");
        // Neither an empty first column nor a blank one lets a row through, leaving 54 + 2 = 56
        // characters.
        lista() = {LinhaLista{QString(), {QStringLiteral("um")}}, LinhaLista{QStringLiteral(" "), {}}};
        Envio e = envio("5010", {}, "C001");
        e.entidadeQEM = QStringLiteral("LOJA2");
        confere(e, true, comum("5010", QStringLiteral("LOJA2"), "C001") + kCRLF);
        EXPECT_EQ(mensagem().size(), 56);
        // A right-aligned column longer than its 20 positions is refused, naming its cell.
        lista() = {LinhaLista{QStringLiteral("A"), {QString(), QString(21, u'9')}}};
        // The expected error is announced before posting. The column number counts sub-items, not
        // the first text: the 21 digits are in sub-item 2 of the first row. Left-aligned columns
        // are cut to fit, as 0005 shows, but this one stops the whole message.
        esperaErro(QStringLiteral("A coluna 2 da linha 1 da lista tem o valor"));
        confere(e, false, QString());
        confirmaErro();
        prompts().clear();
    }
    {
        SCOPED_TRACE("5022: the text keeps its line breaks; position 45 is a blank");
        const QString texto = QStringLiteral("linha 1\r\nlinha 2\r\n");
        // The kind is "F", yet C001 still resolves to the customer code CLI01, so 5022 does not
        // follow the kind given.
        Envio e = envio("5022", texto, "C001", "F");
        confere(e, true,
                monta({{1, 10, "E", QStringLiteral("LOJA1")},
                       {11, 10, "E", QStringLiteral("CLI01")},
                       {21, 10, "E", QStringLiteral("03-02-2025")},
                       {31, 4, "L", QStringLiteral("5022")},
                       {35, 11, "L", brancos(11)}})
                    + kCRLF + texto);
    }
}

TEST_F(MensagensTexto, FileIdentificationAndPartnerRequests)
{
    {
        SCOPED_TRACE("5014 at 09:05:07 on 3 February 2025, its description cut to 50");
        // In this layout the code comes before the date, the date is year first, and the entity
        // code itself stands as receiver. Two blanks part date and time: 24 + 10 + 2 + 8 = 44, and
        // 50 for the description make 94.
        Envio e = envio("5014", QString(60, u'd'), "PDA01");
        confere(e, true,
                monta({{1, 10, "E", QStringLiteral("LOJA1")},
                       {11, 10, "E", QStringLiteral("PDA01")},
                       {21, 4, "L", QStringLiteral("5014")},
                       {25, 10, "L", QStringLiteral("2025-02-03")},
                       {35, 2, "L", brancos(2)},
                       {37, 8, "L", QStringLiteral("09:05:07")},
                       {45, 50, "E", QString(50, u'd')}}));
        EXPECT_EQ(mensagem().size(), 94);
    }
    {
        SCOPED_TRACE("5019 carries its text whole after the first line");
        // The breaks inside and at the end of the text must survive, since it is added after the
        // 44-character first line without padding or trimming.
        const QString texto = QStringLiteral("<Pro>um\r\n<Pro>dois\r\n<Pro>tres\r\n");
        Envio e = envio("5019", texto, "PORTAL1");
        confere(e, true,
                QStringLiteral("LOJA1     PORTAL1   50192025-02-03  09:05:07") + kCRLF + texto);
    }
    {
        SCOPED_TRACE("9009 to the central node; 9011 with its text right after the date");
        // The receiver is "0000" although the entity given is "0001". 9009 pads its text to 50
        // characters; 9011 adds neither padding nor a line break, so the break seen after the date
        // belongs to the text itself.
        Envio a = envio("9009", QStringLiteral("PRODUTOS"), "0001");
        confere(a, true, QStringLiteral("LOJA1     0000      90092025-02-03") + QStringLiteral("PRODUTOS").leftJustified(50, u' '));
        Envio b = envio("9011", QStringLiteral("\r\ntexto"), "0001");
        confere(b, true, QStringLiteral("LOJA1     0000      90112025-02-03\r\ntexto"));
    }
    {
        SCOPED_TRACE("an empty emitter gives no 5014 and no 9009");
        // A code of one blank counts as empty. Without a sender nothing is built, and the setting
        // is put back afterwards for the next block.
        exec(QStringLiteral("update QueltComNet_Config set Codigo=' '"));
        Envio a = envio("5014", QStringLiteral("x"), "PDA01");
        confere(a, false, QString());
        Envio b = envio("9009", QStringLiteral("x"), "0001");
        confere(b, false, QString());
        exec(QStringLiteral("update QueltComNet_Config set Codigo='LOJA1'"));
    }
    {
        SCOPED_TRACE("9002 to a customer, masked number; 9003 to a supplier; kind D goes nowhere");
        // The two names differ so that the expected text shows which one is sent: the second,
        // padded to 50.
        wd::gNomeEmpresa() = QStringLiteral("Empresa Longa");
        wd::gNomeEmpresa2() = QStringLiteral("Empresa Curta");
        Envio a = envio("9002", QStringLiteral("Queremos trocar"), "C001", "C");
        a.numeroDoc = QStringLiteral("123");
        const QString resto = QStringLiteral("501234567") + QStringLiteral("Empresa Curta").leftJustified(50, u' ')
                              + kCRLF + QStringLiteral("Queremos trocar");
        confere(a, true, QStringLiteral("LOJA1     CLI01     ") + resto);
        // The number is replaced in the caller's Envio too, so the "123" is gone after posting.
        EXPECT_EQ(a.numeroDoc, QStringLiteral("XXXXXXXXXX"));
        Envio b = envio("9003", QStringLiteral("Queremos trocar"), "F001", "F");
        confere(b, true, QStringLiteral("LOJA1     FOR01     ") + resto);
        EXPECT_EQ(caixaSaida(QStringLiteral("NumDocumento")).last(), QStringList{QStringLiteral("XXXXXXXXXX")});
        // A delegate has no receiver in this message: it is composed with ten blanks there and
        // then held back, as with kind "c" in 0005.
        Envio d = envio("9002", QStringLiteral("Queremos trocar"), "D01", "D");
        confere(d, false, QStringLiteral("LOJA1               ") + resto);
        // A posting that the events it lets run would start is refused; the first goes on.
        bool segunda = true;
        // The timer is armed before the posting and fires once events are processed, which the
        // posting itself does. Starting segunda at true makes the check below fail if the timer
        // never ran, and confere() would notice a second row in the outbox.
        QTimer::singleShot(0, [&segunda] {
            Envio outra = envio("4900", QStringLiteral("x"));
            segunda = outra.posta();
        });
        Envio e = envio("9003", QStringLiteral("Queremos trocar"), "F001", "F");
        confere(e, true, QStringLiteral("LOJA1     FOR01     ") + resto);
        EXPECT_FALSE(segunda);
        // A blank entity is refused before anything is built, and early enough that the document
        // number is not yet masked.
        Envio semEntidade = envio("9002", QStringLiteral("x"), " ", "C");
        semEntidade.numeroDoc = QStringLiteral("123");
        confere(semEntidade, false, QString());
        EXPECT_EQ(semEntidade.numeroDoc, QStringLiteral("123"));
    }
}

TEST_F(MensagensTexto, TheCompanysIdentification)
{
    // The message carries both names, the second at position 80 and the first at position 180, so
    // they must differ for a swap to show.
    wd::gNomeEmpresa() = QString::fromUtf8("Empresa de Demonstração, Lda.");
    wd::gNomeEmpresa2() = QStringLiteral("Demo");
    // 60 characters in two letters: a cut at 50 leaves exactly the "T" part, which makes a wrong
    // length visible.
    const QString codigo = QString(50, u'T') + QString(10, u'u');
    // Refused (no general key): the temporary code is not kept, nothing posted.
    qunsetenv(wd::cipherkeys::GeneralKeyVariable);
    Envio recusada = envio("9000");
    recusada.numeroDoc = codigo;
    esperaErro(QStringLiteral("ChaveGeral"));
    EXPECT_FALSE(recusada.posta());
    confirmaErro();
    // The setting, the outbox and the transaction flag are checked together: a failed posting must
    // leave no trace in the database and no transaction open, or later work would run inside it.
    EXPECT_EQ(rows(QStringLiteral("select CodigoTMP from QueltComNet_Config")), (QList<QStringList>{{QString()}}));
    EXPECT_TRUE(caixaSaida().isEmpty());
    EXPECT_FALSE(wd::gEmTransaccao());
    prompts().clear();
    // The environment belongs to the whole process, so the key has to be back before the next
    // posting.
    qputenv(wd::cipherkeys::GeneralKeyVariable, "ChaveGeralTroca17");

    // Posted from "0000" to "0000", the code cut to 50 in the message and the setting.
    Envio e = envio("9000");
    e.numeroDoc = codigo;
    confere(e, true,
            monta({{1, 10, "E", QStringLiteral("0000")},
                   {11, 10, "E", QStringLiteral("0000")},
                   {21, 50, "E", QString(50, u'T')},
                   {71, 9, "E", QStringLiteral("501234567")},
                   {80, 100, "E", QStringLiteral("Demo")},
                   {180, 100, "E", QString::fromUtf8("Empresa de Demonstração, Lda.")}}));
    // The fields add up to 10 + 10 + 50 + 9 + 100 + 100 = 279.
    EXPECT_EQ(mensagem().size(), 279);
    // The whole outbox is compared, so this also proves that the refused attempt above left no
    // row. The number is masked here as in 9002.
    EXPECT_EQ(caixaSaida(QStringLiteral("Emissor,Receptor,NumDocumento")),
              (QList<QStringList>{{QStringLiteral("0000"), QStringLiteral("0000"), QStringLiteral("XXXXXXXXXX")}}));
    EXPECT_EQ(rows(QStringLiteral("select CodigoTMP from QueltComNet_Config")),
              (QList<QStringList>{{QString(50, u'T')}}));
    EXPECT_FALSE(wd::gEmTransaccao());
}

// The 16-bit count of a list: 32,766 rows travel in 0005, one more is refused.
TEST_F(MensagensTexto, TheLongestListOfAnEntityMessage)
{
    lista().reserve(32767);
    // Row texts are the numbers 0 to 32765, so no row is without a first column.
    for (int i = 0; i < 32766; ++i)
        lista().append(LinhaLista{QString::number(i), {QStringLiteral("x")}});
    Envio e = envio("0005");
    ASSERT_TRUE(e.posta()) << relatorio().linhas().toStdString();
    // The length alone is checked: 46 for the header with its line break, and 185 + 2 for each
    // row, 6,127,288 characters in all.
    EXPECT_EQ(mensagem().size(), 46 + 32766 * 187);
    EXPECT_EQ(caixaSaida(QStringLiteral("Tipo")).size(), 1);

    // The list now has 32,767 rows. That number still fits a signed 16-bit integer, but the limit
    // applied is one lower.
    lista().append(LinhaLista{QStringLiteral("mais"), {}});
    esperaErro(QStringLiteral("A lista tem 32767 linhas e a mensagem 0005 só pode levar 32766"));
    EXPECT_FALSE(e.posta());
    confirmaErro();
    EXPECT_EQ(caixaSaida(QStringLiteral("Tipo")).size(), 1);
}

TEST_F(MensagensTexto, TransactionTypesAndPartnersProductCodes)
{
    // This local and the combo box below hide the fixture's troca() and lista(), so those two
    // cannot be called by their plain names in this test.
    auto &troca = wd::exchange::gQueltComNet();
    QComboBox lista;
    // An entry from before shows that filling the box first empties it: otherwise "antes" would be
    // at index 0.
    lista.addItem(QStringLiteral("antes"));
    // With the six types from SetUp this makes nine. The row inserted last has the lowest code and
    // is expected first, and its NULL description leaves just the code and the dash.
    exec(QStringLiteral("insert into QueltComNet_TiposTransaccoes (Codigo,DescricaoEnvia) values ('0002','Factura'),"
                        "('9009','Tabelas'),('0001',NULL)"));
    troca.Tipos_Transaccoes_str(lista, {}, QStringLiteral("DescricaoEnvia"));
    QStringList entradas;
    for (int i = 0; i < lista.count(); ++i)
        entradas << lista.itemText(i);
    EXPECT_EQ(entradas.value(0), QStringLiteral("0001 - "));
    EXPECT_EQ(entradas.value(1), QStringLiteral("0002 - Factura"));
    EXPECT_EQ(entradas.size(), 9);
    EXPECT_EQ(entradas.last(), QStringLiteral("9009 - Tabelas"));

    // The condition is passed with its own "where". It leaves out 9009, so eight of the nine
    // remain.
    troca.Tipos_Transaccoes_str(lista, QStringLiteral("where Codigo < '9000'"), QStringLiteral("DescricaoEnvia"));
    EXPECT_EQ(lista.count(), 8);
    // A column the table does not have, and a condition the server refuses: no entries.
    troca.Tipos_Transaccoes_str(lista, {}, QStringLiteral("Codigo) from x; --"));
    // The eight entries of the call before are gone, so a failed query leaves the box empty and
    // not with an outdated list.
    EXPECT_EQ(lista.count(), 0);
    troca.Tipos_Transaccoes_str(lista, QStringLiteral("where Nada=1"), QStringLiteral("DescricaoEnvia"));
    EXPECT_EQ(lista.count(), 0);
    exec(QStringLiteral("delete from QueltComNet_TiposTransaccoes"));
    troca.Tipos_Transaccoes_str(lista, {}, QStringLiteral("DescricaoEnvia"));
    EXPECT_EQ(lista.count(), 0);

    // The doubled apostrophe is how SQL writes one inside a literal: the stored value is O'REF,
    // the form used in the cases below.
    exec(QStringLiteral("insert into QueltComNetProdutosEquivalencias (Cliente,ProdutoFicheiro,Produto) values "
                        "('C001','REF-1','P1'),('C001','VAZIO',''),('C002','O''REF','P7'),('','P9','P9')"));
    struct Caso {
        const char *cliente;
        const char *ficheiro;
        const char *produto;
    };
    const Caso casos[] = {
        {"C001", "REF-1", "P1"},  // the customer's row
        {"C003", "REF-1", ""},    // another customer without a row
        {"C003", "P9", "P9"},     // a registered own product
        {"C001", "VAZIO", ""},    // an empty Produto is passed over
        {"C002", "O'REF", "P7"},  // an apostrophe is a value like any other
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.ficheiro);
        // An empty result stands for "no product found", the same answer for a missing row and for
        // a row whose Produto is empty.
        EXPECT_EQ(troca.ProdutoFicheiro_to_ProdutoGestao_str(QString::fromLatin1(c.cliente),
                                                            QString::fromLatin1(c.ficheiro)),
                  QString::fromLatin1(c.produto));
    }
}


} // namespace
