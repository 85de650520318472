// Posting a message to the outbox: the refusals, the row's columns, the
// enciphered text, the attachments, and the damaged records that are
// refused with nothing written.

#include "documentos_fixture.h"

#include "core/ciphers/blowfish_engine.h"
#include "core/ciphers/crypt_blowfish.h"
#include "platform/db/ado/recordset.h"
#include "platform/forms/run_time.h"
#include "support/temp_dir.h"

#include <QFile>
#include <QRandomGenerator>

namespace {

using wd::exchange::RelatorioExportacao;
using wd::test::DocumentosTest;
using wd::test::Envio;
using wd::test::kRecusada;
using wd::test::linhaExemplo;

using wd::test::kCRLF;

// A request for the sale that SetUp inserts: FAC 00000001 of 2025. The tests start from it and
// change just the fields they are about.
Envio venda(const char *codigo = "0002")
{
    Envio e;
    e.tipoTrans = QString::fromLatin1(codigo);
    e.tipoDoc = QStringLiteral("FAC");
    e.numeroDoc = QStringLiteral("00000001");
    e.anoDoc = QStringLiteral("2025");
    return e;
}

// Starts each test with one sale document that has a single line, so a plain request made by
// venda() can be posted.
class Posting : public DocumentosTest {
protected:
    // The base SetUp goes first, because the inserts need the database it prepares.
    void SetUp() override
    {
        DocumentosTest::SetUp();
        documentoVenda();
        linhaVenda(linhaExemplo(1));
    }
    // The QFile closes when the function returns, which flushes the bytes, so the caller gets the
    // path of a complete file. The check is an EXPECT because ASSERT cannot be used in a function
    // that returns a value.
    QString ficheiro(const QString &nome, const QByteArray &conteudo)
    {
        const QString caminho = tempFile(nome);
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
        return caminho;
    }
    // Flattens the attachments into two entries per row, in the order of NumRegisto: row 0 gives
    // entries 0 and 1, row 1 gives 2 and 3. A Null becomes the text <null>, so it is not confused
    // with an attachment of zero bytes.
    QList<QByteArray> anexos()
    {
        wd::ado::Recordset rs =
            troca().Execute(QStringLiteral("select Anexo1,Anexo2 from FicheirosEnviar order by NumRegisto"));
        QList<QByteArray> out;
        for (; !rs.Eof(); rs.MoveNext())
            for (int i = 0; i < 2; ++i)
                out << (rs(i).Value().isNull() ? QByteArray("<null>") : rs(i).Value().toBytes());
        return out;
    }
};

// Two kinds of refusal: those that end in the red line after loading began, and the lack of a
// settings row, which stops earlier and leaves the previous message alone.
TEST_F(Posting, RefusedMessagesPostNothing)
{
    // The same text is expected for every row of the table, so the report does not tell which rule
    // refused; the row's preparation has to leave one reason only.
    const QString linhasRecusa = QStringLiteral("Abrindo Configurações ...\r\nCarregando Dados...\r\n") + kRecusada
                                 + kCRLF;
    struct Caso {
        const char *nome;
        const char *preparacao;
        const char *codigo;
    };
    // The rows have no undo and build on one another. The third gives the customer the code CLI01,
    // which mends the first two, and the fourth relies on it. The blank emitter comes last and is
    // mended after the loop. In the first row ' loja1 ' counts as equal to the emitter LOJA1, so
    // surrounding spaces are ignored as well as case.
    const Caso casos[] = {
        {"receiver equal to the emitter, whatever the case", "update Clientes set ID_QueltComNet=' loja1 '", "0002"},
        {"empty receiver", "update Clientes set ID_QueltComNet=NULL", "0002"},
        {"a code without a builder", "update Clientes set ID_QueltComNet='CLI01'", "7777"},
        {"an empty code", "", ""},
        {"an empty emitter", "update QueltComNet_Config set Codigo='  '", "0002"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        if (*c.preparacao)
            exec(QString::fromLatin1(c.preparacao));
        Envio e = venda(c.codigo);
        EXPECT_FALSE(e.posta());
        EXPECT_EQ(relatorio().linhas(), linhasRecusa);
        EXPECT_EQ(relatorio().cor(), RelatorioExportacao::Cor::Vermelho);
        EXPECT_EQ(wd::forms::mousePointer(), wd::forms::MousePointer::Default);
        // Nothing has been posted yet at this point, so the whole outbox must be empty and not
        // merely unchanged.
        EXPECT_TRUE(caixaSaida().isEmpty());
    }

    // Without the settings row no builder runs: the last message stays shown.
    exec(QStringLiteral("update QueltComNet_Config set Codigo='LOJA1'"));
    // Posts once first, so that there is a message and a row to compare with after the settings
    // are gone. The customer's CLI01 is still in place from the table above.
    Envio e = venda();
    ASSERT_TRUE(e.posta());
    const QString anterior = mensagem();
    exec(QStringLiteral("delete from QueltComNet_Config"));
    EXPECT_FALSE(e.posta());
    // The report stops at the settings: the line about loading data does not appear.
    EXPECT_EQ(relatorio().linhas(),
              QStringLiteral("Abrindo Configurações ...\r\nConfigurações Gerais da QueltComNet Inválidas!\r\n"));
    // Blue although the call returned false, so the colour alone does not say whether a message
    // was posted.
    EXPECT_EQ(relatorio().cor(), RelatorioExportacao::Cor::Azul);
    EXPECT_EQ(mensagem(), anterior);
    // The one row is that of the successful post above.
    EXPECT_EQ(caixaSaida().size(), 1);
}

TEST_F(Posting, TheOutboxRowAndItsEncipheredText)
{
    // An own code of 12 characters travels and is stored cut to 10.
    exec(QStringLiteral("update QueltComNet_Config set Codigo='LOJA1234567X'"));
    // A fixed clock makes the two time columns predictable: Data becomes 2025-02-03 and DataSys
    // 03-02-2025 11:12:13.
    engine().setClock([] { return QDateTime(QDate(2025, 2, 3), QTime(11, 12, 13)); });
    Envio e = venda();
    // Differs from both the stored document's date and the clock, so it would be noticed if it
    // reached the row.
    e.dataDoc = QStringLiteral("2000-01-01");
    // Names without any attachment path: the names must be stored while both attachment columns
    // stay Null.
    e.nomeFicheiro1 = QStringLiteral("um.txt");
    e.nomeFicheiro2 = QStringLiteral("dois.txt");
    ASSERT_TRUE(e.posta()) << relatorio().linhas().toStdString();
    EXPECT_EQ(relatorio().linhas(), QStringLiteral("Abrindo Configurações ...\r\nCarregando Dados...\r\nFim de "
                                                   "Carregamento de Dados...\r\nLigação à Base de Dados QueltComNet "
                                                   "...\r\nProcesso concluido.\r\n"));
    EXPECT_EQ(relatorio().cor(), RelatorioExportacao::Cor::Azul);
    // LOJA1234567X without its last two characters. The Emissor column below must hold the same
    // cut code.
    EXPECT_EQ(mensagem().left(10), QStringLiteral("LOJA123456"));
    EXPECT_EQ(wd::forms::mousePointer(), wd::forms::MousePointer::Default);

    const QList<QStringList> linhas =
        caixaSaida(QStringLiteral("Emissor,Contribuinte,Receptor,Data,NumDocumento,Tipo,Enviada,EnviadaData,"
                                  "EnviadaNomeFicheiro,Modulo,DataEntrega,HoraEntrega,Utilizador,Resposta,DataSys,"
                                  "Tentativas,NomeFicheiro1,NomeFicheiro2"));
    // Stops the test here if the count is wrong, because linhas[0] is read next.
    ASSERT_EQ(linhas.size(), 1);
    // The posting day, not the document's date (15 January), and the server's time.
    EXPECT_EQ(linhas[0], (QStringList{QStringLiteral("LOJA123456"), QStringLiteral("501234567"), QStringLiteral("CLI01"),
                                      QStringLiteral("2025-02-03"), QStringLiteral("00000001"), QStringLiteral("0002"),
                                      QStringLiteral("N"), QString(), QString(), QStringLiteral("2"), QString(),
                                      QString(), QStringLiteral("01"), QStringLiteral("0"),
                                      QStringLiteral("03-02-2025 11:12:13"), QStringLiteral("0"),
                                      QStringLiteral("um.txt"), QStringLiteral("dois.txt")}));
    EXPECT_EQ(anexos(), (QList<QByteArray>{"<null>", "<null>"}));

    // Conteudo deciphers to the message, and "João" travels as the byte 0xE3.
    const QString conteudo = caixaSaida(QStringLiteral("Conteudo")).value(0).value(0);
    EXPECT_NE(conteudo, mensagem());
    // Reads the stored text back through the deciphering call that takes and returns text; the
    // lines below do it again on bytes, to see the encoding.
    EXPECT_EQ(wd::gEDiv().Decrypt_Novo(conteudo), mensagem());
    // Conteudo is stored as hexadecimal text, so it has to be turned into bytes before it can be
    // deciphered.
    QByteArray bytes = wd::blowfish::fromHex(conteudo);
    wd::clsCrypBlowfish cifra;
    // The key is the same literal that the damaged-records test puts back in the environment;
    // change one and the other must follow.
    ASSERT_TRUE(cifra.DecryptByte(bytes, QStringLiteral("ChaveGeralTroca17")));
    // In UTF-8 the ã would be the two bytes C3 A3. The hex escape ends at the o that follows,
    // which is not a hex digit.
    EXPECT_TRUE(bytes.contains(QByteArray("Jo\xE3o Silva")));
    // One byte for each character, and nothing left over from the enciphering.
    EXPECT_EQ(bytes.size(), mensagem().size());
}

TEST_F(Posting, AttachmentsAsTheirFilesHoldThem)
{
    // Only the second path given: only Anexo2, both names stored.
    Envio e = venda();
    // The length is given because the first byte is zero and would end a C string: three escaped
    // bytes, a space and the seven letters of segundo make 11.
    e.anexo2 = ficheiro(QStringLiteral("segundo.bin"), QByteArray("\x00\x01\xFF segundo", 11));
    e.nomeFicheiro1 = QStringLiteral("primeiro.txt");
    e.nomeFicheiro2 = QStringLiteral("segundo.bin");
    ASSERT_TRUE(e.posta()) << relatorio().linhas().toStdString();

    // Two megabytes, every byte value, byte for byte.
    QByteArray grande(2 * 1024 * 1024 + 17, Qt::Uninitialized);
    // The fixed seed gives the same bytes in each run, so a failure can be repeated. The size,
    // 2,097,169 bytes, is odd, so it does not end on the boundary of a power-of-two block.
    QRandomGenerator gerador(56);
    for (char &c : grande)
        c = char(gerador.bounded(256));
    Envio g = venda();
    g.anexo1 = ficheiro(QStringLiteral("grande.bin"), grande);
    g.nomeFicheiro1 = QStringLiteral("grande.bin");
    ASSERT_TRUE(g.posta()) << relatorio().linhas().toStdString();

    // Two entries per posted row: Null and the small file for the first, the large file and Null
    // for the second.
    EXPECT_EQ(anexos(), (QList<QByteArray>{"<null>", QByteArray("\x00\x01\xFF segundo", 11), grande, "<null>"}));
    EXPECT_EQ(caixaSaida(QStringLiteral("NomeFicheiro1,NomeFicheiro2")),
              (QList<QStringList>{{QStringLiteral("primeiro.txt"), QStringLiteral("segundo.bin")},
                                  {QStringLiteral("grande.bin"), QString()}}));
}

// A damaged record is refused whole: the red line, the box, False, and the
// outbox as it was.
TEST_F(Posting, DamagedRecordsAreRefusedWithNothingWritten)
{
    // prepara gets the request by reference, so a row can damage the call itself or the database
    // behind it. noTexto is the text expected in the error.
    struct Caso {
        const char *nome;
        const char *codigo;
        std::function<void(Envio &)> prepara;
        std::function<void()> desfaz;
        QString noTexto;
    };
    // Builds a callable that runs one statement later. It keeps just the pointer, which is enough
    // because the statements passed are string literals.
    const auto sql = [](const char *s) { return [s] { exec(QString::fromUtf8(s)); }; };
    const auto nada = [] {};
    // The width is measured on the formatted amount: 1,000,000.00 has 12 characters with its
    // separators, two more than the field takes. In the file name the € exists in Windows-1252 and
    // passes, so it is the ✓ that the error names.
    const Caso casos[] = {
        {"a discount of 1,000,000.00", "0002",
         [](Envio &) { exec(QStringLiteral("update MovProduto set DescontoPer1=1000000")); },
         sql("update MovProduto set DescontoPer1=12.5"),
         QStringLiteral("A coluna DescontoPer1 da tabela MovProduto (NumRegisto 1) tem o valor «1,000,000.00», de 12 "
                        "caracteres, e o seu campo da mensagem só leva 10")},
        {"a Null amount of a line", "0002",
         [](Envio &) { exec(QStringLiteral("update MovProduto set QuantNormal=NULL")); },
         sql("update MovProduto set QuantNormal=2"),
         QStringLiteral("A coluna QuantNormal da tabela MovProduto (NumRegisto 1) não tem valor (Null)")},
        {"a Null document code", "0002",
         [](Envio &) { exec(QStringLiteral("update MovCliente set Codigo=NULL")); },
         sql("update MovCliente set Codigo='C001'"),
         QStringLiteral("A coluna Codigo da tabela MovCliente (NumRegisto 1) não tem valor (Null)")},
        {"a character outside Windows-1252", "0002",
         [](Envio &) { exec(QString::fromUtf8("update MovProduto set Descricao='Łódź'")); },
         sql("update MovProduto set Descricao='Produto número 1'"),
         QString::fromUtf8("A coluna Descricao da tabela MovProduto (NumRegisto 1) tem o carácter «Ł» (U+0141)")},
        {"a file name outside Windows-1252", "0002",
         [](Envio &e) { e.nomeFicheiro1 = QString::fromUtf8("ficheiro€✓.txt"); }, nada,
         QString::fromUtf8("O argumento strNomeFicheiro1 tem o carácter «✓» (U+2713)")},
        {"a missing attachment", "0002",
         [this](Envio &e) { e.anexo1 = tempFile(QStringLiteral("nao-existe.pdf")); }, nada,
         QStringLiteral("nao-existe.pdf (strAnexo1) não existe")},
        {"no general key", "0002", [](Envio &) { qunsetenv(wd::cipherkeys::GeneralKeyVariable); },
         [] { qputenv(wd::cipherkeys::GeneralKeyVariable, "ChaveGeralTroca17"); }, QStringLiteral("ChaveGeral")},
        {"the exchange database down", "0002",
         [](Envio &) { exec(QStringLiteral("update QueltComNet_Config set Servidor='WDNENHUM'")); },
         [this] { exec(QStringLiteral("update QueltComNet_Config set Servidor=") + wd::db::sqlQuote(serverName())); },
         QStringLiteral("Não foi possível a ligação à base de dados QueltComNet!")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        Envio e = venda(c.codigo);
        c.prepara(e);
        // Announced before posting, because the error box comes up during the call.
        esperaErro(c.noTexto);
        EXPECT_FALSE(e.posta());
        confirmaErro();
        EXPECT_TRUE(relatorio().linhas().endsWith(kRecusada + kCRLF));
        EXPECT_EQ(relatorio().cor(), RelatorioExportacao::Cor::Vermelho);
        EXPECT_EQ(wd::forms::mousePointer(), wd::forms::MousePointer::Default);
        // Holds for each row in turn, since no row of this table posts anything.
        EXPECT_TRUE(caixaSaida().isEmpty());
        c.desfaz();
        // Empties the record of prompts, so the next row is judged on its own error box.
        prompts().clear();
    }
    // Mended, the same document posts.
    Envio e = venda();
    // Also shows that every undo worked: one damage left behind would refuse this document too.
    EXPECT_TRUE(e.posta()) << relatorio().linhas().toStdString();
}

// The suite's HashControl may hold a text: one longer than its 10 positions
// is refused. (This company's column is a number, so the fixture makes the
// header table with a text column.)
TEST_F(Posting, AKeyVersionLongerThanItsFieldIsRefused)
{
    // The sale inserted by SetUp goes with the table, which is why a header is inserted again
    // below. The new identity column starts at 1, and the error text expected relies on that
    // number.
    exec(QStringLiteral("drop table MovCliente"));
    exec(QStringLiteral(
        "create table MovCliente (NumRegisto numeric(18,0) identity(1,1) not null, Tipo varchar(3) null, Numero "
        "varchar(8) null, Ano varchar(4) null, Data varchar(10) null, Codigo varchar(10) null, Descricao varchar(100) "
        "null, Morada varchar(100) null, Local varchar(50) null, CodPostal varchar(10) null, Deferencia varchar(50) "
        "null, Contribuinte varchar(20) null, CondPag money null, DataVenc varchar(10) null, DescFinPer money null, "
        "Entregou smallint null, PagaComo varchar(5) null, ObservaExt varchar(255) null, Observa text null, "
        "Utilizador varchar(2) null, Armazem varchar(3) null, Carga varchar(70) null, Descarga varchar(70) null, "
        "Matricula varchar(30) null, Caixa varchar(2) null, CodigoMorada varchar(3) null, Expedicao varchar(50) "
        "null, Hash varchar(255) null, HashControl varchar(20) null, NotaCertificacao varchar(200) null, DataSys "
        "datetime null, Valor money null, Desconto money null, Iva money null, TotalDoc money null)"));
    // The columns left out are Null. The same document posts at the end, so none of them is what
    // refuses it here.
    exec(QStringLiteral("insert into MovCliente (Tipo,Numero,Ano,Codigo,HashControl) values ('FAC','00000001','2025',"
                        "'C001','12345678901')"));
    Envio e = venda("5002");
    // Eleven characters, one over the limit; the value is refused and not cut, unlike the
    // emitter's code.
    esperaErro(QStringLiteral("A coluna HashControl da tabela MovCliente (NumRegisto 1) tem o valor «12345678901», de "
                              "11 caracteres, e o seu campo da mensagem só leva 10"));
    EXPECT_FALSE(e.posta());
    confirmaErro();
    EXPECT_TRUE(caixaSaida().isEmpty());
    prompts().clear();

    // Exactly ten characters, the longest value the field takes.
    exec(QStringLiteral("update MovCliente set HashControl='1234567890'"));
    EXPECT_TRUE(e.posta()) << relatorio().linhas().toStdString();
    // The offset counts from zero, so the field covers the characters 998 to 1007. Finding all ten
    // digits there shows that the value was neither cut nor shifted.
    EXPECT_EQ(mensagem().mid(997, 10), QStringLiteral("1234567890"));
}

} // namespace
