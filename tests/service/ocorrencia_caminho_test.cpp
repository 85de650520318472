// "&Gravar" of the occurrence entry form as a person takes the road: a new
// occurrence with a removed and an installed product, then altered and
// concluded; a failed check keeps the entries and points at the box.

#include "ocorrencia_fixture.h"

#include "core/logs/log_geral.h"

namespace ocorrencia_test {
namespace {

using namespace wd::test;

const QString kMovimentos = QStringLiteral(
    "select NumProcesso,Data,Hora,Movimento,Estado,Sinal,Quantidade,Polo,Produto from MovAluguerProdutos "
    "where NumProcesso<>'' order by NumRegisto");

// Stands for the occurrence list: loaded under its name, it counts the presses of its search button.
class HistoricoFalso : public wd::forms::Form {
public:
    static constexpr const char *FormName = "frmMovOcorrencias";
    HistoricoFalso() : Form(QString::fromLatin1(FormName))
    {
        auto *b = new QPushButton(QStringLiteral("&Pesquisar"), this);
        b->setObjectName(QStringLiteral("cmdPesquisar"));
        connect(b, &QPushButton::clicked, this, [this] { ++pesquisas; });
    }
    int pesquisas = 0;
};

class OcorrenciaCaminho : public OcorrenciaForm {
protected:
    void SetUp() override
    {
        OcorrenciaForm::SetUp();
        wd::registerMeteNoLogGeral(engine());
    }
    // Kinds and the three time points of the technician's trip, typed.
    static void preencheVisita(FrmMovOcorrenciasINS &f)
    {
        escreve(c(f, "txtOcorrencia"), QStringLiteral("1"));
        escreveData(f, "edatDataSaidaTecPolo", QStringLiteral("05-03-2024"));
        escreve(c(f, "txtHoraSaidaTecPolo"), QStringLiteral("09:00"));
        escreveData(f, "edatDataChegadaTecCli", QStringLiteral("05-03-2024"));
        escreve(c(f, "txtHoraChegadaTecCli"), QStringLiteral("09:40"));
        escreveData(f, "edatDataSaidaTecCli", QStringLiteral("05-03-2024"));
        escreve(c(f, "txtHoraSaidaTecCli"), QStringLiteral("10:20"));
    }
};

TEST_F(OcorrenciaCaminho, ANewOccurrenceWithTwoProductsThenAlteredAndConcluded)
{
    auto &historico = wd::forms::global<HistoricoFalso>();
    FrmMovOcorrenciasINS &f = novaDoCliente();
    preencheVisita(f);
    marcaProduto(lista(f, "lvwClienteProdutos"), QStringLiteral("A"));
    marcaProduto(lista(f, "lvwProdutos"), QStringLiteral("B"));
    clica(c(f, "cmdGravar"));

    EXPECT_EQ(aberto(), nullptr);
    EXPECT_EQ(historico.pesquisas, 1);
    EXPECT_EQ(rows(QStringLiteral("select NumProcesso,DataRegisto,HoraRegisto,Cliente,NumContrato,Polo,Tecnico,"
                                  "PoloIntervencao,Ocorrencia,Responsavel,DataSaidaTecPolo,HoraSaidaTecPolo,"
                                  "HoraChegadaTecCli,HoraSaidaTecCli,DataConclusao from MovOcorrencias")),
              (QList<QStringList>{{"0000000001", "2024-03-05", "10:30", "C1", "0000000001", "00002", "00001", "00001",
                                   "00001", "Sr. Abel", "2024-03-05", "09:00", "09:40", "10:20", ""}}));
    EXPECT_EQ(rows(kMovimentos),
              (QList<QStringList>{
                  {"0000000001", "2024-03-05", "10:30", "S+", "P", "-1", "1", "00002", "A"},
                  {"0000000001", "2024-03-05", "10:30", "E+", "P", "1", "1", "00001", "A"},
                  {"0000000001", "2024-03-05", "10:30", "S+", "P", "-1", "1", "00001", "B"},
                  {"0000000001", "2024-03-05", "10:30", "E+", "P", "1", "1", "00002", "B"},
              }));

    // Altered: B now stands at the customer's pole, moved by this occurrence; A has left it.
    const qint32 registo = rows(QStringLiteral("select NumRegisto from MovOcorrencias")).at(0).at(0).toInt();
    agora = QDateTime(QDate(2024, 3, 5), QTime(11, 0));
    FrmMovOcorrenciasINS &a = abre(registo, QStringLiteral("A"));
    EXPECT_EQ(coluna(lista(a, "lvwClienteProdutos"), QStringLiteral("codigo")), QStringList{"B"});
    EXPECT_EQ(coluna(lista(a, "lvwClienteProdutos"), QStringLiteral("ComIntervencao")), QStringList{"Sim"});
    escreveData(a, "edatDataConclusao", QStringLiteral("05-03-2024"));
    escreve(c(a, "txtHoraConclusao"), QStringLiteral("11:00"));
    escreve(c(a, "txtIntervencao"), QStringLiteral("1"));
    clica(c(a, "cmdGravar"));

    EXPECT_EQ(aberto(), nullptr);
    EXPECT_EQ(historico.pesquisas, 2);
    EXPECT_EQ(rows(QStringLiteral("select NumProcesso,DataRegisto,HoraRegisto,DataConclusao,HoraConclusao,Intervencao "
                                  "from MovOcorrencias")),
              (QList<QStringList>{{"0000000001", "2024-03-05", "10:30", "2024-03-05", "11:00", "00001"}}));
    EXPECT_EQ(rows(QStringLiteral("select count(*) from MovAluguerProdutos where NumProcesso='0000000001'")).at(0).at(0),
              QStringLiteral("4"));
    EXPECT_EQ(rows(QStringLiteral("select count(*) from MovAluguerProdutos where NumProcesso='0000000001' "
                                  "and Estado=''")).at(0).at(0),
              QStringLiteral("4"));
}

TEST_F(OcorrenciaCaminho, AFailedCheckKeepsEveryEntryAndPointsAtTheBox)
{
    struct Caso {
        const char *apaga;    // the box emptied before the save
        const char *mensagem;
        const char *foco;
    };
    const Caso casos[] = {
        {"txtOcorrencia", "Não definiu a Ocorrência!", "txtOcorrencia"},
        {"txtHoraConclusao", "Não definiu a hora de conclusão!", "txtHoraConclusao"},
        {"txtIntervencao", "Não definiu a Intervenção!", "txtIntervencao"},
    };
    for (const Caso &k : casos) {
        FrmMovOcorrenciasINS &f = novaDoCliente();
        preencheVisita(f);
        escreveData(f, "edatDataConclusao", QStringLiteral("05-03-2024"));
        escreve(c(f, "txtHoraConclusao"), QStringLiteral("11:00"));
        escreve(c(f, "txtIntervencao"), QStringLiteral("1"));
        marcaProduto(lista(f, "lvwClienteProdutos"), QStringLiteral("A"));
        escreve(c(f, k.apaga), QString());
        prompts().expectMessage(QString::fromUtf8(k.mensagem), wd::forms::vbOK);
        clica(c(f, "cmdGravar"));
        EXPECT_TRUE(prompts().unanswered().isEmpty()) << k.apaga;
        ASSERT_EQ(aberto(), &f) << k.apaga;
        EXPECT_EQ(f.focusWidget(), c(f, k.foco)) << k.apaga;
        EXPECT_EQ(marcados(lista(f, "lvwClienteProdutos")), QStringList{"A"}) << k.apaga;
        EXPECT_EQ(c<QLineEdit>(f, "txtCliente")->text(), QStringLiteral("C1")) << k.apaga;
        EXPECT_EQ(rows(QStringLiteral("select count(*) from MovOcorrencias")).at(0).at(0), QStringLiteral("0"));
    }
}

TEST_F(OcorrenciaCaminho, AClickWhileTheSaveRunsDoesNothing)
{
    FrmMovOcorrenciasINS &f = novaDoCliente();
    // The check's box is open while the save runs: a second click there is ignored.
    int vezes = 0;
    prompts().expectMessage(QStringLiteral("Não definiu a Ocorrência!"), [&](const wd::forms::Prompt &) {
        ++vezes;
        c<QPushButton>(f, "cmdGravar")->click();
        return wd::forms::vbOK;
    }, true);
    clica(c(f, "cmdGravar"));
    EXPECT_EQ(vezes, 1);
    clica(c(f, "cmdGravar"));
    EXPECT_EQ(vezes, 2);
}

} // namespace
} // namespace ocorrencia_test
