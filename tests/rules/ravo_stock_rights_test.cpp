// The current user's warehouses and product rights, whole-quantity units and
// another user's open document.

#include "rules/ravo/ravo.h"

#include "core/parameters/parametros_gerais.h"
#include "platform/forms/constants.h"
#include "rules_fixture.h"

#include <gtest/gtest.h>

namespace {

// The fixture fixes the default warehouse at "01", and the tests file the current user's rows
// under Utilizador '01'. A row stored for '02' or '03' therefore stands for somebody else.
class StockRights : public wd::test::RulesTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first, so whatever it may have put into the global parameters is
        // replaced here and each test starts from defaults plus the one warehouse.
        RulesTest::SetUp();
        wd::parametrosGerais() = wd::ParametrosGerais();
        wd::parametrosGerais().gArmazem = QStringLiteral("01");
    }
    void TearDown() override
    {
        // The parameters are global, so warehouse "01" would otherwise carry over into other tests
        // in the same process.
        wd::parametrosGerais() = wd::ParametrosGerais();
        RulesTest::TearDown();
    }
};

// %1 takes the warehouse code exactly as it was asked for, so the refusal of " 02" keeps its
// leading space.
const QString recusa = QStringLiteral("Não pode utilizar o Armazém %1.");

// The cases show which rule decides. For a transfer with a filled ArmazensAcessosTRA that list
// alone answers, by plain text search: "1" passes against "01;02;10" because it occurs inside
// "01". Otherwise AltArmazem decides: 0 or no row allows only the default warehouse, 1 allows the
// codes in ArmazensAcessos or any code when that list is empty, and 2 allows any.
TEST_F(StockRights, WarehousesOfTheCurrentUser)
{
    struct Caso {
        const char *nome;
        const char *alt; // nullptr: no UtilConfGeral row
        const char *acessos;
        const char *acessosTRA;
        const char *armazem;
        bool transferencia;
        // Asks for the refusal to be shown. The destination list does not heed it: "03" is
        // announced although this is false.
        bool mensagens;
        bool pode;
        // Kept apart from pode because a refusal can be silent, either on request or, with a
        // general list, when the asked code is empty.
        bool recusaMostrada;
    };
    // The general list is split at the semicolons, its pieces are trimmed and each is compared
    // whole. So "01; 02" accepts "02" but not " 02", and "010;02" refuses "01", which a text
    // search would have found.
    const Caso casos[] = {
        {"destination list, plain search: 1", "1", "", "01;02;10", "1", true, false, true, false},
        {"destination list: 02", "1", "", "01;02;10", "02", true, false, true, false},
        {"destination list: 10", "1", "", "01;02;10", "10", true, false, true, false},
        {"destination list: empty code", "1", "", "01;02;10", "", true, false, true, false},
        {"destination list: 03 told even silent", "1", "", "01;02;10", "03", true, false, false, true},
        {"no destination list: the general rules", "1", "01", "", "03", true, true, false, true},
        {"default warehouse only: it", "0", "", "", "01", false, true, true, false},
        {"default warehouse only: another", "0", "", "", "02", false, true, false, true},
        {"default warehouse only: another, silent", "0", "", "", "02", false, false, false, false},
        {"no row: default warehouse only", nullptr, "", "", "02", false, true, false, true},
        {"no row: the default warehouse", nullptr, "", "", "01", false, true, true, false},
        {"may change, no list: any", "1", "", "", "07", false, true, true, false},
        {"list, pieces trimmed", "1", "01; 02", "", "02", false, true, true, false},
        {"list, asked code not trimmed", "1", "01; 02", "", " 02", false, true, false, true},
        {"list, empty code refused silently", "1", "01; 02", "", "", false, true, false, false},
        {"list, not a text search", "1", "010;02", "", "01", false, true, false, true},
        {"any change right", "2", "", "", "05", false, true, true, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case must see only its own row; one left from the case before would also spoil the
        // cases that need no row at all.
        exec(QStringLiteral("delete from UtilConfGeral"));
        if (c.alt)
            exec(QStringLiteral("insert into UtilConfGeral (Utilizador,AltArmazem,ArmazensAcessos,ArmazensAcessosTRA) "
                                "values ('01',%1,'%2','%3')")
                     .arg(QString::fromLatin1(c.alt), QString::fromLatin1(c.acessos),
                          QString::fromLatin1(c.acessosTRA)));
        prompts().clear();
        const QString armazem = QString::fromLatin1(c.armazem);
        // The expected answer is queued before the call, because the message comes up while the
        // call is running.
        if (c.recusaMostrada)
            prompts().expectMessage(recusa.arg(armazem), wd::forms::vbOK);
        EXPECT_EQ(wd::gRavo().UtilizadorControloArmazens(armazem, c.mensagens, c.transferencia), c.pode);
        // ASSERT rather than EXPECT, since front() below needs a record to exist; a wrong count
        // ends the whole test, not just this case.
        ASSERT_EQ(prompts().records().size(), c.recusaMostrada ? 1 : 0);
        if (c.recusaMostrada) {
            EXPECT_EQ(prompts().records().front().style, wd::forms::vbInformation);
        }
    }
}

// NULL is not the same as an empty list. With AltArmazem 1 an empty ArmazensAcessos allows any
// warehouse, while NULL ends in an error window and a refusal, even for the default warehouse
// "01".
TEST_F(StockRights, ANullWarehouseSettingIsReportedAndRefuses)
{
    exec(QStringLiteral("insert into UtilConfGeral (Utilizador,AltArmazem,ArmazensAcessos,ArmazensAcessosTRA) "
                        "values ('01',1,NULL,'')"));
    // The handler closes the window as soon as it appears; it has to be registered before the call
    // that opens it.
    prompts().expectWindow(QStringLiteral("frmMsgINFORMA"), [](QWidget &w) { w.close(); });
    EXPECT_FALSE(wd::gRavo().UtilizadorControloArmazens(QStringLiteral("01"), true));
    ASSERT_EQ(prompts().records().size(), 1);
    EXPECT_EQ(prompts().records().front().title, QString::fromUtf8("FUNC -> Utilizador Controlo Armazéns"));
}

// A right is a column of UtilizadorProduto, named by the caller. No row for this user and product
// means allowed; once a row exists, only the value 1 allows, so 0, 'S' and NULL all refuse.
TEST_F(StockRights, ProductRightsOfTheCurrentUser)
{
    // The two rights have different column types, to show that the number 1 and the text '1' count
    // alike.
    exec(QStringLiteral("alter table UtilizadorProduto add PodeVender smallint NULL"));
    exec(QStringLiteral("alter table UtilizadorProduto add PodeComprar varchar(5) NULL"));
    // P4 belongs to user 02 with both rights at 0, so the current user still has no row for it and
    // is allowed. O'B checks that a quote in the product code does not break the query.
    exec(QStringLiteral("insert into UtilizadorProduto (Utilizador,Produto,PodeVender,PodeComprar) values "
                        "('01','P1',1,'1'),('01','P2',0,'S'),('01','P3',NULL,NULL),('02','P4',0,'0'),"
                        "('01','O''B',1,'1')"));
    struct Caso {
        const char *produto;
        const char *campo;
        bool pode;
    };
    // P9 has no row for anybody. The last right carries a piece of SQL after a real column name
    // and must be refused as a whole, not run.
    const Caso casos[] = {
        {"P1", "PodeVender", true},   {"P1", "PodeComprar", true}, {"P2", "PodeVender", false},
        {"P2", "PodeComprar", false}, {"P3", "PodeVender", false}, {"P4", "PodeVender", true}, // another user's row
        {"P9", "PodeVender", true},   {"O'B", "podevender", true},
        // A right the table lacks, or a name that is not a column, is refused.
        {"P1", "NaoExiste", false},   {"P1", "PodeVender from Produtos --", false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.produto) + "/" + c.campo);
        EXPECT_EQ(wd::gRavo().Acesso_Utilizador_Produto(QString::fromLatin1(c.produto), QString::fromLatin1(c.campo)),
                  c.pode);
    }
    // The records are not cleared between cases, so this one check covers every call above:
    // refusals here show no message.
    EXPECT_TRUE(prompts().records().isEmpty());
}

// ControlaUnidades settles on a unit, then refuses only if that unit is marked ApenasUnidade 1 and
// the quantity has a fraction. A unit passed in is used as it is; without one, the product's
// purchase unit (side C) or sale unit (side V) is taken. A NULL mark or an unknown unit allows
// fractions.
TEST_F(StockRights, WholeQuantityUnits)
{
    exec(QStringLiteral("insert into TabUnidades (Codigo,Descricao,ApenasUnidade) values ('UN','Unidade',1),"
                        "('KG','Quilo',0),('CX','Caixa',NULL)"));
    // The two products have their units swapped, so the answer tells which side was read: 2.5 is
    // refused on UN and allowed on KG. P1 with "E+" reads the purchase unit UN and is refused,
    // while "S-" reads KG and passes.
    exec(QStringLiteral("insert into Produtos (Codigo,Descricao,UnidadeCompra,UnidadeVenda) values "
                        "('P1','Produto','UN','KG'),('P2','Produto','KG','UN')"));
    struct Caso {
        const char *nome;
        const char *unidade;
        // Must be text that Currency::parse accepts, because the parsed result is dereferenced
        // directly.
        const char *quantidade;
        const char *produto;
        const char *lado;
        const char *efeito;
        bool pode;
        // The side is handed back through the argument. An empty side becomes C for "E+" and V for
        // "S-" or no effect, and "v" becomes "V". It stays untouched when a unit was given, and so
        // does an unknown side such as X.
        const char *ladoDepois;
    };
    const Caso casos[] = {
        {"whole only refuses 2.5", "UN", "2.5", "", "", "", false, ""},
        {"whole only refuses -0.5", "UN", "-0.5", "", "", "", false, ""},
        {"whole only allows 3", "UN", "3", "", "", "", true, ""},
        {"whole only allows -2", "UN", "-2", "", "", "", true, ""},
        {"fractions allowed", "KG", "2.5", "", "", "", true, ""},
        {"flag empty", "CX", "2.5", "", "", "", true, ""},
        {"unit not in the table", "ZZ", "2.5", "", "", "", true, ""},
        {"entry effect: the purchase unit", "", "2.5", "P1", "", "E+", false, "C"},
        {"exit effect: the sale unit", "", "2.5", "P1", "", "S-", true, "V"},
        {"side v: the sale unit", "", "2.5", "P2", "v", "E+", false, "V"},
        {"no side, no effect: a sale", "", "2.5", "P2", "", "", false, "V"},
        {"side X: no unit", "", "2.5", "P1", "X", "", true, "X"},
        {"a unit given wins over the product", "KG", "2.5", "P1", "", "E+", true, ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        prompts().clear();
        // fromUtf8 is needed for the accented letters, which fromLatin1 would split into two
        // characters each.
        if (!c.pode)
            prompts().expectMessage(QString::fromUtf8("A T E N Ç Ã O !\rEsta Unidade apenas permite a movimentação de "
                                                      "quantidades unitárias."),
                                    wd::forms::vbOK);
        QString lado = QString::fromLatin1(c.lado);
        wd::ado::Connection conn = wd::gConnEmpresa();
        EXPECT_EQ(wd::gRavo().ControlaUnidades(conn, QString::fromLatin1(c.unidade),
                                               *wd::Currency::parse(QString::fromLatin1(c.quantidade)),
                                               QString::fromLatin1(c.produto), lado, QString::fromLatin1(c.efeito)),
                  c.pode);
        EXPECT_EQ(lado, QString::fromLatin1(c.ladoDepois));
        ASSERT_EQ(prompts().records().size(), c.pode ? 0 : 1);
        if (!c.pode) {
            EXPECT_EQ(prompts().records().front().style, wd::forms::vbCritical);
        }
        // Silent, the same answer.
        prompts().clear();
        // The first call may have filled in the side; without this reset the second call would
        // start from "C" or "V" and no longer work it out from the effect.
        lado = QString::fromLatin1(c.lado);
        // The extra false turns the message off. The answer must not depend on it, and no prompt
        // is expected even for a refusal.
        EXPECT_EQ(wd::gRavo().ControlaUnidades(conn, QString::fromLatin1(c.unidade),
                                               *wd::Currency::parse(QString::fromLatin1(c.quantidade)),
                                               QString::fromLatin1(c.produto), lado, QString::fromLatin1(c.efeito),
                                               false),
                  c.pode);
        EXPECT_TRUE(prompts().records().isEmpty());
    }
}

// A message appears only for a document of the same type and the same third party that is still
// open (Fechado 'N') and belongs to a user other than the one passed in, here "01".
TEST_F(StockRights, AnotherUsersOpenDocumentIsAnnounced)
{
    // The logins are stored in lower case while the messages show ANA and RUI, so the name is put
    // in capitals for display.
    exec(QStringLiteral("insert into Utilizador (Codigo,Login) values ('02','ana'),('03','rui')"));
    // C2 and C3 each miss one condition: the first is closed, the second is the asking user's own.
    // F1 is a supplier, which changes the last word of the message to Fornecedor.
    exec(QStringLiteral("insert into MovProduto (Tipo,CliFor,Terceiro,Utilizador,Fechado) values "
                        "('FAC','C','C1','02','N'),('FAC','C','C2','03','S'),('FAC','C','C3','01','N'),"
                        "('VFO','F','F1','03','N'),('FAC','C','O''B','02','N')"));
    struct Caso {
        const char *cliFor;
        const char *terceiro;
        const char *tipo;
        const char *mensagem; // nullptr: nothing shown
    };
    const Caso casos[] = {
        {"C", "C1", "FAC", "O Utilizador ANA tem um documento em aberto para este Cliente"},
        {"C", "C2", "FAC", nullptr}, // closed
        {"C", "C3", "FAC", nullptr}, // the asking user's own
        {"C", "C1", "VFO", nullptr}, // another type
        {"F", "F1", "VFO", "O Utilizador RUI tem um documento em aberto para este Fornecedor"},
        {"C", "O'B", "FAC", "O Utilizador ANA tem um documento em aberto para este Cliente"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.terceiro);
        prompts().clear();
        if (c.mensagem)
            prompts().expectMessage(QString::fromLatin1(c.mensagem), wd::forms::vbOK);
        // The returned text is empty even when a message was shown, so a caller cannot learn from
        // it that somebody else has the document open.
        EXPECT_TRUE(wd::gRavo()
                        .VerDocFacAbertos(QString::fromLatin1(c.cliFor), QString::fromLatin1(c.terceiro),
                                          QString::fromLatin1(c.tipo), QStringLiteral("01"))
                        .isEmpty());
        ASSERT_EQ(prompts().records().size(), c.mensagem ? 1 : 0);
        if (c.mensagem) {
            EXPECT_EQ(prompts().records().front().style, wd::forms::vbInformation);
        }
    }
    // A failure is passed over without a word.
    exec(QStringLiteral("drop table MovProduto"));
    prompts().clear();
    // With the table gone the query cannot work, yet the outcome is the same as when no document
    // is open: empty text and no prompt.
    EXPECT_TRUE(wd::gRavo().VerDocFacAbertos(QStringLiteral("C"), QStringLiteral("C1"), QStringLiteral("FAC"),
                                             QStringLiteral("01"))
                    .isEmpty());
    EXPECT_TRUE(prompts().records().isEmpty());
}

} // namespace
