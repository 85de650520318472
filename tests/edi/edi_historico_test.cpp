// The EDI history and the settings switches, as the suite's document forms
// call them: the question a person answers, then the rows.

#include "edi_fixture.h"

#include "platform/db/sql_quote.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace wd::test {
namespace {

class HistoricoEdi : public EdiTest {
protected:
    // Answers the question box by clicking the button captioned `botao`
    // ("Sim" / "Não"); the button it offered first is kept.
    void responde(const QString &texto, const QString &botao, QString *oferecido = nullptr)
    {
        // Must be called before the action that asks, since it only registers the answer. The
        // caption is captured by value because this method returns before the box opens;
        // `oferecido` is a bare pointer and must live until then.
        prompts().expectWindow(texto, [botao, oferecido](QWidget &w) {
            QPushButton *escolhido = nullptr;
            for (QPushButton *b : w.findChildren<QPushButton *>()) {
                // The ampersand marks the shortcut key: "&Sim" has to compare equal to "Sim".
                const QString nome = b->text().remove(u'&');
                if (b->isDefault() && oferecido)
                    *oferecido = nome;
                // Only a button that is showing can be the answer, so a hidden one with the same
                // caption is passed over.
                if (nome == botao && b->isVisible())
                    escolhido = b;
            }
            ASSERT_NE(escolhido, nullptr);
            escolhido->click();
        });
    }

    // Document type, number and year stay the same from call to call, so a second call in one test
    // meets the row of the first. Only the further number and the XML path vary.
    bool lanca(const QString &numeroFor = QStringLiteral("F1"), const QString &xml = {})
    {
        return edi().LancaHistorico_EDI(QStringLiteral("FC"), QStringLiteral("FAC"), QStringLiteral("00000001"),
                                        numeroFor, QStringLiteral("2024"), QString(), QStringLiteral("CAB Açúcar"),
                                        QStringLiteral("C1"), QStringLiteral("TXT"), xml);
    }

    static QList<QStringList> historico()
    {
        // The XML column is shown by its length, which keeps the rows readable; with no path given
        // it is 0. The order by NumRegisto lets tests list rows as they were recorded.
        return rows(QStringLiteral(
            "select Terceiro, Tipo, Numero, NumeroFOR, Ano, NumEnc, Movimento, TipoFicheiroExportar, Ficheiro, "
            "Situacao, DataEnvio, DataRecepcao, NumIntegracoes, Utilizador, datalength(FicheiroXML) "
            "from EDI_HistoricoDocumentos order by NumRegisto"));
    }
};

const QStringList linhaFactura(const char *numeroFor)
{
    // The empty text after "CAB Açúcar" is Situacao, the pending state, followed by two empty
    // dates. "1" is NumIntegracoes, "01" the user and "0" the XML length.
    return {"C1", "FAC", "00000001", QLatin1String(numeroFor), "2024", "", "FC", "TXT", "CAB Açúcar", "", "", "",
            "1", "01", "0"};
}

TEST_F(HistoricoEdi, ADocumentIsRecordedPendingWithTheServersTimeAndTheUser)
{
    EXPECT_TRUE(lanca());
    EXPECT_EQ(historico(), QList<QStringList>{linhaFactura("F1")});
    // The time comes from the server and cannot be compared with a fixed value, so only its
    // presence is checked.
    EXPECT_EQ(rows(QStringLiteral("select count(*) from EDI_HistoricoDocumentos where DataSys is not null")),
              QList<QStringList>{{"1"}});
    EXPECT_EQ(forms::mousePointer(), forms::MousePointer::Default);
}

TEST_F(HistoricoEdi, ADocumentAlreadyRecordedAsksWithNoOfferedAndNoKeepsTheTable)
{
    ASSERT_TRUE(lanca());
    QString oferecido;
    // Another further number is the same document all the same.
    responde(QStringLiteral("Documento EDI Já Existente no Histórico! Deseja Gravar Novamente?"), QStringLiteral("Não"),
             &oferecido);
    // Answering "Não" makes the call return false and leaves F1 as the only row, although the new
    // call carried F2.
    EXPECT_FALSE(lanca(QStringLiteral("F2")));
    EXPECT_EQ(oferecido, QStringLiteral("Não"));
    EXPECT_EQ(historico(), QList<QStringList>{linhaFactura("F1")});

    responde(QStringLiteral("Documento EDI Já Existente no Histórico! Deseja Gravar Novamente?"), QStringLiteral("Sim"));
    EXPECT_TRUE(lanca(QStringLiteral("F2")));
    // "Sim" adds a second row beside the first and does not replace it.
    EXPECT_EQ(historico(), (QList<QStringList>{linhaFactura("F1"), linhaFactura("F2")}));
    EXPECT_EQ(forms::mousePointer(), forms::MousePointer::Default);
}

TEST_F(HistoricoEdi, XmlFilesAreStoredExactlyAllByteValuesAndTwoMegabytes)
{
    // All 256 values, among them zero, quotes and line ends, would expose any conversion to text
    // on the way to the column.
    QByteArray todos;
    for (int i = 0; i < 256; ++i)
        todos.append(char(i));
    QByteArray grande(2 * 1024 * 1024 + 7, '\0');
    // As 131 is odd, the pattern runs through all 256 values before it repeats: it starts 7, 138,
    // 13. A lost or shifted block would therefore not match.
    for (qsizetype i = 0; i < grande.size(); ++i)
        grande[i] = char((i * 131 + 7) % 256);
    int n = 0;
    for (const QByteArray &bytes : {todos, grande}) {
        const QString caminho = writeTempFile(QStringLiteral("d%1.xml").arg(n), bytes);
        // The file name takes n before the increment and the number after it: d0.xml goes with
        // document 1, d1.xml with document 2. Differing numbers also keep the question about an
        // existing document from coming up.
        ASSERT_TRUE(edi().LancaHistorico_EDI(QStringLiteral("FC"), QStringLiteral("FAC"), QString::number(++n),
                                             QString(), QStringLiteral("2024"), QString(), QString(),
                                             QStringLiteral("C1"), QStringLiteral("XML"), caminho));
        ado::Recordset rs = gConnEmpresa().Execute(
            QStringLiteral("select FicheiroXML from EDI_HistoricoDocumentos where Numero=%1").arg(db::sqlQuote(QString::number(n))));
        // Compared as a bool so that a failure prints the size and not two megabytes of bytes.
        EXPECT_EQ(rs(0).Value().toBytes() == bytes, true) << "tamanho " << bytes.size();
    }
}

TEST_F(HistoricoEdi, AMissingXmlFileIsReportedAndNothingIsRecordedNorMade)
{
    const QString caminho = tempFile(QStringLiteral("falta.xml"));
    QString mensagem;
    // The message is read while the window is open and the window then closed, so that the call
    // under test can return.
    prompts().expectWindow(QStringLiteral("frmMsgINFORMA"), [&mensagem](QWidget &w) {
        mensagem = static_cast<frmMsgINFORMA &>(w).message();
        w.close();
    });
    EXPECT_FALSE(lanca(QStringLiteral("F1"), caminho));
    ASSERT_EQ(prompts().records().size(), 1);
    EXPECT_EQ(prompts().records().at(0).title,
              QStringLiteral("Lançamento do Ficheiro no Histórico (Facturação Electrónica) -> Lanç. no Hist. EDI"));
    EXPECT_TRUE(mensagem.contains(caminho)) << mensagem.toStdString();
    EXPECT_EQ(historico(), QList<QStringList>());
    // Opening a file can create it; the failed attempt must not leave an empty one behind.
    EXPECT_FALSE(QFile::exists(caminho));
    EXPECT_EQ(forms::mousePointer(), forms::MousePointer::Default);
}

// The switches: no row, 1, 0, NULL.
TEST_F(HistoricoEdi, SwitchesAreSetOnlyByOne)
{
    struct Caso {
        const char *valor; // nullptr: no settings row
        bool esperado;
    };
    // The value goes into the statement without quotes, so "NULL" is the SQL null. "2" shows that
    // being non-zero is not enough.
    for (const Caso &c : {Caso{nullptr, false}, Caso{"1", true}, Caso{"0", false}, Caso{"NULL", false},
                          Caso{"2", false}}) {
        exec(QStringLiteral("delete from EDI_Config"));
        if (c.valor)
            exec(QStringLiteral("insert into EDI_Config (MostraConfirmacaoFicheiro, MostraFicheiro, PrecosWPravenor) "
                                "values (%1, %1, %1)")
                     .arg(QLatin1String(c.valor)));
        SCOPED_TRACE(c.valor ? c.valor : "sem linha");
        EXPECT_EQ(edi().MostraConfirmacaoFicheiro_bln(), c.esperado);
        EXPECT_EQ(edi().MostraFicheiro_bln(), c.esperado);
        EXPECT_EQ(edi().PrecoPravenor_bln(), c.esperado);
    }
}

TEST_F(HistoricoEdi, DeletingAReceivedFileByTheSwitchOrTheAnswer)
{
    struct Caso {
        const char *interruptor; // nullptr: no settings row
        const char *resposta;    // nullptr: no question expected
        bool resultado;
        bool apagado;
    };
    // The result tells whether the switch decided, not whether the file is gone: with "0" and
    // "Sim" the file is deleted and the call still returns false. Only "1" deletes without asking;
    // 0, NULL and a missing row all ask.
    const Caso casos[] = {
        {"1", nullptr, true, true},  {"0", "Sim", false, true},   {"NULL", "Não", false, false},
        {nullptr, "Sim", false, true}, {nullptr, "Não", false, false},
    };
    for (const bool encomenda : {true, false}) {
        for (const Caso &c : casos) {
            SCOPED_TRACE(std::string(encomenda ? "EncCli " : "FacFor ") + (c.interruptor ? c.interruptor : "sem linha")
                         + (c.resposta ? c.resposta : ""));
            exec(QStringLiteral("delete from EDI_Config"));
            // The switch of the other kind is 0, so with "1" a method that read the wrong column
            // would ask instead of deleting.
            if (c.interruptor)
                exec(QStringLiteral("insert into EDI_Config (DeleteFileEncCli, DeleteFileFacFor) values (%1, %2)")
                         .arg(encomenda ? QLatin1String(c.interruptor) : QLatin1String("0"),
                              encomenda ? QLatin1String("0") : QLatin1String(c.interruptor)));
            // Written anew in each round, since the round before may have deleted it.
            const QString caminho = writeTempFile(QStringLiteral("recebido.txt"), "CAB");
            if (c.resposta)
                responde(QStringLiteral("Deseja Eliminar o Ficheiro?"), QString::fromUtf8(c.resposta));
            const bool r = encomenda ? edi().EliminaFicheiro_EncCli_bln(caminho)
                                     : edi().EliminaFicheiro_FacFor_bln(caminho);
            EXPECT_EQ(r, c.resultado);
            EXPECT_EQ(!QFile::exists(caminho), c.apagado);
        }
    }
    // An empty path neither asks nor deletes.
    EXPECT_FALSE(edi().EliminaFicheiro_EncCli_bln(QStringLiteral("  ")));
}

TEST_F(HistoricoEdi, TheFileKindOfAPartnerByExactlyCOrF)
{
    exec(QStringLiteral("insert into EDI_Clientes (Cliente, TipoFicheiroExportar) values ('C1', 'XML')"));
    exec(QStringLiteral("insert into EDI_Fornece (Fornece, TipoFicheiroExportar) values ('F1', 'XM2')"));
    EXPECT_EQ(edi().TipoFicheiro_str(QStringLiteral("C"), QStringLiteral("C1")), QStringLiteral("XML"));
    EXPECT_EQ(edi().TipoFicheiro_str(QStringLiteral("F"), QStringLiteral("F1")), QStringLiteral("XM2"));
    // F1 exists only among the suppliers; asked for as a client it gives an empty text and no
    // error.
    EXPECT_EQ(edi().TipoFicheiro_str(QStringLiteral("C"), QStringLiteral("F1")), QString());
    // The letter is matched by case and as a whole: "c" and "CF" raise an error, unlike an unknown
    // partner.
    EXPECT_THROW(edi().TipoFicheiro_str(QStringLiteral("c"), QStringLiteral("C1")), RtError);
    EXPECT_THROW(edi().TipoFicheiro_str(QStringLiteral("CF"), QStringLiteral("C1")), RtError);
    EXPECT_EQ(edi().NaoUsarEsteControlo_Controlo_Mensagens_EDI().isEmpty(), true);
}

} // namespace
} // namespace wd::test
