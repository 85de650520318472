/*
 * Runs the general services of wd::Ravo against a seeded company database: record situations,
 * addresses and notes, payment references, backup history, lots, products refused to a customer
 * and stock control. Most tests insert their own rows, call the service and compare the return
 * value with the outputs passed by reference. Expected boxes are queued before the call, and their
 * titles are read from the prompt records afterwards. Callbacks and cached names live outside the
 * fixture and are cleared again. The listing titles and the integer box need no database and use
 * plain TEST.
 */
#include "rules/ravo/ravo.h"

#include "platform/forms/constants.h"
#include "support/company_session.h"
#include "ui/controls/inteiro.h"
#include "ui/dialogs/msg_informa.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using wd::Variant;

// The literals hold accented text, so they are decoded as UTF-8; reading them as Latin-1 would
// break the comparisons with database values and box texts.
QString gs(const char *t) { return QString::fromUtf8(t); }

class RavoServices : public wd::test::CompanySessionTest {
protected:
    void SetUp() override
    {
        CompanySessionTest::SetUp();
        // Installs the box that shows the notes, which the observations test waits for as
        // frmMsgINFORMA.
        wd::installInformationBox();
    }
    void TearDown() override
    {
        // The address test installs a callback that refers to its local variables. The Ravo object
        // outlives the test, so the callback is removed here even when the test fails midway.
        wd::gRavo().setMoradasTerceiro({});
        CompanySessionTest::TearDown();
    }
};

// ---- record situations

TEST_F(RavoServices, SituationsBlockOnlyWithMovimentaZero)
{
    // Besides 0 and 1 the rows hold -1 and Null in Movimenta, and the blocked ones hold a real, a
    // blank and a Null note.
    exec(gs("insert into TabSituacao (Codigo,Descricao,Movimenta,NotaBloqueio) values "
            "('BL','Bloqueado',0,'Sem crédito'),('BR','Brancos',0,'   '),('NU','Nulo',0,null),"
            "('OK','Activo',1,null),('MN','Menos',-1,null),('NN','Sem valor',null,null)"));
    // SS points to a situation that does not exist and VZ to none at all; the case ZZ below has no
    // row here.
    exec(gs("insert into TabTipoMov (Codigo,Descricao,Situacao) values ('FT','Factura','BL'),('GT','Guia','BR'),"
            "('NC','Nota','NU'),('VD','Venda','OK'),('VM','Menos','MN'),('VN','Nulo','NN'),('SS','Sem','XX'),"
            "('VZ','Vazio',null)"));
    struct Case {
        const char *tipo;
        bool movimenta;
        const char *nota; // "" when no box
    };
    // The situation's own note comes first. A blank note, as for BR, is replaced by the table's
    // default text, while a Null one, as for NU, leaves the end of the message empty.
    const Case cases[] = {
        {"FT", false, "Situação -> BL-Bloqueado\r\rSem crédito"},
        {"GT", false, "Situação -> BR-Brancos\r\r[ Tabela de Tipos de Movimento ]"},
        {"NC", false, "Situação -> NU-Nulo\r\r"},
        {"VD", true, ""}, {"VM", true, ""}, {"VN", true, ""}, {"SS", true, ""}, {"VZ", true, ""}, {"ZZ", true, ""},
    };
    for (const Case &c : cases) {
        if (*c.nota)
            prompts().expectMessage(gs(c.nota), wd::forms::vbOK);
        // A blank column name stands for Situacao, and the name used is handed back to the caller.
        QString coluna = gs("  ");
        EXPECT_EQ(wd::gRavo().Situacao_bln(gs("TabTipoMov"), coluna, gs(" and Codigo='") + gs(c.tipo) + gs("'"), true,
                                           gs("O Registo Não pode ser Movimentado!")),
                  c.movimenta)
            << c.tipo;
        EXPECT_EQ(coluna, gs("Situacao"));
    }
    ASSERT_FALSE(prompts().records().isEmpty());
    EXPECT_EQ(prompts().records().first().title, gs("O Registo Não pode ser Movimentado!"));
    // The style is a set of flags, so it is masked before the comparison; the box may carry other
    // flags too.
    EXPECT_EQ(prompts().records().first().style & wd::forms::vbCritical, wd::forms::vbCritical);
    // Silently: False and no box; a missing table or column counts as movable.
    QString coluna = gs("Situacao");
    // The last two arguments concern the box alone: without messages the result is still false.
    EXPECT_FALSE(wd::gRavo().Situacao_bln(gs("TabTipoMov"), coluna, gs(" and Codigo='FT'"), false, {}));
    QString outra = gs("NaoExiste");
    EXPECT_TRUE(wd::gRavo().Situacao_bln(gs("TabTipoMov"), outra, gs(" and Codigo='FT'"), true, {}));
    EXPECT_TRUE(wd::gRavo().Situacao_bln(gs("TabelaQueNaoHa"), coluna, {}, true, {}));
    // A table of the list gives its note; another none.
    EXPECT_EQ(wd::Ravo::NotaBloqueioDefeito(gs("clientes")), gs("[ Fichas de Clientes ]"));
    EXPECT_EQ(wd::Ravo::NotaBloqueioDefeito(gs("TabIva")), gs("[ Tabela de IVA ]"));
    EXPECT_EQ(wd::Ravo::NotaBloqueioDefeito(gs("Armazens")), QString());
}

TEST_F(RavoServices, ASituationCodeHandsBackItsNote)
{
    exec(gs("insert into TabSituacao (Codigo,Descricao,Movimenta,NotaBloqueio) values "
            "('BL','Bloqueado',0,'Sem crédito'),('BR','Brancos',0,null),('OK','Activo',1,null)"));
    // The note is both input and output: it is the caller's fallback, and the situation's own note
    // overwrites it.
    QString nota = gs("a do chamador");
    EXPECT_FALSE(wd::gRavo().SituacaoCodigo_bln(gs("BL"), false, nota));
    EXPECT_EQ(nota, gs("Sem crédito"));
    nota = gs("a do chamador");
    // BR has a Null note, so the box shows the caller's text and the variable keeps it.
    prompts().expectMessage(gs("Situação -> BR-Brancos\r\ra do chamador"), wd::forms::vbOK);
    EXPECT_FALSE(wd::gRavo().SituacaoCodigo_bln(gs("BR"), true, nota));
    EXPECT_EQ(nota, gs("a do chamador"));
    EXPECT_EQ(prompts().records().last().title, gs("<< Controlo da Situação do Registo >>"));
    EXPECT_TRUE(wd::gRavo().SituacaoCodigo_bln(gs("OK"), true, nota));
    // The quotes stay part of the code, so it matches no situation and the record counts as
    // movable. Had the condition matched the first row, BL would have blocked it.
    EXPECT_TRUE(wd::gRavo().SituacaoCodigo_bln(gs("x' or '1'='1"), true, nota));
}

TEST_F(RavoServices, AContractProductIsNotDeletedAndOnlyTheFlaggedTableIsRead)
{
    // AMBOS is put in both contract tables and SOASS in one, so the result shows which table was
    // read.
    exec(gs("insert into SelkitPublicidadeProdutos (NumContrato,ProdutoPub) values ('P7','AMBOS')"));
    exec(gs("insert into SelkitAssinaturasProdutos (NumContrato,ProdutoAss) values ('A3','AMBOS'),('A4','SOASS')"));
    prompts().expectMessage(gs("A T E N Ç Ã O\rProduto Já Integrado Em Publicidade -> (Contrato nº P7)\rNão pode Eliminar"),
                            wd::forms::vbOK);
    EXPECT_FALSE(wd::gRavo().Ver_Se_Pode_EliminaProdutoSelkit(true, gs("AMBOS")));
    // SOASS has a subscription contract, but the flag selects the advertising table, where it is
    // missing.
    EXPECT_TRUE(wd::gRavo().Ver_Se_Pode_EliminaProdutoSelkit(true, gs("SOASS")));
    prompts().expectMessage(gs("A T E N Ç Ã O\rProduto Já Integrado Em Assinaturas -> (Contrato nº A4)\rNão pode Eliminar"),
                            wd::forms::vbOK);
    // The same product is refused once the flag selects subscriptions, and the message quotes its
    // contract, A4.
    EXPECT_FALSE(wd::gRavo().Ver_Se_Pode_EliminaProdutoSelkit(false, gs("SOASS")));
    EXPECT_TRUE(wd::gRavo().Ver_Se_Pode_EliminaProdutoSelkit(false, gs("LIVRE")));
}

// ---- addresses and notes

TEST(RavoListings, TitlesOfTheListingCodes)
{
    struct Case {
        const char *codigo, *tipo, *titulo;
    };
    // The code is compared as text, so "4" is not "004". The kind is taken in either case, and
    // "004" has a title for customers but none for suppliers.
    const Case cases[] = {
        {"001", "C", "Extracto de Conta"},
        {"002", "F", "Carta para Confirmação de Saldos"},
        {"003", "c", "Carta para Confirmação de Notas Débito/Crédito"},
        {"004", "c", "Avisos de Vencimento"},
        {"004", "F", ""},
        {"4", "C", ""},
        {"005", "C", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(wd::Ravo::NomeListagem(gs(c.codigo), gs(c.tipo)), gs(c.titulo)) << c.codigo << c.tipo;
}

TEST_F(RavoServices, FurtherAddressesOpenThePickerOnlyWhenThereAreAny)
{
    exec(gs("insert into ClientesMoradas (Cliente,Codigo,TipoMorada) values ('C1','001','T')"));
    exec(gs("insert into ClientesMoradas (Cliente,Codigo,TipoMorada) values ('C2','001','E')"));
    exec(gs("insert into ForneceMoradas (Fornece,Codigo,TipoMorada) values ('F1','002','T')"));
    QStringList chamadas;
    QString escolha = gs("001");
    // Records the arguments of each opening. It holds references, so changing escolha later
    // changes what the picker returns.
    wd::gRavo().setMoradasTerceiro([&](const QString &cliFor, const QString &terceiro, const QString &tipo) {
        chamadas << cliFor + u'/' + terceiro + u'/' + tipo;
        return escolha;
    });
    auto &r = wd::gRavo();
    // C1 has an address of kind T, so the picker opens and its choice becomes the result.
    EXPECT_EQ(r.Ver_se_Existe_Outras_Moradas_STR(gs("c"), gs("C1"), gs("T")), gs("001"));
    EXPECT_EQ(r.Ver_se_Existe_Outras_Moradas_STR(gs("C"), gs("C2"), gs("T")), gs("000")); // of another kind
    EXPECT_EQ(r.Ver_se_Existe_Outras_Moradas_STR(gs("C"), gs("C9"), {}), gs("000"));      // none
    EXPECT_EQ(r.Ver_se_Existe_Outras_Moradas_STR(gs("X"), gs("C1"), {}), gs("000"));
    // A blank choice stands for leaving the picker without choosing, and the result falls back to
    // "000".
    escolha = gs("  ");
    EXPECT_EQ(r.Ver_se_Existe_Outras_Moradas_STR(gs("F"), gs("F1"), {}), gs("000")); // none chosen
    // Two entries for five calls: the other three found no address to offer and did not open the
    // picker. The small "c" arrives as "C".
    EXPECT_EQ(chamadas, (QStringList{gs("C/C1/T"), gs("F/F1/")}));
}

TEST_F(RavoServices, AnAddressIsReadIntoTheOutputs)
{
    exec(gs("insert into ClientesMoradas (Cliente,Codigo,Deferencia,Morada,Local,CodPost,Telefone,Fax,Rua,Policia) "
            "values ('C1','001','Exmos','Rua A','Porto','4000-001','22','23','Rua das Flores','12'),"
            "('C1','002','Exmos','Rua B',null,'4000','1','2','3','4')"));
    exec(gs("insert into ForneceMoradas (Fornece,Codigo,Morada,Deferencia,Local,CodPost,Telefone,Fax,Rua,Policia) "
            "values ('F1','001','Rua F','','','','','','','')"));
    // The first eight entries are the outputs in the order of the call, and the last one holds the
    // address code as it comes back.
    QString campos[9];
    auto le = [&](const char *tipo, const char *terceiro, const char *codigo) {
        // Marks the outputs before the call, so that one left untouched can be told from one that
        // was emptied.
        for (QString &c : campos)
            c = gs("antes");
        // A named variable is needed because the code is passed by reference and can be changed by
        // the call.
        QString cod = gs(codigo);
        wd::gRavo().Morada_Terceiro(gs(tipo), gs(terceiro), campos[0], cod, campos[1], campos[2], campos[3],
                                    campos[4], campos[5], campos[6], campos[7]);
        campos[8] = cod;
    };
    le("c", "C1", "001");
    EXPECT_EQ(QStringList(std::begin(campos), std::end(campos)),
              (QStringList{gs("Exmos"), gs("Rua A"), gs("Porto"), gs("4000-001"), gs("22"), gs("23"),
                           gs("Rua das Flores"), gs("12"), gs("001")}));
    le("F", "F1", "001");
    EXPECT_EQ(campos[1], gs("Rua F"));
    // A blank code becomes "000" and nothing is read, so the outputs keep their marks.
    le("C", "C1", " ");
    EXPECT_EQ(campos[8], gs("000"));
    EXPECT_EQ(campos[0], gs("antes"));
    // An unknown kind leaves the outputs alone, as does an address code without a row in the next
    // call.
    le("X", "C1", "001");
    EXPECT_EQ(campos[1], gs("antes"));
    le("C", "C1", "999");
    EXPECT_EQ(campos[1], gs("antes"));
    // A Null stops the read at its column: the later outputs stay empty.
    EXPECT_THROW(le("C", "C1", "002"), std::exception);
    // Row 002 has a Null in Local: Morada comes before it and is filled. Local and the outputs
    // after it are empty instead of "antes", so they were cleared before the read began.
    EXPECT_EQ(campos[1], gs("Rua B"));
    EXPECT_EQ(campos[2], QString());
    EXPECT_EQ(campos[3], QString());
}

TEST_F(RavoServices, TheAddressOfAListing)
{
    exec(gs("insert into ClientesMoradasListagens (Cliente,CodigoListagem,CodigoMorada) values ('C1','001','003'),"
            "('C1','002',' ')"));
    exec(gs("insert into ForneceMoradasListagens (Fornecedor,CodigoListagem,CodigoMorada) values ('F1','001','005')"));
    auto &r = wd::gRavo();
    EXPECT_EQ(r.Morada_Listagem_str(gs("c"), gs("C1"), gs("001")), gs("003"));
    // The row for listing 002 exists but holds a blank address code, which gives the same "000" as
    // no row at all.
    EXPECT_EQ(r.Morada_Listagem_str(gs("C"), gs("C1"), gs("002")), gs("000"));
    EXPECT_EQ(r.Morada_Listagem_str(gs("C"), gs("C1"), gs("004")), gs("000"));
    EXPECT_EQ(r.Morada_Listagem_str(gs("F"), gs("F1"), gs("001")), gs("005"));
    // F1 has an address for this listing, but T is neither customer nor supplier, so no table is
    // read for it.
    EXPECT_EQ(r.Morada_Listagem_str(gs("T"), gs("F1"), gs("001")), gs("000"));
}

TEST_F(RavoServices, TheNotesOfACustomerOrSupplierAreShown)
{
    exec(gs("insert into Clientes (Codigo,Descricao,Observa) values ('C1','Ana','Paga a 30 dias'),('C2','Rui','  ')"));
    exec(gs("insert into Fornece (Codigo,Descricao,Observa) values ('F1','Forn','Entrega à tarde')"));
    // The windows are expected in the order of the calls below, the customer first and the
    // supplier second.
    prompts().expectWindow(gs("frmMsgINFORMA"), [](QWidget &w) {
        // The cast depends on the window being the one installed in SetUp.
        EXPECT_EQ(static_cast<wd::frmMsgINFORMA &>(w).message(), gs("Paga a 30 dias"));
        EXPECT_EQ(w.windowTitle(), gs("Observações do Cliente:"));
        w.close();
    });
    prompts().expectWindow(gs("frmMsgINFORMA"), [](QWidget &w) {
        EXPECT_EQ(static_cast<wd::frmMsgINFORMA &>(w).message(), gs("Entrega à tarde"));
        EXPECT_EQ(w.windowTitle(), gs("Observações do Fornecedor"));
        w.close();
    });
    auto &r = wd::gRavo();
    // The kind may be a whole word in either case. It selects the table and the title, and the
    // customer's title ends with a colon while the supplier's does not.
    r.Ver_Observacoes_Terceiro(gs("C1"), gs("Cliente"));
    r.Ver_Observacoes_Terceiro(gs("F1"), gs("fornecedor"));
    // Blank notes, no record, a blank code or kind: nothing shown.
    r.Ver_Observacoes_Terceiro(gs("C2"), gs("C"));
    r.Ver_Observacoes_Terceiro(gs("C9"), gs("C"));
    r.Ver_Observacoes_Terceiro(gs(" "), gs("C"));
    r.Ver_Observacoes_Terceiro(gs("C1"), gs(" "));
}

// ---- Multibanco references

TEST_F(RavoServices, MultibancoReferences)
{
    auto &r = wd::gRavo();
    const auto total = [](double v) { return wd::Currency::fromDouble(v); };
    // Without a row in ConfigSIBS there is no entity to build on, so the reference is empty, as it
    // is for a blank entity below.
    EXPECT_EQ(r.CheckDigit_MB(gs("2024"), gs("00000567"), total(123.45)), QString()); // no row
    exec(gs("insert into ConfigSIBS (Entidade,SubEntidade,CortaNumero,CortaAno) values (' ','123',3,1)"));
    EXPECT_EQ(r.CheckDigit_MB(gs("2024"), gs("00000567"), total(123.45)), QString()); // blank entity
    exec(gs("update ConfigSIBS set Entidade='12345'"));
    struct Case {
        int ano, numero;
        double total;
        const char *referencia;
    };
    // Check digits computed independently (python: the weights 10^(22-i) mod 97).
    const Case cases[] = {
        {1, 3, 123.45, "123456775"}, {1, 3, 0.5, "123456703"}, {2, 2, 1500, "123246722"},
        {1, 3, 12.3456, "123456740"}, {1, 20, 1, "12340000056789"}, {0, 3, 1, "12356745"},
        {-1, 3, 1, "12356745"},       {1, 3, 12345678.9, "123456747"},
    };
    for (const Case &c : cases) {
        // The settings are read again on each call, so this change takes effect at once.
        exec(gs("update ConfigSIBS set CortaAno=%1,CortaNumero=%2").arg(c.ano).arg(c.numero));
        EXPECT_EQ(r.CheckDigit_MB(gs("2024"), gs("00000567"), total(c.total)), gs(c.referencia))
            << c.ano << "/" << c.numero << "/" << c.total;
    }
    // A negative total gets no reference.
    EXPECT_EQ(r.CheckDigit_MB(gs("2024"), gs("00000567"), total(-5)), QString());
}

// ---- backup history

TEST_F(RavoServices, BackupHistoryRowsFillWhatTheCallerLeftEmpty)
{
    wd::Ravo::gNomePosto() = gs("POSTO7"); // asked once per run: kept
    // Left empty on purpose: the call fills in the date, time and user, and hands them back.
    QString data, hora, utilizador;
    wd::gRavo().LancaLOG_DB(wd::gConnEmpresa(), gs("Segurança"), data, hora, utilizador, gs("/b/x.bak"));
    EXPECT_TRUE(QRegularExpression(gs("^\\d{4}-\\d{2}-\\d{2}$")).match(data).hasMatch()) << data.toStdString();
    EXPECT_TRUE(QRegularExpression(gs("^\\d{2}:\\d{2}$")).match(hora).hasMatch()) << hora.toStdString();
    EXPECT_EQ(utilizador, gs("01"));
    // With no current user set, the row still gets "01", as the check after the call shows.
    wd::gUtilizador().clear();
    QString d2 = gs("2024-03-05"), h2 = gs("09:07"), u2;
    wd::gRavo().LancaLOG_DB(wd::gConnEmpresa(), gs("Reposição"), d2, h2, u2,
                            gs("Reposição não efectuada (cancelada)!"));
    EXPECT_EQ(u2, gs("01"));
    // Values given by the caller are stored as they are, neither trimmed nor brought to the usual
    // date and time form.
    QString d3 = gs(" 2020-1-1 "), h3 = gs("1:2"), u3 = gs("05");
    wd::gRavo().LancaLOG_DB(wd::gConnEmpresa(), gs(" Segurança "), d3, h3, u3, gs(" f "));
    const QList<QStringList> r =
        rows(gs("select Accao,Data,Hora,Ficheiro,Utilizador,Posto,Modulo from Log_DB order by NumRegisto"));
    // Stops the test here if a row is missing, because the lines below index the list directly.
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[0], (QStringList{gs("Segurança"), data, hora, gs("/b/x.bak"), gs("01"), gs("POSTO7"), gs("WDomvar")}));
    EXPECT_EQ(r[1], (QStringList{gs("Reposição"), gs("2024-03-05"), gs("09:07"), gs("Reposição não efectuada (cancelada)!"),
                                 gs("01"), gs("POSTO7"), gs("WDomvar")}));
    EXPECT_EQ(r[2].mid(0, 5), (QStringList{gs(" Segurança "), gs(" 2020-1-1 "), gs("1:2"), gs(" f "), gs("05")}));
    // A failing insert is passed over.
    wd::ado::Connection fechada;
    QString d4, h4, u4;
    wd::gRavo().LancaLOG_DB(fechada, gs("Segurança"), d4, h4, u4, gs("x"));
    // The closed connection raises no error, but the caller's date is not filled in either, and
    // the row count stays at 3.
    EXPECT_TRUE(d4.isEmpty());
    EXPECT_EQ(rows(gs("select count(*) from Log_DB"))[0][0], gs("3"));
    // The name is cached for the whole run, so the test's value must not remain for later tests.
    wd::Ravo::gNomePosto().clear();
}

// ---- lots and customer products

TEST_F(RavoServices, BlockedLotsAreRefusedAndTold)
{
    exec(gs("insert into Produtos (Codigo,Descricao) values ('P1','Parafuso')"));
    // Covers the three states of the flag: 1 blocks the lot, while Null and 0 leave it free.
    exec(gs("insert into TabLotes (Produto,Codigo,Bloqueado) values ('P1','L1',1),('P1','L2',null),('P1','L3',0)"));
    auto &r = wd::gRavo();
    prompts().expectMessage(gs("O lote L1 está bloqueado.\r\nNão pode movimentar."), wd::forms::vbOK);
    EXPECT_TRUE(r.VerLoteBloqueado(wd::gConnEmpresa(), gs("P1"), gs("L1"), true));
    EXPECT_EQ(prompts().records().last().title, gs("Produto: P1 - Parafuso"));
    // The refusal does not depend on the message: without one the result is the same.
    EXPECT_TRUE(r.VerLoteBloqueado(wd::gConnEmpresa(), gs("P1"), gs("L1"), false));
    EXPECT_FALSE(r.VerLoteBloqueado(wd::gConnEmpresa(), gs("P1"), gs("L2"), true));
    EXPECT_FALSE(r.VerLoteBloqueado(wd::gConnEmpresa(), gs("P1"), gs("L3"), true));
    // The whole text is looked up as a lot code, quotes included, and no such lot exists.
    EXPECT_FALSE(r.VerLoteBloqueado(wd::gConnEmpresa(), gs("P1"), gs("L1' or '1'='1"), true));
}

TEST_F(RavoServices, LotValidityAsksWithinTheControlMonths)
{
    struct Case {
        const char *lote;
        Variant meses;
        const char *actual, *validade;
        bool pergunta;
    };
    // Months are counted by the calendar, not by days: 31 January to 1 February is one month, to 1
    // March two. The question comes when that count is at least one and within the control months,
    // so January 2024 to January 2025 still falls within 12. A blank lot or date, or 0 control
    // months, asks nothing.
    const Case cases[] = {
        {"L1", Variant(1), "2024-01-31", "2024-02-01", true},   // one calendar month, one day left
        {"L1", Variant(1), "2024-01-31", "2024-03-01", false},  // two months
        {"L1", Variant(1), "2024-01-31", "2024-01-31", false},  // expires today
        {"L1", Variant(1), "2024-02-01", "2024-01-31", false},  // expired
        {"L1", Variant(0), "2024-01-31", "2024-02-01", false},
        {" ", Variant(3), "2024-01-31", "2024-02-01", false},
        {"L1", Variant(3), " ", "2024-02-01", false},
        {"L1", Variant(3), "2024-01-31", "", false},
        {"L1", Variant(12), "2024-01-31", "2025-01-01", true},
    };
    for (const Case &c : cases) {
        // The question is queued just for the cases that should ask; the others must return true
        // without a window.
        if (c.pergunta)
            prompts().expectWindowButton(gs("A data de validade do lote [L1] expira dentro de ") + c.meses.toString()
                                             + gs(" meses!"),
                                         gs("Continuar"));
        EXPECT_TRUE(wd::gRavo().Lote_AvisoValidade(Variant(gs(c.lote)), c.meses, gs(c.actual), gs(c.validade)))
            << c.actual << " " << c.validade;
    }
    // The text quotes the control months, here 2, although May to June is one calendar month.
    // Choosing to go back is what makes the result false.
    prompts().expectWindowButton(gs("A data de validade do lote [L9] expira dentro de 2 meses!"), gs("Voltar"));
    EXPECT_FALSE(wd::gRavo().Lote_AvisoValidade(Variant(gs("L9")), Variant(2), gs("2024-05-10"), gs("2024-06-01")));
}

TEST_F(RavoServices, ProductsRefusedToACustomerByProductOrClass)
{
    // The products share groups and families crosswise, so a rule that compared just one of the
    // two would refuse the wrong one.
    exec(gs("insert into Produtos (Codigo,Grupo,Familia,SubFamilia) values ('P1','G1','F1','S1'),('P2','G1','F2','S1'),"
            "('P3','G2','F1','S1')"));
    // A blank column in a rule matches anything. C1 refuses group G1 with family F1 together, C2
    // names one product, and the blank row of C3 covers every product on file.
    exec(gs("insert into ProdutosCliente (Cliente,Produto,Grupo,Familia,SubFamilia) values "
            "('C1','','G1','F1',''),('C2','P3','',''  ,''),('C2','','G9','',''),('C3','','','',''),"
            "('C4','','G9','','')"));
    struct Case {
        const char *cliente, *produto;
        bool movimenta;
    };
    // P2 shares the group and P3 the family with the C1 rule, but neither shares both, so they
    // pass. NAOHA has no product row and therefore no class to match.
    const Case cases[] = {
        {"C1", "P1", false}, {"C1", "P2", true},  {"C1", "P3", true}, // class G1/F1
        {"C2", "P3", false}, {"C2", "P1", true},                      // the product itself
        {"C3", "P1", false}, {"C3", "P2", false}, {"C3", "NAOHA", true}, // every product that exists
        {"C4", "P1", true},  {"C9", "P1", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(wd::gRavo().MovimentaProdutoCliente(wd::gConnEmpresa(), gs(c.cliente), gs(c.produto), false),
                  c.movimenta)
            << c.cliente << "/" << c.produto;
    prompts().expectMessage(gs("Não pode movimentar este produto para este cliente."), wd::forms::vbOK);
    EXPECT_FALSE(wd::gRavo().MovimentaProdutoCliente(wd::gConnEmpresa(), gs("C2"), gs("P3"), true));
    EXPECT_EQ(prompts().records().last().title, gs("Controlo de produtos por cliente"));
    // A failing read refuses.
    wd::ado::Connection fechada;
    // C9 has no rules and passed above, so this refusal comes from the closed connection alone.
    EXPECT_FALSE(wd::gRavo().MovimentaProdutoCliente(fechada, gs("C9"), gs("P1"), false));
}

TEST_F(RavoServices, StockControlErrorsReachTheCallerAndNoParametersRowGivesFalse)
{
    // P has stock control, S is both a service and carriage, and L is managed by lot without
    // having stock control itself.
    exec(gs("insert into Produtos (Codigo,Lote,ctrlexistencia,servico,portes) values ('P',0,'1','0','0'),"
            "('S',0,'0','1','1'),('L',1,'0','0','0')"));
    exec(gs("insert into Armazens (Codigo,IgnoraCtrlExistencia) values ('001',0),('002',1)"));
    exec(gs("delete from ParamGeral"));
    // P asks for control, but with no parameters row the answer is false.
    EXPECT_FALSE(wd::gRavo().CtrlExistenciaProduto(wd::gConnEmpresa(), gs("P"), gs("001")));
    // A product managed by lot is controlled even without parameters, and even in a warehouse that
    // ignores stock control.
    EXPECT_TRUE(wd::gRavo().CtrlExistenciaProduto(wd::gConnEmpresa(), gs("L"), gs("002")));
    exec(gs("insert into ParamGeral (ControlaQuant,controlaQuant_Servicos,controlaQuant_Portes) values ('1',0,1)"));
    // A service that is also carriage: its carriage switch controls it.
    EXPECT_TRUE(wd::gRavo().CtrlExistenciaProduto(wd::gConnEmpresa(), gs("S"), gs("001")));
    // Both switches are off now, so the same product is no longer controlled.
    exec(gs("update ParamGeral set controlaQuant_Portes=0"));
    EXPECT_FALSE(wd::gRavo().CtrlExistenciaProduto(wd::gConnEmpresa(), gs("S"), gs("001")));
    // No product has this code. A match on L would have given true, because L is managed by lot.
    EXPECT_FALSE(wd::gRavo().CtrlExistenciaProduto(wd::gConnEmpresa(), gs("L' or '1'='1"), gs("001")));
    exec(gs("drop table ParamGeral"));
    // A missing row is an answer, a missing table an error: the exception passes through to the
    // caller.
    EXPECT_THROW(wd::gRavo().CtrlExistenciaProduto(wd::gConnEmpresa(), gs("P"), gs("001")), std::exception);
}

TEST(RavoMaximum, AnIntegerBoxIsBroughtDownToItsMaximum)
{
    wd::ui::Inteiro box;
    box.setMaximo(10);
    // Covers a value above, at and below the maximum of 10: 15 comes down to 10, while 10 and 3
    // stay as they are.
    for (const auto &[valor, fica] : {std::pair{15, 10}, std::pair{10, 10}, std::pair{3, 3}}) {
        box.setValor(wd::Currency::fromInt(valor));
        wd::gRavo().ControlaMaximo(box);
        EXPECT_EQ(box.valor(), wd::Currency::fromInt(fica)) << valor;
    }
}

} // namespace
