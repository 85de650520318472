// "&Gravar" of the entry form refused by each of its checks in their order,
// each tripped by the least entry that passes the checks before it; and a
// movement that cannot be written, which leaves nothing and keeps the form.

#include "ocorrencia_fixture.h"

#include "core/logs/log_geral.h"
#include "platform/app_info.h"
#include "service/rental/movimentos.h"

#include <QPlainTextEdit>
#include <QScopeGuard>

#include <functional>
#include <stdexcept>

namespace ocorrencia_test {
namespace {

using namespace wd::test;
namespace Aluguer = wd::service::Aluguer;

// Adds to the entry form's fixture a customer, C3, whose chain from contract to technician is
// incomplete, so that the cases can supply one link at a time and meet the next check.
class OcorrenciaVerificacoes : public OcorrenciaForm {
protected:
    void SetUp() override
    {
        OcorrenciaForm::SetUp();
        wd::registerMeteNoLogGeral(engine());
        // C3 has a customer pole and, until the cases give it one, no contract.
        exec(QString::fromUtf8("insert into Clientes (Codigo,Descricao,Situacao) values ('C3','Carla Lda','A')"));
        // Pole 00006 belongs to C3 and names 00007 as its supporting pole, the one whose
        // technicians count for the checks. The cases below tie a contract to the first and a
        // technician to the second.
        exec(QString::fromUtf8("insert into TabPolos (Codigo,Descricao,Tipo,Cliente,PoloApoio) values "
                               "('00006','Loja Carla','Cliente','C3','00007'),('00007','Pólo Sul','Pólo','','')"));
    }
    // The table name goes into the SQL as it stands, so callers pass a fixed name. A count query
    // returns one row even for an empty table.
    static qint64 contagem(const char *tabela)
    {
        return rows(QStringLiteral("select count(*) from %1").arg(QString::fromLatin1(tabela))).at(0).at(0).toLongLong();
    }
};

// The cases share one database that is not reset between rounds, so their data builds up: the
// contract 0000000003 added for the missing pole is the one that the next case gives pole 00006,
// and the case after that adds a technician to 00007. Moving or removing a case can make a later
// one stop at an earlier check.
TEST_F(OcorrenciaVerificacoes, EachCheckRefusesTheSaveInItsOrderWithItsTextAndWritesNothing)
{
    struct Caso {
        const char *mensagem;
        std::function<void()> dados;                          // added before the form opens
        std::function<void(FrmMovOcorrenciasINS &)> entradas; // typed in the new form
        const char *foco;                                     // where the refusal puts the focus, if anywhere
    };
    auto cliente = [](const char *codigo) {
        return [codigo](FrmMovOcorrenciasINS &f) { escreve(c(f, "txtCliente"), QString::fromLatin1(codigo)); };
    };
    // Fills what the first six checks want, C1 having contract, pole and technician already. With
    // hora false the date stands without an hour, which trips the hour check; with true only the
    // intervention is left to ask for.
    auto visita = [](FrmMovOcorrenciasINS &f, bool hora) {
        escreve(c(f, "txtCliente"), QStringLiteral("C1"));
        escreve(c(f, "txtOcorrencia"), QStringLiteral("1"));
        escreveData(f, "edatDataConclusao", QStringLiteral("05-03-2024"));
        if (hora)
            escreve(c(f, "txtHoraConclusao"), QStringLiteral("11:00"));
    };
    const Caso casos[] = {
        {"Não definiu o Cliente!", [] {}, [](FrmMovOcorrenciasINS &) {}, "txtCliente"},
        // No contract valid on the day.
        {"Não definiu o Contrato!", [] {}, cliente("C3"), nullptr},
        // A contract without poles.
        {"Não definiu o Pólo do cliente!",
         [] { contrato(QStringLiteral("0000000003"), QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31"), {},
                       QStringLiteral("C3")); },
         cliente("C3"), nullptr},
        // Its pole's supporting pole has no technician.
        {"Não definiu o Técnico(pólo)!",
         [] { exec(QStringLiteral("insert into TabContratosPolos (NumContrato,Polo) values ('0000000003','00006')")); },
         cliente("C3"), nullptr},
        // A technician of that pole without a code.
        {"Não definiu o Técnico!",
         [] { exec(QString::fromUtf8("insert into TabTecnicos (Codigo,Descricao,PoloDefault) values "
                                     "('','Sem código','00007')")); },
         cliente("C3"), nullptr},
        {"Não definiu a Ocorrência!", [] {}, cliente("C1"), "txtOcorrencia"},
        {"Não definiu a hora de conclusão!", [] {}, [&](FrmMovOcorrenciasINS &f) { visita(f, false); },
         "txtHoraConclusao"},
        {"Não definiu a Intervenção!", [] {}, [&](FrmMovOcorrenciasINS &f) { visita(f, true); }, "txtIntervencao"},
    };
    for (const Caso &k : casos) {
        const QString mensagem = QString::fromUtf8(k.mensagem);
        SCOPED_TRACE(mensagem.toStdString());
        // The rows must exist before the form opens and the customer is typed, since the form
        // fills its lists from them.
        k.dados();
        FrmMovOcorrenciasINS &f = abre(0, QStringLiteral("N"));
        k.entradas(f);
        // Drops whatever opening and typing recorded, so the single record counted below is the
        // save's own and shows that it stopped at the first failed check.
        prompts().clear();
        prompts().expectMessage(mensagem, wd::forms::vbOK);
        clica(c(f, "cmdGravar"));
        EXPECT_TRUE(prompts().unanswered().isEmpty());
        ASSERT_EQ(prompts().records().size(), 1);
        EXPECT_EQ(prompts().records().front().text, mensagem);
        EXPECT_EQ(prompts().records().front().title, wd::appName());
        EXPECT_EQ(prompts().records().front().style, wd::forms::vbOKOnly | wd::forms::vbExclamation);
        EXPECT_EQ(aberto(), &f);
        if (k.foco) {
            EXPECT_EQ(f.focusWidget(), c(f, k.foco));
        }
        EXPECT_EQ(contagem("MovOcorrencias"), 0);
        EXPECT_FALSE(wd::gEmTransaccao());
    }

    // The intervention named, the save goes through.
    FrmMovOcorrenciasINS &f = abre(0, QStringLiteral("N"));
    visita(f, true);
    escreve(c(f, "txtIntervencao"), QStringLiteral("1"));
    prompts().clear();
    clica(c(f, "cmdGravar"));
    EXPECT_TRUE(prompts().records().isEmpty());
    EXPECT_EQ(aberto(), nullptr);
    // One row in all, from this save; the eight refusals before it left none.
    EXPECT_EQ(contagem("MovOcorrencias"), 1);
}

TEST_F(OcorrenciaVerificacoes, AMovementThatCannotBeWrittenLeavesNothingKeepsTheEntriesAndTheNextSaveGoesThrough)
{
    // The hook below reads this by reference, so clearing it later ends the failure without
    // replacing the hook.
    bool falha = true;
    auto anterior = Aluguer::defineFalhaEscritaMovimento([&](const QString &tipo, const QString &produto) {
        // Only the E+ movement of product B fails; the hook lets the others through, so anything
        // written before it has to be undone.
        if (falha && tipo == QLatin1String("E+") && produto == QLatin1String("B"))
            throw std::runtime_error("disco cheio");
    });
    // Puts the earlier hook back even when an ASSERT returns early and, being declared after
    // falha, runs before that variable goes out of scope, so no hook is left referring to it.
    const auto repoe = qScopeGuard([&] { Aluguer::defineFalhaEscritaMovimento(std::move(anterior)); });
    // Whole rows in a fixed order, so the comparison after the failure also notices a changed row,
    // not just an added one.
    const auto antes = rows(QStringLiteral("select * from MovAluguerProdutos order by NumRegisto"));

    FrmMovOcorrenciasINS &f = novaDoCliente();
    escreve(c(f, "txtOcorrencia"), QStringLiteral("1"));
    c<QPlainTextEdit>(f, "txtObservacao")->setPlainText(QStringLiteral("Bomba sem pressão"));
    marcaProduto(lista(f, "lvwClienteProdutos"), QStringLiteral("A"));
    marcaProduto(lista(f, "lvwProdutos"), QStringLiteral("B"));
    prompts().expectMessage(QStringLiteral("disco cheio"), wd::forms::vbOK);
    prompts().expectMessage(QStringLiteral("Não foi possível efectuar o registo!"), wd::forms::vbOK);
    clica(c(f, "cmdGravar"));
    EXPECT_TRUE(prompts().unanswered().isEmpty());
    ASSERT_EQ(prompts().records().size(), 2);
    EXPECT_EQ(prompts().records().at(1).title, QStringLiteral("Registo de Ocorrências - Gravar"));
    EXPECT_EQ(contagem("MovOcorrencias"), 0);
    EXPECT_EQ(rows(QStringLiteral("select * from MovAluguerProdutos order by NumRegisto")), antes);
    EXPECT_FALSE(wd::gEmTransaccao());
    // The form stays as it was typed, with no number drawn.
    ASSERT_EQ(aberto(), &f);
    EXPECT_EQ(texto(f, "lblNumProcesso"), QString());
    EXPECT_EQ(c<QLineEdit>(f, "txtCliente")->text(), QStringLiteral("C1"));
    EXPECT_EQ(c<QLineEdit>(f, "txtOcorrencia")->text(), QStringLiteral("00001"));
    EXPECT_EQ(c<QPlainTextEdit>(f, "txtObservacao")->toPlainText(), QStringLiteral("Bomba sem pressão"));
    EXPECT_EQ(marcados(lista(f, "lvwClienteProdutos")), QStringList{"A"});
    EXPECT_EQ(marcados(lista(f, "lvwProdutos")), QStringList{"B"});

    falha = false;
    prompts().clear();
    clica(c(f, "cmdGravar"));
    EXPECT_TRUE(prompts().records().isEmpty());
    EXPECT_EQ(aberto(), nullptr);
    // The number is 0000000001, so the failed attempt used none up.
    EXPECT_EQ(rows(QStringLiteral("select NumProcesso,Observacao from MovOcorrencias")),
              (QList<QStringList>{{"0000000001", "Bomba sem pressão"}}));
    // The two checked products, A and B, give four movement rows under the new number.
    EXPECT_EQ(rows(QStringLiteral("select count(*) from MovAluguerProdutos where NumProcesso='0000000001'")).at(0).at(0),
              QStringLiteral("4"));
}

} // namespace
} // namespace ocorrencia_test
