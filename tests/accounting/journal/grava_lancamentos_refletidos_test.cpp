// The writer of the reflected entries: where the ticked rows go, Refletiu,
// the journal procedure's parameters by the database's version, the rounding
// of its amounts, and the failures that write nothing.

#include "accounting/reflexao_empresa_fixture.h"

#include "platform/db/embedded/embedded_engine.h"
#include "platform/forms/constants.h"
#include "platform/forms/list_view.h"

#include <QCheckBox>

namespace wd::test {
namespace grava_lancamentos_refletidos_test {

using accounting::frmTabTemplateReflexaoProcessa;

// Checks the write apart from the window. A test sets the template's branches with novoModelo,
// gets a form reflected in quiet mode from refletido, calls GravaLancamentosRefletidos, and then
// counts the rows in MovDiario and IntegraDiario or examines the parameters kept in chamadas. The
// template has to be in place before refletido, because the list is built from it there. One test
// leaves the form out and calls the journal procedure's wrapper directly, to check rounding and
// signs.
class GravaReflexao : public ReflexaoEmpresaTest {
protected:
    // A fresh form, its entry of 62.1.1 reflected unseen.
    frmTabTemplateReflexaoProcessa &refletido(const char *valor = "100", const QString &descricao = kDescricao)
    {
        // Earlier forms are dropped first, so each case starts with its own ticks, check box and
        // Refletiu. A reference from an earlier call must not be used after this.
        forms::FormRegistry::instance().clear();
        auto &f = formulario();
        mostra(f, true, valor, QStringLiteral("62.1.1"), descricao);
        return f;
    }
    void novoModelo(const QList<RamoTemplate> &ramos) const
    {
        // The old branches go before the new ones are added. An empty list therefore leaves a
        // template without branches, which the empty-list case relies on.
        contab.exec(QStringLiteral("delete from templatesreflexaoramos"));
        for (const RamoTemplate &r : ramos)
            contab.ramo(r);
    }
    static void limpaEscritas()
    {
        // Both tables are emptied, so that a count taken afterwards belongs to one case.
        exec(QStringLiteral("delete from MovDiario"));
        exec(QStringLiteral("delete from IntegraDiario"));
    }
    static void listagem(frmTabTemplateReflexaoProcessa &f, bool marcada)
    {
        // The state is set directly because the form is not on the screen to be clicked.
        f.findChild<QCheckBox *>(QStringLiteral("chkListagem"))->setChecked(marcada);
    }
    // Records each call of the journal procedure, and may fail one.
    void gravaChamadas(int falhaNa = 0)
    {
        engine().registerProcedure(QStringLiteral("InsertMovDiario"), [this, falhaNa](db::ProcedureCall &call) {
            // Recorded before the failure is raised, so the failing call is counted too.
            chamadas.push_back(call.parameters);
            // falhaNa counts calls from 1. The size is at least 1 here, so the default 0 matches
            // no call, even when chamadas still holds the calls of an earlier registration.
            if (int(chamadas.size()) == falhaNa)
                throw db::DbError(db::NativeError{50000, QStringLiteral("42000"), QStringLiteral("Diário fechado"),
                                                  -2147217900});
            // Hands the call on to the real procedure, so the rows are written as well as
            // recorded.
            return accounting::procedimentoInsertMovDiario(call);
        });
    }
    // A debit and a credit of the general level.
    static QList<RamoTemplate> geralEquilibrado()
    {
        // 100 % on each side, on accounts that start with neither 9 nor 0, so writing these lines
        // leaves Refletiu at 0.
        return {ramo("\\6211\\1", "62.1.1.1", "100", "O"), ramo("\\6211\\2", "21.1", "100", "I")};
    }
    // One entry for each call, in the order of the calls: with geralEquilibrado, [0] is the debit
    // line and [1] the credit line.
    std::vector<std::vector<db::BoundParameter>> chamadas;
};

TEST_F(GravaReflexao, TheDestinationByTheCallerAndTheCheckBox)
{
    novoModelo(geralEquilibrado());
    struct Caso {
        bool interactividade, caixa;
        int diario, listagem;
    };
    // Either the argument or the ticked box is enough to send both rows to IntegraDiario; the
    // journal gets them when both are false.
    const Caso casos[] = {{true, false, 0, 2}, {true, true, 0, 2}, {false, true, 0, 2}, {false, false, 2, 0}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::to_string(c.interactividade) + " / " + std::to_string(c.caixa));
        limpaEscritas();
        auto &f = refletido();
        listagem(f, c.caixa);
        EXPECT_TRUE(f.GravaLancamentosRefletidos(c.interactividade));
        EXPECT_EQ(contagem("MovDiario"), c.diario);
        EXPECT_EQ(contagem("IntegraDiario"), c.listagem);
        // Neither the connection nor the global flag may be left in a transaction after a write
        // that opened its own.
        EXPECT_FALSE(gConnEmpresa().inTransaction());
        EXPECT_FALSE(gEmTransaccao());
    }
}

TEST_F(GravaReflexao, ANewFormsCheckBoxIsUntickedAfterAFormThatTickedIt)
{
    novoModelo(geralEquilibrado());
    limpaEscritas();
    auto &primeiro = refletido();
    listagem(primeiro, true);
    primeiro.unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The next document's form, quiet: its rows go to the journal.
    auto &f = refletido();
    // The box decides the destination even when nobody sees the form, so a tick left over from the
    // document before would send these rows to the wrong table.
    const auto *caixa = f.findChild<QCheckBox *>(QStringLiteral("chkListagem"));
    ASSERT_NE(caixa, nullptr);
    EXPECT_FALSE(caixa->isChecked());
    EXPECT_EQ(caixa->text(), QStringLiteral("Gravar para listagem"));
    EXPECT_EQ(caixa->parentWidget(), &f);
    EXPECT_TRUE(f.GravaLancamentosRefletidos(false));
    EXPECT_EQ(contagem("MovDiario"), 2);
    EXPECT_EQ(contagem("IntegraDiario"), 0);
}

TEST_F(GravaReflexao, RefletiuByTheLevelsOfTheTickedAccounts)
{
    struct Caso {
        const char *nome;
        QStringList contas;
        qint16 refletiu;
    };
    // The first digit of the account decides: 9 adds 1 and 0 adds 2, so "9.1" with "01.1" gives 3,
    // while 62.1 and 21.1 add nothing. A dot before the digit is passed over. In the pair "9.1"
    // and "21.1" the debit and the credit are on different levels, yet the write succeeds: the
    // balance is not checked in this method.
    const Caso casos[] = {
        {"analítica", {"9.1", "21.1"}, 1},
        {"orçamental", {"01.1", "21.1"}, 2},
        {"ambas", {"9.1", "01.1"}, 3},
        {"um ponto antes do primeiro dígito", {".9.1", "21.1"}, 1},
        {"nenhuma", {"62.1", "21.1"}, 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        novoModelo({ramo("\\6211\\1", qPrintable(c.contas[0]), "100", "O"),
                    ramo("\\6211\\2", qPrintable(c.contas[1]), "100", "I")});
        auto &f = refletido();
        EXPECT_TRUE(f.GravaLancamentosRefletidos(true));
        EXPECT_EQ(f.Refletiu(), c.refletiu);
    }
    // A write that meets neither leaves what an earlier one set.
    novoModelo({ramo("\\6211\\1", "9.1", "100", "O"), ramo("\\6211\\2", "21.1", "100", "I")});
    auto &f = refletido();
    ASSERT_TRUE(f.GravaLancamentosRefletidos(true));
    ASSERT_EQ(f.Refletiu(), 1);
    // Row 1 is the 9.1 line; without it 21.1 alone is written, which has no say in the result.
    f.lancamentos()->lvwLancamentos().setChecked(1, false);
    EXPECT_TRUE(f.GravaLancamentosRefletidos(true));
    EXPECT_EQ(f.Refletiu(), 1);
    // Nor does an empty list, which writes nothing.
    novoModelo({});
    auto &vazio = refletido();
    limpaEscritas();
    EXPECT_TRUE(vazio.GravaLancamentosRefletidos(false));
    EXPECT_EQ(vazio.Refletiu(), 0);
    EXPECT_EQ(contagem("MovDiario"), 0);
}

TEST_F(GravaReflexao, TheProcedureParametersByTheDatabasesVersion)
{
    novoModelo(geralEquilibrado());
    gravaChamadas();
    struct Caso {
        const char *versao; // nullptr: no Actualiza row
        bool saft;
    };
    // The two extra parameters begin with version 000400000249; the version just below it, an
    // empty one and a missing row all get the 31. The last case has to be one with 33, because the
    // detailed comparison further down uses the calls it leaves in chamadas.
    const Caso casos[] = {{"000400000248", false}, {nullptr, false}, {"", false}, {"000400000249", true},
                          {"000500000000", true}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.versao ? c.versao : "(sem linha)");
        exec(QStringLiteral("delete from Actualiza"));
        if (c.versao)
            exec(QStringLiteral("insert into Actualiza (Versao) values ('%1')").arg(QString::fromLatin1(c.versao)));
        // Emptied for each version, so that [0] and [1] are the calls of this case.
        chamadas.clear();
        limpaEscritas();
        auto &f = refletido();
        ASSERT_TRUE(f.GravaLancamentosRefletidos(false));
        ASSERT_EQ(chamadas.size(), 2u);
        EXPECT_EQ(chamadas[0].size(), c.saft ? 33u : 31u);
        // Read back from the table: when the two parameters are not passed, the columns stay null,
        // and the queries turn that into the text 'NULL'.
        const QList<QStringList> saft = diario(QStringLiteral("isnull(SAFT_TransactionDate, 'NULL'), "
                                                              "coalesce(TipoMovSaft, 'NULL')"));
        ASSERT_EQ(saft.size(), 2);
        EXPECT_EQ(saft[0], c.saft ? (QStringList{"2024-03-04", "N"}) : (QStringList{"NULL", "NULL"}));
    }

    // The 33 parameters of the last call: names, types, directions, sizes and
    // the values of the credit line.
    using T = db::AdoType;
    using D = db::ParameterDirection;
    struct Parametro {
        const char *nome;
        T tipo;
        D direccao;
        int tamanho;
        QString valor; // as text; "(null)" for none
    };
    // Compared by position, so the order counts as much as the names. The dates differ on purpose
    // of meaning: 2024-03-05 in @data, 2024-03-06 in @dataintegracao and 2024-03-04 in
    // @SAFT_TransactionDate, so one passed in place of another shows up.
    const Parametro esperados[] = {
        {"RETURN_VALUE", T::Integer, D::ReturnValue, 0, "0"},
        {"@TipoTabela", T::SmallInt, D::Input, 0, "0"},
        {"@Contacp", T::VarWChar, D::Input, 20, "21.1"},
        {"@Contasp", T::VarWChar, D::Input, 20, "211"},
        {"@numero", T::VarWChar, D::Input, 12, "FT 2024/7"},
        {"@descricao", T::VarWChar, D::Input, 40, kDescricao.left(40)},
        {"@valor", T::Currency, D::Input, 0, "100"},
        {"@afecta", T::VarWChar, D::Input, 1, "C"},
        {"@data", T::VarWChar, D::Input, 10, "2024-03-05"},
        {"@diario", T::VarWChar, D::Input, 5, "00001"},
        {"@ccusto", T::VarWChar, D::Input, 3, ""},
        {"@codiva", T::VarWChar, D::Input, 4, ""},
        {"@valiva", T::Currency, D::Input, 0, "0"},
        {"@taxaiva", T::Currency, D::Input, 0, "0"},
        {"@valrecap", T::Currency, D::Input, 0, "0"},
        {"@sinalrecap", T::SmallInt, D::Input, 0, "0"},
        {"@sinal", T::SmallInt, D::Input, 0, "-1"},
        {"@integracao", T::SmallInt, D::Input, 0, "1"},
        {"@dataintegracao", T::VarWChar, D::Input, 10, "2024-03-06"},
        {"@reflete", T::SmallInt, D::Input, 0, "0"},
        {"@ligacao", T::VarWChar, D::Input, 25, ""},
        {"@utilizador", T::VarWChar, D::Input, 128, "SA"},
        {"@datasys", T::DBTimeStamp, D::Input, 0, "2024-03-06T10:20:30"},
        {"@NumRegisto", T::Numeric, D::Output, 0, "(out)"},
        {"@ObservacaoGeral", T::VarChar, D::Input, 2147483647, "Observação do documento"},
        {"@Contribuinte", T::VarWChar, D::Input, 15, ""},
        {"@ContaQueGerouIva", T::VarWChar, D::Input, 20, ""},
        {"@ChaveIntegracaoMovReq", T::VarWChar, D::Input, 80, "0"},
        {"@NumeroMovPOCPMovOrc", T::Numeric, D::Input, 0, "0"},
        {"@FechoAnoAutomatico", T::SmallInt, D::Input, 0, "0"},
        {"@PrefixoNif", T::VarChar, D::Input, 10, ""},
        {"@SAFT_TransactionDate", T::VarChar, D::Input, 10, "2024-03-04"},
        {"@TipoMovSaft", T::VarChar, D::Input, 1, "N"},
    };
    // The second call of the last case, the credit on 21.1.
    const std::vector<db::BoundParameter> &credito = chamadas[1];
    ASSERT_EQ(credito.size(), std::size(esperados));
    for (size_t i = 0; i < credito.size(); ++i) {
        const db::BoundParameter &p = credito[i];
        const Parametro &e = esperados[i];
        SCOPED_TRACE(e.nome);
        EXPECT_EQ(p.name, QString::fromLatin1(e.nome));
        EXPECT_EQ(p.type, e.tipo);
        EXPECT_EQ(p.direction, e.direccao);
        EXPECT_EQ(p.size, e.tamanho);
        if (p.type == T::Numeric) {
            EXPECT_EQ(p.precision, 18);
        }
        // Values are compared for input parameters alone; the texts given above for RETURN_VALUE
        // and @NumRegisto are not looked at.
        if (e.direccao == D::Input) {
            const QString valor = p.value.type() == Variant::Type::Date ? p.value.toDate().toIso() : p.value.toStringOrEmpty();
            EXPECT_EQ(valor, e.valor);
        }
    }
    // The text "100" would look the same for another numeric type, so the type of @valor is
    // checked separately.
    EXPECT_EQ(chamadas[1][6].value.type(), Variant::Type::Currency);
    EXPECT_EQ(diario(QStringLiteral("ChaveIntegracaoMovReq")).front().front(), QStringLiteral("0"));
}

TEST_F(GravaReflexao, TheJournalLinesAmountsAreRoundedAndItsSignComesFromExactlyC)
{
    struct Caso {
        const char *valor, *gravado;
    };
    // Amounts are rounded to two decimals with halves going away from zero: 10.005 becomes 10.01
    // and -10.005 becomes -10.01, where rounding halves to even would give 10.00. Anything below
    // half a cent, such as 0.0049, becomes 0.
    const Caso casos[] = {{"10.005", "10.01"}, {"-10.005", "-10.01"}, {"10.25", "10.25"}, {"0.0049", "0"}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.valor);
        accounting::LinhaDiario l;
        l.Conta = QStringLiteral("21.1");
        l.Valor = dinheiro(c.valor);
        l.ValIva = dinheiro(c.valor);
        l.ValRecap = dinheiro(c.valor);
        l.TaxaIva = dinheiro("12.345");
        l.RefIntData = QStringLiteral("R1");
        // The number returned is the new row's NumRegisto, which is how the row is found again
        // below.
        const qint32 n = accounting::ExecutaInsertMovDiario(gConnEmpresa(), l);
        const QStringList r = rows(QStringLiteral("select valor, valiva, valrecap, taxaiva, RefIntData from MovDiario "
                                                  "where NumRegisto=%1")
                                       .arg(n))
                                  .front();
        EXPECT_EQ(Currency::parse(r[0]), dinheiro(c.gravado));
        EXPECT_EQ(Currency::parse(r[1]), dinheiro(c.gravado));
        EXPECT_EQ(Currency::parse(r[2]), dinheiro(c.gravado));
        EXPECT_EQ(Currency::parse(r[3]), dinheiro("12.345")) << "the rate as read";
        EXPECT_EQ(r[4], QStringLiteral("R1"));
    }
    // The comparison is exact: a small "c", a leading space or an empty text counts as a debit and
    // gives 1.
    for (const auto &[afecta, sinal] : {std::pair{"C", -1}, {"D", 1}, {"c", 1}, {"", 1}, {" C", 1}})
        EXPECT_EQ(accounting::sinalReflexao(QString::fromLatin1(afecta)), sinal) << afecta;
}

TEST_F(GravaReflexao, AFailedJournalLineRollsTheWholeWriteBackAndIsToldOnce)
{
    // Analytic lines: a write that went through would leave Refletiu 1.
    novoModelo({ramo("\\6211\\1", "9.1.1", "100", "O"), ramo("\\6211\\2", "9.2", "50", "I"),
                ramo("\\6211\\3", "9.3", "50", "I")});
    gravaChamadas(2);
    auto &f = refletido();
    prompts().expectMessage(QStringLiteral("Diário fechado"), forms::vbOK);
    EXPECT_FALSE(f.GravaLancamentosRefletidos(false));
    EXPECT_EQ(chamadas.size(), 2u) << "nothing after the failing line";
    EXPECT_EQ(contagem("MovDiario"), 0);
    // The result is set by a write that succeeds; a failed one leaves the 0 the form began with,
    // although 9.1.1 had already been sent.
    EXPECT_EQ(f.Refletiu(), 0) << "unchanged";
    EXPECT_FALSE(gConnEmpresa().inTransaction());
    EXPECT_FALSE(gEmTransaccao());
    ASSERT_EQ(prompts().records().size(), 1);
    const auto &caixa = prompts().records().front();
    EXPECT_EQ(caixa.title, QStringLiteral("WDomvar"));
    // The mask keeps the icon bits of the style and drops those for the buttons.
    EXPECT_EQ(caixa.style & 0xF0, forms::vbCritical);
    EXPECT_TRUE(caixa.text.contains(u'\r'));
    // The number thrown by the registered procedure comes first, then a carriage return before the
    // rest.
    EXPECT_TRUE(caixa.text.startsWith(QStringLiteral("-2147217900\r"))) << caixa.text.toStdString();

    // The journal open again: the same rows go through whole.
    gravaChamadas();
    EXPECT_TRUE(f.GravaLancamentosRefletidos(false));
    EXPECT_EQ(contagem("MovDiario"), 3);
    EXPECT_EQ(f.Refletiu(), 1);
}

TEST_F(GravaReflexao, AFailedListingInsertKeepsNoneAndGoesToTheCaller)
{
    RamoTemplate proprio = ramo("\\6211\\1", "62.1.1.1", "100", "O");
    proprio.descritivoPrincipal = 0;
    novoModelo({proprio, ramo("\\6211\\2", "21.1", "100", "I")});
    // The entry's description fits the list but not IntegraDiario's column.
    auto &f = refletido("100", QString(300, u'x'));
    QString erro;
    try {
        // With true the rows go to IntegraDiario. A failure there reaches the caller as an
        // exception, unlike a journal failure outside a transaction, which shows a box and returns
        // false. If nothing were thrown, erro would stay empty and the check on its text would
        // fail.
        f.GravaLancamentosRefletidos(true);
    } catch (const std::exception &e) {
        erro = QString::fromUtf8(e.what());
    }
    EXPECT_TRUE(erro.contains(QStringLiteral("truncated"))) << erro.toStdString();
    EXPECT_EQ(contagem("IntegraDiario"), 0);
    EXPECT_FALSE(gConnEmpresa().inTransaction());
    EXPECT_FALSE(gEmTransaccao());
}

TEST_F(GravaReflexao, InsideTheCallersTransactionNothingIsCommittedOrToldHere)
{
    novoModelo(geralEquilibrado());
    auto &f = refletido();
    // With a transaction already open, the write joins it and leaves the commit to the caller, so
    // the rollback below takes both lines away.
    gConnEmpresa().BeginTrans();
    EXPECT_TRUE(f.GravaLancamentosRefletidos(false));
    EXPECT_TRUE(gConnEmpresa().inTransaction());
    EXPECT_EQ(contagem("MovDiario"), 2) << "seen inside the transaction";
    gConnEmpresa().RollbackTrans();
    EXPECT_EQ(contagem("MovDiario"), 0);

    // Recording starts here, after the first write, so the very next call is number 1 and fails.
    gravaChamadas(1);
    gConnEmpresa().BeginTrans();
    // Inside the caller's transaction the error is thrown on instead of being shown, and the
    // transaction stays open for the caller to end.
    EXPECT_THROW(f.GravaLancamentosRefletidos(false), std::exception) << "no box: the caller rolls back";
    EXPECT_TRUE(gConnEmpresa().inTransaction());
    gConnEmpresa().RollbackTrans();
    EXPECT_EQ(contagem("MovDiario"), 0);
}

TEST_F(GravaReflexao, AClosedJournalConnectionBecomesTheCompanyConnection)
{
    novoModelo(geralEquilibrado());
    auto &f = refletido();
    // The two connections must differ at the start, or their being equal after the write would
    // prove nothing.
    ASSERT_NE(gConnEmpresa3(), gConnEmpresa());
    EXPECT_TRUE(f.GravaLancamentosRefletidos(false));
    EXPECT_EQ(gConnEmpresa3(), gConnEmpresa());
    EXPECT_EQ(contagem("MovDiario"), 2);
}

} // namespace grava_lancamentos_refletidos_test
} // namespace wd::test
