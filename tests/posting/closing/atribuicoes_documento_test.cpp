// The linked-documents text of a customer document, as the printer stores it
// before each print: from the return keys of a credit note's lines, or from
// the links of Atribui in both directions; an annulled document's from the
// log tables.

#include "posting/actualiza_atribuicoes_documento.h"
#include "posting/closing/atribuicoes_documento.h"

#include "platform/db/sql_quote.h"
#include "platform/runtime/rt_error.h"
#include "support/company_session.h"

#include <QSet>

#include <tuple>

namespace wd::test {
namespace {

// The key of the document under test. The SQL in linha, estado and guardado repeats some of these
// values as literals, so they have to change together.
const QString kNC = QStringLiteral("NC");
const QString kNum = QStringLiteral("00000001");
const QString kAno = QStringLiteral("2024");

// Fixture whose helpers write rows straight into the company database. A test usually builds the
// header first, then links or lines, then calls actualiza and compares guardado with the expected
// text.
class AtribuicoesDocumento : public CompanySessionTest {
protected:
    // The class and the two flags of each type decide how its documents are named in the text.
    // 'A''B' is the SQL spelling of the type A'B, which the apostrophe test needs.
    void SetUp() override
    {
        CompanySessionTest::SetUp();
        // NC credit note, FA invoice, FM a manual copy, FD a copy, FN a copy
        // type with nothing set.
        exec(QStringLiteral("insert into TabTipoMov (Codigo, TipoMovClassifica, CopiaDocumentoOriginal, "
                            "CopiaDocumentoOriginal_Manual, CopiaDocumentoOriginal_Integrado) values "
                            "('NC', 'NC', 0, 0, 0), ('FA', 'FT', 0, 1, 1), ('FM', 'FT', 1, 1, 0), "
                            "('FD', 'FR', 1, 0, 1), ('FN', NULL, NULL, NULL, NULL), ('A''B', 'FT', 0, 0, 0)"));
    }

    // Writes a header that qualifies for the text: Afecta is 'C+', while Estado and Atribuicoes
    // stay Null. Module FC instead of CL makes an NC document take the route through its return
    // keys. Passing LOG_MovCliente creates a header that exists only in the log.
    static void cabecalho(const QString &tipo, const QString &numero, const QString &modulo = QStringLiteral("CL"),
                          const QString &tabela = QStringLiteral("MovCliente"))
    {
        exec(QStringLiteral("insert into ") + tabela
             + QStringLiteral(" (Tipo, Numero, Ano, Modulo, Afecta) values (")
             + db::sqlQuote(tipo) + QLatin1Char(',') + db::sqlQuote(numero) + QLatin1Char(',') + db::sqlQuote(kAno)
             + QLatin1Char(',') + db::sqlQuote(modulo) + QStringLiteral(", 'C+')"));
    }
    // A header with the series and number of the document it was copied from. Module and Afecta
    // stay Null, which is enough for a document that is only listed and not itself updated.
    static void copia(const QString &tipo, const QString &numero, const QString &serie, const QString &numRec,
                      const QString &tabela = QStringLiteral("MovCliente"))
    {
        exec(QStringLiteral("insert into ") + tabela
             + QStringLiteral(" (Tipo, Numero, Ano, SerieRecuperado, NumeroRecuperado) values (")
             + db::sqlQuote(tipo) + QLatin1Char(',') + db::sqlQuote(numero) + QLatin1Char(',') + db::sqlQuote(kAno)
             + QLatin1Char(',') + db::sqlQuote(serie) + QLatin1Char(',') + db::sqlQuote(numRec) + QLatin1Char(')'));
    }
    // A link of side 0 to side 1, both of year kAno.
    static void liga(const QString &tipo0, const QString &num0, const QString &tipo1, const QString &num1,
                     const QString &tabela = QStringLiteral("Atribui"))
    {
        // No position is stored with the link, so the order of the calls to liga is the only order
        // a test can set.
        exec(QStringLiteral("insert into ") + tabela + QStringLiteral(" (Tipo0, Num0, Ano0, Tipo1, Num1, Ano1) values (")
             + db::sqlQuote(tipo0) + QLatin1Char(',') + db::sqlQuote(num0) + QLatin1Char(',') + db::sqlQuote(kAno)
             + QLatin1Char(',') + db::sqlQuote(tipo1) + QLatin1Char(',') + db::sqlQuote(num1) + QLatin1Char(',')
             + db::sqlQuote(kAno) + QLatin1Char(')'));
    }
    // A line of the credit note with its return key (Null for "<NULL>").
    static void linha(const QString &chave, const QString &tabela = QStringLiteral("MovProduto"))
    {
        // The return key is year, number and type run together: 202400000002FA is FA
        // 2024/00000002. An empty key and a Null key are different rows in the database, so
        // "<NULL>" is needed as a marker to write the second.
        exec(QStringLiteral("insert into ") + tabela
             + QStringLiteral(" (Tipo, Numero, Ano, ChaveDevolucao) values ('NC', '00000001', '2024', ")
             + (chave == QLatin1String("<NULL>") ? QStringLiteral("NULL") : db::sqlQuote(chave))
             + QLatin1Char(')'));
    }
    static void actualiza(const QString &extra = {}, const QString &tipo = kNC)
    {
        posting::ActualizaAtribuicoesDocumento(gConnEmpresa(), tipo, kNum, kAno, extra);
    }
    // The stored text, "<NULL>" for Null, "<sem linha>" without the row.
    static QString guardado(const QString &tipo = kNC)
    {
        ado::Recordset rs = gConnEmpresa().Execute(
            QStringLiteral("select Atribuicoes from MovCliente where Tipo=") + db::sqlQuote(tipo)
            + QStringLiteral(" and Numero='00000001' and Ano='2024'"));
        // Eof is tested first because without a current row there is no field to read. Null and
        // the empty text stay apart, since several tests depend on whether the text was stored
        // empty or not touched.
        const QString texto = rs.Eof()                      ? QStringLiteral("<sem linha>")
                              : rs(0).Value().isNull() ? QStringLiteral("<NULL>")
                                                       : rs(0).Value().toString();
        rs.Close();
        return texto;
    }
    // State 'A' marks the document as annulled. This is an update, so the header must have been
    // inserted before the call.
    static void estado(const QString &valor)
    {
        exec(QStringLiteral("update MovCliente set Estado=") + db::sqlQuote(valor)
             + QStringLiteral(" where Tipo='NC' and Numero='00000001'"));
    }
    // For texts whose order is not fixed. A set also hides repeated entries, so a test that cares
    // about duplicates has to check the length as well.
    static QSet<QString> entradas(const QString &texto)
    {
        const QStringList partes = texto.split(QStringLiteral("; "));
        return {partes.begin(), partes.end()};
    }
};

TEST_F(AtribuicoesDocumento, ABlankKeyReadsNothing)
{
    // Without its tables any read would fail.
    exec(QStringLiteral("drop table MovCliente"));
    const QString vazio = QStringLiteral("  ");
    // One part of the key is blank in each case, either empty or only spaces. With a complete key
    // the same missing table raises an RtError, as the last test shows, so silence here means that
    // nothing was read.
    for (const auto &[tipo, numero, ano] : {std::tuple{vazio, kNum, kAno}, std::tuple{kNC, QString(), kAno},
                                           std::tuple{kNC, kNum, vazio}}) {
        SCOPED_TRACE((tipo + QLatin1Char('|') + numero + QLatin1Char('|') + ano).toStdString());
        EXPECT_NO_THROW(posting::ActualizaAtribuicoesDocumento(gConnEmpresa(), tipo, numero, ano, QStringLiteral("x")));
    }
}

TEST_F(AtribuicoesDocumento, ADocumentWithoutHeaderGetsNoRow)
{
    cabecalho(QStringLiteral("FA"), kNum);
    liga(kNC, kNum, QStringLiteral("FA"), kNum);
    // The link, the invoice's header and an extra text are all there, yet no row may appear: the
    // text is only written to an existing header.
    actualiza(QStringLiteral("extra"));
    EXPECT_EQ(guardado(), QStringLiteral("<sem linha>"));
}

TEST_F(AtribuicoesDocumento, DebitAndSettlingDocumentsAreLeftAlone)
{
    cabecalho(QStringLiteral("FA"), QStringLiteral("00000002"));
    for (const QString &afecta : {QStringLiteral("D+"), QStringLiteral("S+")}) {
        SCOPED_TRACE(afecta.toStdString());
        // The text from the previous pass must not influence the next, so each value of Afecta
        // starts with a fresh header whose Atribuicoes is Null.
        exec(QStringLiteral("delete from MovCliente where Tipo='NC'"));
        cabecalho(kNC, kNum);
        exec(QStringLiteral("update MovCliente set Afecta=") + db::sqlQuote(afecta)
             + QStringLiteral(" where Tipo='NC'"));
        liga(kNC, kNum, QStringLiteral("FA"), QStringLiteral("00000002"));
        actualiza(QStringLiteral("extra"));
        // Still Null and not empty: these documents are left before anything is stored, even with
        // an extra text given.
        EXPECT_EQ(guardado(), QStringLiteral("<NULL>"));
    }
}

TEST_F(AtribuicoesDocumento, AStoredTextIsNeverRebuilt)
{
    cabecalho(kNC, kNum);
    cabecalho(QStringLiteral("FA"), QStringLiteral("00000002"));
    exec(QStringLiteral("update MovCliente set Atribuicoes='FA 2024/00000009' where Tipo='NC'"));
    liga(kNC, kNum, QStringLiteral("FA"), QStringLiteral("00000002"));
    // Both a link and an extra text are waiting, but a text that is not empty counts as final and
    // neither is added.
    actualiza(QStringLiteral("extra"));
    EXPECT_EQ(guardado(), QStringLiteral("FA 2024/00000009"));
}

TEST_F(AtribuicoesDocumento, NothingFoundStoresTheEmptyTextAndTheNextPrintLooksAgain)
{
    cabecalho(kNC, kNum);
    actualiza();
    // An empty stored text means that nothing was found yet, not that the work is done. That is
    // why the second call below builds the text again and picks up the new link.
    EXPECT_EQ(guardado(), QString());
    cabecalho(QStringLiteral("FA"), QStringLiteral("00000002"));
    liga(kNC, kNum, QStringLiteral("FA"), QStringLiteral("00000002"));
    actualiza();
    EXPECT_EQ(guardado(), QStringLiteral("FA 2024/00000002"));
}

TEST_F(AtribuicoesDocumento, ACreditNoteListsOneEntryPerDistinctReturnKeyAndNotItsLinks)
{
    // Module FC together with lines that have return keys selects the keys. Five lines give two
    // entries: one key is repeated, one is empty and one is Null. The link to 00000004 must not
    // show up.
    cabecalho(kNC, kNum, QStringLiteral("FC"));
    cabecalho(QStringLiteral("FA"), QStringLiteral("00000002"));
    cabecalho(QStringLiteral("FA"), QStringLiteral("00000003"));
    cabecalho(QStringLiteral("FA"), QStringLiteral("00000004"));
    linha(QStringLiteral("202400000002FA"));
    linha(QStringLiteral("202400000002FA"));
    linha(QStringLiteral("202400000003FA"));
    linha(QString());
    linha(QStringLiteral("<NULL>"));
    liga(kNC, kNum, QStringLiteral("FA"), QStringLiteral("00000004"));

    const QString lidas = posting::LeDevolucoesDocumento(gConnEmpresa(), kNC, kNum, kAno, QStringLiteral("N"));
    EXPECT_TRUE(lidas.endsWith(QStringLiteral("; "))) << lidas.toStdString();
    // The reader ends every entry with the separator: two entries of 16 characters plus 2 each
    // make 36. In the stored text the last separator is gone, which leaves 34.
    EXPECT_EQ(lidas.size(), 36);

    actualiza();
    const QString texto = guardado();
    EXPECT_EQ(texto.size(), 34) << texto.toStdString();
    // The length above already rules out a repeated entry, so the set only has to show which
    // documents are named, in either order.
    EXPECT_EQ(entradas(texto), (QSet<QString>{QStringLiteral("FA 2024/00000002"), QStringLiteral("FA 2024/00000003")}));
}

TEST_F(AtribuicoesDocumento, ACreditNoteWithoutReturnKeysListsItsLinks)
{
    cabecalho(kNC, kNum, QStringLiteral("FC"));
    cabecalho(QStringLiteral("FA"), QStringLiteral("00000004"));
    // The only line has an empty key, so the keys give no entry and the links are used after all.
    linha(QString());
    liga(kNC, kNum, QStringLiteral("FA"), QStringLiteral("00000004"));
    actualiza();
    EXPECT_EQ(guardado(), QStringLiteral("FA 2024/00000004"));
}

TEST_F(AtribuicoesDocumento, AReturnKeyNamesItsDocumentByItsTypesRules)
{
    cabecalho(kNC, kNum, QStringLiteral("FC"));
    copia(QStringLiteral("FM"), QStringLiteral("00000001"), QStringLiteral("S1"), QStringLiteral("77"));
    // Without a header, the key's own parts, whatever the type.
    linha(QStringLiteral("202400000001FM"));
    // FD is a copy type, but this document has no header to take a series and number from. The
    // entry is then built from the key itself, with the plain type code instead of class and
    // marker.
    linha(QStringLiteral("202400000005FD"));
    linha(QStringLiteral("202400000006FA"));
    actualiza();
    // FM has class FT and the manual flag 1, which gives "FTM ", followed by series S1 and number
    // 77 from its header.
    EXPECT_EQ(entradas(guardado()), (QSet<QString>{QStringLiteral("FTM S1/77"), QStringLiteral("FD 2024/00000005"),
                                                  QStringLiteral("FA 2024/00000006")}));
}

TEST_F(AtribuicoesDocumento, LinksAreListedInTheOrderTheyWereMadeFromBothSides)
{
    cabecalho(kNC, kNum);
    cabecalho(QStringLiteral("FA"), QStringLiteral("00000002"));
    cabecalho(QStringLiteral("FA"), QStringLiteral("00000003"));
    liga(kNC, kNum, QStringLiteral("FA"), QStringLiteral("00000002"));
    liga(QStringLiteral("FA"), QStringLiteral("00000003"), kNC, kNum);
    liga(kNC, kNum, QStringLiteral("FA"), QStringLiteral("00000002"));
    liga(QStringLiteral("FA"), QStringLiteral("00000002"), kNC, kNum);
    // Links of other documents.
    liga(QStringLiteral("FA"), QStringLiteral("00000002"), QStringLiteral("FA"), QStringLiteral("00000003"));
    actualiza();
    // Four of the five links touch the credit note, and the entries follow the order of insertion
    // whichever side it stands on. Repeated links stay repeated, unlike repeated return keys.
    EXPECT_EQ(guardado(), QStringLiteral("FA 2024/00000002; FA 2024/00000003; FA 2024/00000002; FA 2024/00000002"));
}

TEST_F(AtribuicoesDocumento, ASelfLinkIsOneEntry)
{
    cabecalho(kNC, kNum);
    liga(kNC, kNum, kNC, kNum);
    actualiza();
    // The link matches the document on both sides, so reading the sides separately and joining the
    // results would list it twice.
    EXPECT_EQ(guardado(), QStringLiteral("NC 2024/00000001"));
}

TEST_F(AtribuicoesDocumento, AListedDocumentWithoutHeaderCountsOnlyOnTheSecondSide)
{
    cabecalho(kNC, kNum);
    // Here the credit note is side 0 and the listed invoice side 1. Without a header for that
    // invoice the link is dropped; in the next link the sides are swapped and the entry stays,
    // built from the link's own columns.
    liga(kNC, kNum, QStringLiteral("FA"), QStringLiteral("00000009"));
    liga(QStringLiteral("FA"), QStringLiteral("00000008"), kNC, kNum);
    // A copy type's entry then has neither series nor number.
    liga(QStringLiteral("FD"), QStringLiteral("00000007"), kNC, kNum);
    // A header only in the log is no header for a live document.
    cabecalho(QStringLiteral("FA"), QStringLiteral("00000006"), QStringLiteral("CL"), QStringLiteral("LOG_MovCliente"));
    liga(kNC, kNum, QStringLiteral("FA"), QStringLiteral("00000006"));
    // Nor is a link only in the log.
    cabecalho(QStringLiteral("FA"), QStringLiteral("00000005"));
    liga(kNC, kNum, QStringLiteral("FA"), QStringLiteral("00000005"), QStringLiteral("LOG_Atribui"));
    actualiza();
    // Of five links two remain. FD shows its class FR and the marker "D ", with nothing on either
    // side of the slash because there is no header to fill it.
    EXPECT_EQ(guardado(), QStringLiteral("FA 2024/00000008; FRD /"));
}

TEST_F(AtribuicoesDocumento, CopyTypesShowTheirClassMarkerSeriesAndNumber)
{
    cabecalho(kNC, kNum);
    copia(QStringLiteral("FM"), QStringLiteral("00000001"), QStringLiteral("A"), QStringLiteral("12"));
    copia(QStringLiteral("FD"), QStringLiteral("00000001"), QStringLiteral("B"), QStringLiteral("13"));
    copia(QStringLiteral("FN"), QStringLiteral("00000001"), QStringLiteral("C"), QStringLiteral("14"));
    // A copy type with a header but no series or number, which gives "FTM /" in the result.
    exec(QStringLiteral("insert into MovCliente (Tipo, Numero, Ano) values ('FM', '00000002', '2024')"));
    liga(kNC, kNum, QStringLiteral("FM"), QStringLiteral("00000001"));
    liga(kNC, kNum, QStringLiteral("FD"), QStringLiteral("00000001"));
    liga(QStringLiteral("FN"), QStringLiteral("00000001"), kNC, kNum);
    liga(kNC, kNum, QStringLiteral("FM"), QStringLiteral("00000002"));
    // Any copy flag but 0 is a copy type; any manual flag but 1 is "D ".
    exec(QStringLiteral("update TabTipoMov set CopiaDocumentoOriginal=2, CopiaDocumentoOriginal_Manual=2 "
                        "where Codigo='FD'"));
    actualiza();
    // FN has only Nulls in its type row. It still counts as a copy type, since its series and
    // number are shown, but it adds neither class nor marker: "C/14".
    EXPECT_EQ(guardado(), QStringLiteral("FTM A/12; FRD B/13; C/14; FTM /"));
}

TEST_F(AtribuicoesDocumento, AnAnnulledDocumentReadsTheLogTables)
{
    cabecalho(kNC, kNum);
    estado(QStringLiteral("A"));
    cabecalho(QStringLiteral("FA"), QStringLiteral("00000002"), QStringLiteral("CL"), QStringLiteral("LOG_MovCliente"));
    cabecalho(QStringLiteral("FA"), QStringLiteral("00000003"));
    cabecalho(QStringLiteral("FA"), QStringLiteral("00000004"));
    liga(kNC, kNum, QStringLiteral("FA"), QStringLiteral("00000002"), QStringLiteral("LOG_Atribui"));
    // Its listed header is live only: dropped on the first side.
    liga(kNC, kNum, QStringLiteral("FA"), QStringLiteral("00000003"), QStringLiteral("LOG_Atribui"));
    liga(kNC, kNum, QStringLiteral("FA"), QStringLiteral("00000004"));
    actualiza();
    // Links and listed headers both come from the log here. FA 00000003 has a logged link but only
    // a live header, and FA 00000004 has only a live link, so both are missing from the text.
    EXPECT_EQ(guardado(), QStringLiteral("FA 2024/00000002"));
}

TEST_F(AtribuicoesDocumento, AnAnnulledCreditNoteReadsLoggedKeysAndLiveDocuments)
{
    cabecalho(kNC, kNum, QStringLiteral("FC"));
    estado(QStringLiteral("A"));
    copia(QStringLiteral("FM"), QStringLiteral("00000001"), QStringLiteral("S1"), QStringLiteral("77"));
    copia(QStringLiteral("FM"), QStringLiteral("00000002"), QStringLiteral("S9"), QStringLiteral("99"),
          QStringLiteral("LOG_MovCliente"));
    linha(QStringLiteral("202400000001FM"), QStringLiteral("LOG_MovProduto"));
    linha(QStringLiteral("202400000002FM"), QStringLiteral("LOG_MovProduto"));
    linha(QStringLiteral("202400000003FA"));
    actualiza();
    // The keys come from LOG_MovProduto, but the documents they name are looked up among the live
    // headers, unlike the links of an annulled document. FM 00000001 is found and shows S1/77. FM
    // 00000002 has a header only in the log, so its key parts are used and S9/99 does not appear.
    // The live line for FA 00000003 is ignored.
    EXPECT_EQ(entradas(guardado()), (QSet<QString>{QStringLiteral("FTM S1/77"), QStringLiteral("FM 2024/00000002")}));
}

TEST_F(AtribuicoesDocumento, TheExtraTextComesLastUnchanged)
{
    cabecalho(kNC, kNum);
    actualiza(QStringLiteral("  Obs. d'Ouro "));
    // The outer blanks stay, and with no entries before it the extra text gets no separator.
    EXPECT_EQ(guardado(), QStringLiteral("  Obs. d'Ouro "));

    // Back to Null, because a stored text would stop the next call from building a new one.
    exec(QStringLiteral("update MovCliente set Atribuicoes=NULL where Tipo='NC'"));
    cabecalho(QStringLiteral("FA"), QStringLiteral("00000002"));
    liga(kNC, kNum, QStringLiteral("FA"), QStringLiteral("00000002"));
    actualiza(QStringLiteral("Obs"));
    EXPECT_EQ(guardado(), QStringLiteral("FA 2024/00000002; Obs"));

    // A blank extra text adds nothing.
    exec(QStringLiteral("update MovCliente set Atribuicoes='' where Tipo='NC'"));
    actualiza(QStringLiteral("   "));
    // Three blanks count as no extra text, so no separator is left hanging after the entry either.
    EXPECT_EQ(guardado(), QStringLiteral("FA 2024/00000002"));
}

TEST_F(AtribuicoesDocumento, ANullModuleIsNotACreditNote)
{
    cabecalho(kNC, kNum);
    exec(QStringLiteral("update MovCliente set Modulo=NULL where Tipo='NC'"));
    cabecalho(QStringLiteral("FA"), QStringLiteral("00000002"));
    liga(kNC, kNum, QStringLiteral("FA"), QStringLiteral("00000002"));
    linha(QStringLiteral("202400000003FA"));
    actualiza();
    // The line has a usable return key, but with a Null module it is not looked at and the link is
    // listed instead. The test fails if a Null comparison sends the document down the credit
    // note's route.
    EXPECT_EQ(guardado(), QStringLiteral("FA 2024/00000002"));
}

TEST_F(AtribuicoesDocumento, ATextTooLongForTheColumnKeepsTheWholeEntriesThatFit)
{
    // A company whose column is narrower than the suite's text.
    exec(QStringLiteral("drop table MovCliente"));
    // The replacement table needs the columns that the helpers and the code under test use.
    // Atribuicoes is 40 wide so that three entries do not fit.
    exec(QStringLiteral("create table MovCliente (NumRegisto numeric(18,0) IDENTITY(1,1) NOT NULL, "
                        "Tipo varchar(3) NULL, Numero varchar(8) NULL, Ano varchar(4) NULL, Afecta varchar(2) NULL, "
                        "Modulo varchar(2) NULL, Estado varchar(1) NULL, Atribuicoes varchar(40) NULL, "
                        "SerieRecuperado varchar(20) NULL, NumeroRecuperado varchar(20) NULL)"));
    cabecalho(kNC, kNum);
    for (const QString &numero : {QStringLiteral("00000002"), QStringLiteral("00000003"), QStringLiteral("00000004")}) {
        cabecalho(QStringLiteral("FA"), numero);
        liga(kNC, kNum, QStringLiteral("FA"), numero);
    }
    actualiza();
    // Three entries with separators would take 3 * 16 + 2 * 2 = 52 characters. Two take 34, which
    // fits in 40, and the third is left out whole instead of being cut in the middle.
    EXPECT_EQ(guardado(), QStringLiteral("FA 2024/00000002; FA 2024/00000003"));

    // A text, the width it must fit, and what should remain of it.
    struct Caso {
        QString texto;
        qint64 largura;
        QString cortado;
    };
    // The width is inclusive: 10 keeps the whole text and 6 keeps "AB; CD". At 5 the cut goes back
    // to "AB", since "AB; C" would hold half an entry. When the first entry is already too long
    // the result is empty; a shorter one behind it is not moved up.
    for (const Caso &c : {Caso{QStringLiteral("AB; CD; EF"), 10, QStringLiteral("AB; CD; EF")},
                          Caso{QStringLiteral("AB; CD; EF"), 9, QStringLiteral("AB; CD")},
                          Caso{QStringLiteral("AB; CD; EF"), 6, QStringLiteral("AB; CD")},
                          Caso{QStringLiteral("AB; CD; EF"), 5, QStringLiteral("AB")},
                          Caso{QStringLiteral("ABCDEF; G"), 5, QString()}}) {
        SCOPED_TRACE(c.texto.toStdString() + " " + std::to_string(c.largura));
        EXPECT_EQ(posting::CortaAtribuicoes(c.texto, c.largura), c.cortado);
    }
}

TEST_F(AtribuicoesDocumento, ApostrophesInKeysAndTextsAreData)
{
    // The apostrophe reaches the SQL through the type in the key, through the linked document's
    // type and through the extra text. If one of them were not quoted, the statement would fail or
    // match nothing.
    const QString tipo = QStringLiteral("A'B");
    cabecalho(tipo, kNum);
    cabecalho(tipo, QStringLiteral("00000002"));
    liga(tipo, kNum, tipo, QStringLiteral("00000002"));
    actualiza(QStringLiteral("d'Ouro"), tipo);
    EXPECT_EQ(guardado(tipo), QStringLiteral("A'B 2024/00000002; d'Ouro"));
}

TEST_F(AtribuicoesDocumento, FailingReadersFallBackAsTheyCan)
{
    // The logged keys cannot be read: the logged links are.
    cabecalho(kNC, kNum, QStringLiteral("FC"));
    estado(QStringLiteral("A"));
    cabecalho(QStringLiteral("FA"), QStringLiteral("00000002"), QStringLiteral("CL"), QStringLiteral("LOG_MovCliente"));
    liga(kNC, kNum, QStringLiteral("FA"), QStringLiteral("00000002"), QStringLiteral("LOG_Atribui"));
    // With the table gone, reading the logged keys raises an error. The update must not pass it on
    // but go on to the logged links, as if there were no keys.
    exec(QStringLiteral("drop table LOG_MovProduto"));
    actualiza();
    EXPECT_EQ(guardado(), QStringLiteral("FA 2024/00000002"));

    // Nor the links: the text is stored empty.
    exec(QStringLiteral("update MovCliente set Atribuicoes=NULL where Tipo='NC'"));
    exec(QStringLiteral("drop table LOG_Atribui"));
    actualiza();
    // Stored as empty and not left Null. A later print will therefore try again, as it does after
    // a search that found nothing.
    EXPECT_EQ(guardado(), QString());
}

TEST_F(AtribuicoesDocumento, AFailingHeaderReadReachesTheCaller)
{
    exec(QStringLiteral("drop table MovCliente"));
    // Only the keys and the links have a fallback. Without the header there is no way to tell
    // whether the document gets a text at all, so this error goes up to the caller.
    EXPECT_THROW(actualiza(), RtError);
}

} // namespace
} // namespace wd::test
