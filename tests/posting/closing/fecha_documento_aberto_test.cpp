// The closing of an open document on the posting connection: guide numbering
// and copies, stamping, the header, the reasons, the time, the guide
// references, the free-number search and the refusals.

#include "fecho_cliente_fixture.h"

#include "posting/closing/escrita_fecho.h"
#include "posting/fecha_documento_aberto.h"
#include "posting/closing/fecha_documento_aberto_corpo.h"
#include "posting/closing/lanc_mov_cliente.h"

namespace wd::test {
namespace {

using namespace Qt::StringLiterals;

// Each test puts open lines on the posting connection with `aberta`, runs the closing through
// `fecha`, and reads tables and returned arguments back as text. An empty result means a refusal,
// with the reason left in `gUltimaMensagemErro()`.
class FechaDocumentoAbertoTest : public FechoClienteTest {
protected:
    // The closing's arguments are kept in a struct because it writes into some of them: `strData`,
    // `strPagaComo` and `strVendedor` are read back after the call. The defaults for third party,
    // type and user match those `aberta` gives its lines; a test that changes the third party on
    // one side must change it on the other.
    struct Chamada {
        QString strData = QStringLiteral("05-03-2024");
        QString strPagaComo;
        QString strUtilizador = QStringLiteral("01");
        // This is 41 characters long, over the 30 that fit the short observation, so by default
        // `ObservaExt` stays empty and only `Observa` is filled.
        QString strObserva = QStringLiteral("Ref. processo de ocorrências nº0000000001");
        QString strArmazem;
        QString strVendedor;
        QString strCliFor = QStringLiteral("C");
        QString strTerceiro = QStringLiteral("C1");
        QString strTipo = QStringLiteral("GTS");
        // With 0 every open line of the document is closed; the partial test passes -1, which
        // closes only lines with `SelecFecha` set.
        qint16 blnSelecFecha = 0;
    };
    QString fecha(Chamada &ch)
    {
        // The closing takes one connection to write on and another to read on; here both start
        // from `m_conn`.
        ado::Connection leitura = m_conn;
        return posting::FechaDocumentoAberto(QStringLiteral("Documento de Transporte"), ch.strCliFor, ch.strTerceiro,
                                             ch.strTipo, ch.strData, ch.strPagaComo, ch.strUtilizador, ch.strObserva,
                                             ch.strArmazem, m_conn, QString(), leitura, ch.blnSelecFecha,
                                             ch.strVendedor);
    }
    // What the closing writes back is lost with the local `ch`, so tests that check returned
    // arguments use the other overload.
    QString fecha()
    {
        Chamada ch;
        return fecha(ch);
    }
    // Gives one string per row with its fields joined by `|`, such as `P001|S|00000001`. `colunas`
    // goes into the select as it stands, so expressions like `IsNull(GuiaRef,'')` work too. The
    // table needs `Codigo`, `Tipo` and `NumRegisto`; ordering by the last puts lines in the order
    // they were opened, which the expected lists rely on.
    QStringList linhas(const QString &colunas, const QString &tabela = QStringLiteral("MovProduto"))
    {
        ado::Recordset rs = m_conn.Execute(QStringLiteral("select ") + colunas + QStringLiteral(" from ") + tabela
                                           + QStringLiteral(" where Codigo<>'' and Tipo='GTS' order by NumRegisto"));
        QStringList out;
        for (; !rs.Eof(); rs.MoveNext()) {
            QStringList campos;
            for (int i = 0; i < rs.Fields().Count(); ++i)
                campos << rs(i).Value().toStringOrEmpty();
            out << campos.join(u'|');
        }
        rs.Close();
        return out;
    }
};

TEST_F(FechaDocumentoAbertoTest, AGuideTypeNumbersItsLinesCopiesThemAndWritesTheHeader)
{
    Aberta a;
    // A quantity other than the second line's default 2 shows that `QtyBase`, inserted as 99, is
    // replaced by each line's own quantity.
    a.quant = "3";
    aberta(a);
    Aberta b;
    b.codigo = QStringLiteral("P002");
    // A second VAT code, at 0 % with reason `M07`, fills the header's second VAT slot and its
    // reason.
    b.iva = QStringLiteral("I");
    b.taxa = "0";
    b.valor = "50";
    b.valorIva = "0";
    b.tipoGuia = QStringLiteral("GT");
    b.numGuia = QStringLiteral("12");
    b.dataGuia = QStringLiteral("2024-05-10");
    aberta(b);
    Chamada ch;
    EXPECT_EQ(fecha(ch), QStringLiteral("00000001")) << gUltimaMensagemErro().toStdString();
    // The lines went in with `X`, 99 and a blank number and year, so each value here except the
    // date was written by the closing. The guide order number counts on from line to line, while
    // the document number is shared.
    EXPECT_EQ(linhas(QStringLiteral("NumOrdemGuias,QtyBase,Numero,Ano,Data,Fechado")),
              (QStringList{u"00000001|3|00000001|2024|2024-03-05|S"_s, u"00000002|2|00000001|2024|2024-03-05|S"_s}));
    EXPECT_EQ(linhas(QStringLiteral("NumOrdemGuias,Numero,Ano,Fechado"), QStringLiteral("HistoricoGuias")),
              (QStringList{u"00000001|00000001|2024|S"_s, u"00000002|00000001|2024|S"_s}));
    // The reference is the guide's type, two spaces, the year of its date, a slash and its number.
    // `IsNull` lets the line without a guide pass whether its reference is null or blank.
    EXPECT_EQ(linhas(QStringLiteral("IsNull(GuiaRef,'')")), (QStringList{QString(), u"GT  2024/12"_s}));
    const QString hora = txt(QStringLiteral("select Hora from MovProduto where Codigo='P001'"));
    EXPECT_FALSE(hora.isEmpty());
    EXPECT_EQ(txt(QStringLiteral("select Hora from MovProduto where Codigo='P002'")), hora);
    // Lines and header must carry the same time to the second. Separate clock readings could fall
    // on either side of a second and break this equality.
    EXPECT_EQ(escalar(QStringLiteral("select DataSys from MovCliente")).toDate().time().toString(u"HH:mm:ss"_s), hora);
    EXPECT_EQ(txt(QStringLiteral("select UltNumero from TabTipoMov where Codigo='GTS'")), QStringLiteral("00000001"));
    // `N` shows no reason because `SetUp` blanks those of the codes already in the table; `I`
    // brings its own `M07`, not the `M01` set on the document type.
    EXPECT_EQ(txt(QStringLiteral("select TabIva1+'|'+TabIva2+'|'+IsNull(TabIva1MotivoIse,'')+'|'+"
                                 "IsNull(TabIva2MotivoIse,'') from MovCliente")),
              QStringLiteral("N|I||M07"));
    // 100 + 23 for the first line and 50 + 0 for the second make 173. The amounts are line totals,
    // so the quantities 3 and 2 do not multiply them.
    EXPECT_EQ(escalar(QStringLiteral("select TotalDoc from MovCliente")).toCurrency(), c("173"));
    EXPECT_TRUE(txt(QStringLiteral("select Hash from MovCliente")).startsWith(u"HASH-GTS-00000001-"_s));
    EXPECT_EQ(txt(QStringLiteral("select ObservaExt from MovCliente")), QString())
        << "an observation of more than 30 characters is not the short one";
    // The call left the payment form blank; `NUM` is the one on customer C1.
    EXPECT_EQ(ch.strPagaComo, QStringLiteral("NUM"));
    EXPECT_EQ(ch.strVendedor, QStringLiteral("01")) << "the writer's default comes back";
    EXPECT_EQ(conta(QStringLiteral("MovProduto"), QStringLiteral("Fechado='N'")), 0);
}

// The counter stands at 7, so 8 would be next, but 8 and 9 already exist in the same type and
// year. The closing goes on to 10 and stores that in the counter, not 8.
TEST_F(FechaDocumentoAbertoTest, TheFreeNumberSkipsDocumentsThatExist)
{
    sql(QStringLiteral("update TabTipoMov set UltNumero='00000007' where Codigo='GTS'"));
    sql(QStringLiteral("insert into MovCliente (Tipo, Numero, Ano, Codigo) values ('GTS', '00000008', '2024', 'C1'), "
                       "('GTS', '00000009', '2024', 'C1')"));
    aberta(Aberta());
    EXPECT_EQ(fecha(), QStringLiteral("00000010")) << gUltimaMensagemErro().toStdString();
    EXPECT_EQ(txt(QStringLiteral("select UltNumero from TabTipoMov where Codigo='GTS'")), QStringLiteral("00000010"));
}

TEST_F(FechaDocumentoAbertoTest, RefusalsSayWhy)
{
    // No line has been opened yet, which is the first of the three refusals.
    EXPECT_EQ(fecha(), QString());
    EXPECT_TRUE(gUltimaMensagemErro().contains(QStringLiteral("Não existem linhas em aberto"))) << gUltimaMensagemErro().toStdString();

    // Five codes are one more than a document may have. It is codes that count, not rates: all
    // five lines carry 23 %, and in `TabIva` both `I` and `L` are at 0 %.
    for (const char *codigo : {"N", "I", "J", "K", "L"}) {
        Aberta a;
        a.iva = QString::fromLatin1(codigo);
        aberta(a);
    }
    EXPECT_EQ(fecha(), QString());
    EXPECT_EQ(gUltimaMensagemErro(),
              QStringLiteral("Não pode Encerrar este Documento!\r\nExistem mais do que 4 IVAS diferentes."));
    EXPECT_EQ(conta(QStringLiteral("MovCliente")), 0);

    sql(QStringLiteral("delete from MovProduto"));
    Aberta semCliente;
    // This customer is not in `Clientes`. The line has to name it too, so that the refusal is
    // about the customer and not about having no open lines.
    semCliente.terceiro = QStringLiteral("C404");
    aberta(semCliente);
    Chamada ch;
    ch.strTerceiro = QStringLiteral("C404");
    EXPECT_EQ(fecha(ch), QString());
    EXPECT_TRUE(gUltimaMensagemErro().contains(QStringLiteral("C404")));
}

TEST_F(FechaDocumentoAbertoTest, ShortObservationUpTo30Characters)
{
    struct Caso {
        int tamanho;
        bool curta;
    };
    for (const Caso &k : {Caso{30, true}, Caso{31, false}}) {
        // The selects below have no filter, so the header of the previous pass must go first. The
        // line closed in that pass is spent as well, hence a new one each time.
        sql(QStringLiteral("delete from MovCliente"));
        aberta(Aberta());
        Chamada ch;
        // The two trailing spaces make the first text 32 characters long. It still counts as
        // short, so the length is measured without them.
        ch.strObserva = QString(k.tamanho, u'o') + u"  "_s;
        ASSERT_FALSE(fecha(ch).isEmpty()) << gUltimaMensagemErro().toStdString();
        // At 31 characters the short observation is left blank rather than cut to 30; the full
        // text is in `Observa` in both cases.
        EXPECT_EQ(txt(QStringLiteral("select ObservaExt from MovCliente")).trimmed().size(), k.curta ? 30 : 0);
        EXPECT_EQ(txt(QStringLiteral("select Observa from MovCliente")).trimmed().size(), k.tamanho);
    }
}

// With `GuiaTransp=0` the closing numbers no guides and makes no copies. A line without a guide
// has its order number blanked and `QtyBase` set to 0, while a line with one keeps the `X` and 99
// it was inserted with.
TEST_F(FechaDocumentoAbertoTest, AnOtherTypeKeepsTheGuideNumberOfLinesWithAGuide)
{
    sql(QStringLiteral("update TabTipoMov set GuiaTransp=0 where Codigo='GTS'"));
    aberta(Aberta());
    Aberta b;
    b.tipoGuia = QStringLiteral("GR");
    b.numGuia = QStringLiteral("7");
    // A year other than the closing's 2024 shows that the reference `GR  2023/7` takes its year
    // from the guide's own date.
    b.dataGuia = QStringLiteral("2023-01-02");
    aberta(b);
    ASSERT_FALSE(fecha().isEmpty()) << gUltimaMensagemErro().toStdString();
    EXPECT_EQ(linhas(QStringLiteral("NumOrdemGuias,QtyBase,GuiaRef")),
              (QStringList{u"|0|"_s, u"X|99|GR  2023/7"_s}));
    EXPECT_EQ(conta(QStringLiteral("HistoricoGuias")), 0);
}

TEST_F(FechaDocumentoAbertoTest, BlankDateAndPaymentFormComeBackFilled)
{
    aberta(Aberta());
    Chamada ch;
    ch.strData.clear();
    ASSERT_FALSE(fecha(ch).isEmpty()) << gUltimaMensagemErro().toStdString();
    // The date comes back in the day-month-year form the caller passes, not in the year-first form
    // stored in the tables.
    EXPECT_EQ(ch.strData, QDate::currentDate().toString(u"dd-MM-yyyy"_s));
    EXPECT_EQ(ch.strPagaComo, QStringLiteral("NUM"));
}

// Three closings in turn: with no cash writer, with one that records its arguments, and with the
// program's own.
TEST_F(FechaDocumentoAbertoTest, ACashTypeCallsTheCashMovementOrRefusesWithoutIt)
{
    sql(QStringLiteral("update TabTipoMov set AfectaCaixa='R+' where Codigo='GTS'"));
    aberta(Aberta());
    // `entradasFecho()` gives access to shared entries that the closing reads, so this has to be a
    // copy: it still holds the real writers after the entry is emptied below.
    const posting::EntradasFecho reais = posting::entradasFecho();
    posting::entradasFecho().lancMovCaixa = {};
    EXPECT_EQ(fecha(), QString());
    EXPECT_TRUE(gUltimaMensagemErro().contains(QStringLiteral("movimento de caixa"))) << gUltimaMensagemErro().toStdString();

    QList<posting::ArgumentosLancMovCaixa> caixas;
    // The function holds `caixas` by reference and so must not outlive this test; the entries are
    // put back before the third closing, and again by `TearDown`.
    posting::entradasFecho().lancMovCaixa = [&](posting::ArgumentosLancMovCaixa &a) {
        caixas << a;
        return true;
    };
    // The line was not reopened after the refusal, and yet it closes now with number 1: a missing
    // cash writer is noticed before the line is stamped.
    ASSERT_EQ(fecha(), QStringLiteral("00000001")) << gUltimaMensagemErro().toStdString();
    ASSERT_EQ(caixas.size(), 1);
    EXPECT_EQ(caixas[0].strAfecta, QStringLiteral("R+"));
    EXPECT_EQ(caixas[0].strPagaComo, QStringLiteral("NUM"));
    EXPECT_EQ(caixas[0].curTotalDoc, c("123"));
    // The call gives no warehouse; `001` is the one on the line.
    EXPECT_EQ(caixas[0].strArmazem, QStringLiteral("001"));
    EXPECT_EQ(caixas[0].strDescricao, QStringLiteral("Cliente Um"));

    // The program's own cash writer, in place from the start, writes the row.
    posting::entradasFecho() = reais;
    // Only lines with `Fechado='N'` are taken, so the line just closed is opened again. The
    // earlier header stays, which is why the number of this closing is taken from its result and
    // not fixed.
    sql(QStringLiteral("update MovProduto set Fechado='N', Numero='', Ano=''"));
    gUltimaMensagemErro().clear();
    const QString numero = fecha();
    ASSERT_FALSE(numero.isEmpty()) << gUltimaMensagemErro().toStdString();
    ado::Recordset caixa = m_conn.Execute(QStringLiteral("select PagaComo, ValorTotal from MovCaixa where Tipo='GTS' "
                                                         "and Numero='")
                                          + numero + u'\'');
    ASSERT_FALSE(caixa.Eof()) << "no cash row for " << numero.toStdString();
    EXPECT_EQ(caixa(QStringLiteral("PagaComo")).Value().toStringOrEmpty(), QStringLiteral("NUM"));
    EXPECT_EQ(caixa(QStringLiteral("ValorTotal")).Value().toCurrency(), c("123"));
}

// A control value that cannot be made, at each of its three calls (the
// header's, the exemption reasons', the closing's own), fails the closing:
// nothing is returned, the reason is left, and the caller's rollback leaves
// the lines open and the numbering as it was.
TEST_F(FechaDocumentoAbertoTest, AControlValueThatCannotBeMadeFailsTheClosingWhole)
{
    // `falha` is the position of the control call that fails, counted from 1 within one closing;
    // `chamada` only names it in the test's output.
    struct Caso {
        const char *chamada;
        int falha;
    };
    const Caso casos[] = {{"the header writer's", 1}, {"the exemption reasons'", 2}, {"the closing's own", 3}};
    aberta(Aberta());
    Aberta isenta;
    isenta.codigo = QStringLiteral("P002");
    isenta.iva = QStringLiteral("I");  // at 0 % with its default reason: the reasons are written
    isenta.taxa = "0";
    isenta.valorIva = "0";
    aberta(isenta);
    // Each pass ends in a rollback. Without this commit the first one would take the two open
    // lines away, and the later passes would have nothing to close. The new transaction is needed
    // because the closing refuses to run without one.
    m_conn.CommitTrans();
    m_conn.BeginTrans();
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.chamada);
        // The count starts again on each pass, so that `falha` means the nth call of this closing
        // and not of the whole test.
        controlos = 0;
        falhaControlo = caso.falha;
        gUltimaMensagemErro().clear();
        EXPECT_EQ(fecha(), QString());
        EXPECT_EQ(gUltimaMensagemErro(), kMotivoControlo);
        // The count equals the failing position only if no further control value was asked for
        // afterwards.
        EXPECT_EQ(controlos, caso.falha) << "the closing went on after the failure";
        m_conn.RollbackTrans();
        m_conn.BeginTrans();
        EXPECT_EQ(conta(QStringLiteral("MovCliente")), 0);
        EXPECT_EQ(conta(QStringLiteral("HistoricoGuias")), 0);
        // Both lines are open and without a number again, whichever of the three calls failed.
        EXPECT_EQ(conta(QStringLiteral("MovProduto"), QStringLiteral("Fechado='N' and Numero=''")), 2);
        EXPECT_EQ(txt(QStringLiteral("select UltNumero from TabTipoMov where Codigo='GTS'")), QStringLiteral("00000000"));
    }
    // Made at every call: the document is closed.
    controlos = 0;
    falhaControlo = 0;
    // Three failed closings used up no number: the rollback took the counter back to zero, so this
    // one is still number 1.
    EXPECT_EQ(fecha(), QStringLiteral("00000001")) << gUltimaMensagemErro().toStdString();
    // A full closing makes exactly three calls, so the cases above cover each of them.
    EXPECT_EQ(controlos, 3);
    EXPECT_EQ(txt(QStringLiteral("select Hash_Quelt from MovCliente")), QStringLiteral("CTRL"));
}

// A cash type's movement that the cash writer does not write fails the
// closing with the reason; the program's own writer refuses a second row of
// the document's payment form.
TEST_F(FechaDocumentoAbertoTest, ACashMovementNotWrittenFailsTheClosing)
{
    sql(QStringLiteral("update TabTipoMov set AfectaCaixa='R+' where Codigo='GTS'"));
    // The counter stands at zero, so the closing will take number 1 of 2024 and pay by `NUM`, the
    // very key of this row. Its value of 5, unlike the document's 123, shows below that the row
    // was left as it was.
    sql(QStringLiteral("insert into MovCaixa (Caixa, Tipo, Numero, Ano, PagaComo, ValorTotal) values "
                       "('01', 'GTS', '00000001', '2024', 'NUM', 5)"));
    aberta(Aberta());
    // The cash row and the open line are committed so that they survive the rollback and the
    // second half can close the same line.
    m_conn.CommitTrans();
    m_conn.BeginTrans();
    // This is the closing's own text, used when the cash writer fails without leaving a reason;
    // the second half shows that a reason from the writer takes its place.
    const QString motivo = QStringLiteral("Não foi possível encerrar o Documento.\r\nO movimento de caixa do documento "
                                          "não foi lançado: já existe um movimento de caixa deste documento, ou o "
                                          "total em caixa difere do total do documento.");
    gUltimaMensagemErro().clear();
    EXPECT_EQ(fecha(), QString());
    EXPECT_EQ(gUltimaMensagemErro(), motivo);
    EXPECT_EQ(escalar(QStringLiteral("select ValorTotal from MovCaixa")).toCurrency(), Currency::fromInt(5));
    m_conn.RollbackTrans();
    m_conn.BeginTrans();
    // The header is gone after the caller's rollback; the refused closing is not expected to
    // remove it by itself.
    EXPECT_EQ(conta(QStringLiteral("MovCliente")), 0);

    // A writer that gives its own reason is heard as it said it.
    posting::entradasFecho().lancMovCaixa = [](posting::ArgumentosLancMovCaixa &) {
        gUltimaMensagemErro() = QStringLiteral("A caixa está fechada.");
        return false;
    };
    gUltimaMensagemErro().clear();
    EXPECT_EQ(fecha(), QString());
    EXPECT_EQ(gUltimaMensagemErro(), QStringLiteral("A caixa está fechada."));
}

TEST_F(FechaDocumentoAbertoTest, ASupplierDocumentGoesThroughTheSupplierWriter)
{
    sql(QStringLiteral("insert into Fornece (Codigo, Descricao, PagaComo, CondPag) values ('F1', 'Fornecedor', 'CHQ', 30)"));
    // Changing the module and the supplier effect turns the same type `GTS` into a supplier
    // document, so the numbering and the fixture's other settings still apply.
    sql(QStringLiteral("update TabTipoMov set Modulo='FF', AfectaFor='C+' where Codigo='GTS'"));
    Aberta a;
    a.terceiro = QStringLiteral("F1");
    a.clifor = QStringLiteral("F");
    // A warehouse on the line that differs from the call's blank one would show in the header if
    // the closing took it from there.
    a.armazem = QStringLiteral("002");
    a.irs = "5";
    aberta(a);
    Chamada ch;
    ch.strCliFor = QStringLiteral("F");
    ch.strTerceiro = QStringLiteral("F1");
    const posting::EntradasFecho reais = posting::entradasFecho();
    posting::entradasFecho().lancMovFornece = {};
    EXPECT_EQ(fecha(ch), QString()) << "no writer in place";
    EXPECT_TRUE(gUltimaMensagemErro().contains(QStringLiteral("fornecedores")));

    QList<posting::ArgumentosLancMovFornece> cabecalhos;
    posting::entradasFecho().lancMovFornece = [&](posting::ArgumentosLancMovFornece &f) {
        cabecalhos << f;
        // The writer answers with the number it wrote, and the closing returns it to its caller.
        return f.strNumero;
    };
    // The recording writer stores no header row, so the entry that updates the header is replaced
    // too and simply reports success.
    posting::entradasFecho().actualizarMovFornece = [](ado::Connection &, const QString &, const QString &,
                                                       const QString &) { return true; };
    // The caller would roll the refused closing back: the line is open again.
    sql(QStringLiteral("update MovProduto set Fechado='N', Numero='', Ano=''"));
    gUltimaMensagemErro().clear();
    EXPECT_EQ(fecha(ch), QStringLiteral("00000001")) << gUltimaMensagemErro().toStdString();
    ASSERT_EQ(cabecalhos.size(), 1);
    EXPECT_EQ(cabecalhos[0].strArmazem, QString()) << "the warehouse argument unchanged";
    // The line carries 5 in `ValorIRS` and 0 in `IncidIRS`; the header is handed no IRS value.
    EXPECT_EQ(cabecalhos[0].curValorIRS, Currency());
    EXPECT_EQ(cabecalhos[0].strData, QStringLiteral("2024-03-05"));
    EXPECT_EQ(cabecalhos[0].strDataFor, QStringLiteral("2024-03-05"));
    EXPECT_EQ(cabecalhos[0].strAfecta, QStringLiteral("C+"));
    EXPECT_EQ(cabecalhos[0].strModulo, QStringLiteral("FF"));
    EXPECT_EQ(cabecalhos[0].strObservaExt, QString());
    // The supplier's 30 days counted from 5 March: 26 reach the 31st, and the other 4 end on 4
    // April.
    EXPECT_EQ(cabecalhos[0].strDataVenc, QStringLiteral("2024-04-04"));

    // The program's own supplier writer, in place from the start, writes the header.
    posting::entradasFecho() = reais;
    // The recording writer needed none of these settings. The program's own one runs with the
    // supplier rounding to 2 decimals in the same way as customer C1.
    sql(QStringLiteral("update Fornece set decvalor=2, arrevalor=1, decdesc=2, arredesc=1, deciva=2, arreiva=1, "
                       "decmergeral=2, arremergeral=1, decdescgeral=2, arredescgeral=1, decivageral=2, "
                       "arreivageral=1, dectotalgeral=2, arretotalgeral=1, DescontoPP=0, SujeitoPassivo=1, FormulaIVA=0, "
                       "FornecedorIRS=0, TaxaIRS_Integra=0, Pais='PT', TipoRetencao='', MotivoRetencao='' "
                       "where Codigo='F1'"));
    sql(QStringLiteral("update MovProduto set Fechado='N', Numero='', Ano=''"));
    gUltimaMensagemErro().clear();
    // The number is taken from the result because the next query looks up the header by it.
    const QString numero = fecha(ch);
    ASSERT_FALSE(numero.isEmpty()) << gUltimaMensagemErro().toStdString();
    ado::Recordset cabecalho = m_conn.Execute(QStringLiteral("select Codigo, DataVenc, Hash from MovFornece where "
                                                             "Tipo='GTS' and Numero='")
                                              + numero + u'\'');
    ASSERT_FALSE(cabecalho.Eof()) << "no supplier header " << numero.toStdString();
    EXPECT_EQ(cabecalho(QStringLiteral("Codigo")).Value().toStringOrEmpty(), QStringLiteral("F1"));
    EXPECT_EQ(cabecalho(QStringLiteral("DataVenc")).Value().toStringOrEmpty(), QStringLiteral("2024-04-04"));
    EXPECT_FALSE(cabecalho(QStringLiteral("Hash")).Value().toStringOrEmpty().isEmpty());
}

// The first closing takes P001 alone and leaves P002 open, without a number and without a guide
// copy. The second is refused because the open document has a pack.
TEST_F(FechaDocumentoAbertoTest, APartialClosingStampsOnlyTheSelectedLines)
{
    Aberta a;
    a.selec = 1;
    aberta(a);
    Aberta b;
    b.codigo = QStringLiteral("P002");
    aberta(b);
    Chamada ch;
    ch.blnSelecFecha = -1;
    ASSERT_EQ(fecha(ch), QStringLiteral("00000001")) << gUltimaMensagemErro().toStdString();
    EXPECT_EQ(linhas(QStringLiteral("Codigo,Fechado,IsNull(Numero,'')")), (QStringList{u"P001|S|00000001"_s, u"P002|N|"_s}));
    EXPECT_EQ(linhas(QStringLiteral("Codigo,Fechado"), QStringLiteral("HistoricoGuias")), (QStringList{u"P001|S"_s}));

    sql(QStringLiteral("update MovProduto set SelecFecha=1 where Codigo='P002'"));
    Aberta c2;
    c2.codigo = QStringLiteral("PL");
    aberta(c2);
    // The blank `Numero` ties the pack to the document still open, under the same third party,
    // type and user as the call.
    sql(QStringLiteral("insert into ProdutosPacksHistorico (CliFor, Terceiro, Tipo, Numero, Utilizador) values "
                       "('C', 'C1', 'GTS', '', '01')"));
    EXPECT_EQ(fecha(ch), QString());
    EXPECT_TRUE(gUltimaMensagemErro().contains(QStringLiteral("packs"))) << gUltimaMensagemErro().toStdString();
}

TEST_F(FechaDocumentoAbertoTest, WithoutATransactionNothingIsWritten)
{
    aberta(Aberta());
    // This ends the transaction that `SetUp` left open, so the closing finds none and must refuse
    // before it stamps the line.
    m_conn.CommitTrans();
    Chamada ch;
    EXPECT_EQ(fecha(ch), QString());
    EXPECT_EQ(gUltimaMensagemErro(), posting::fecho::semTransaccaoAberta());
    EXPECT_EQ(conta(QStringLiteral("MovProduto"), QStringLiteral("Fechado='N'")), 1);
    // A transaction is opened again so that `TearDown` starts from the same state as after the
    // other tests.
    m_conn.BeginTrans();
}

} // namespace
} // namespace wd::test
