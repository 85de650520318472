#include "aluguer_fixture.h"

#include "core/schema/schema_helpers.h"
#include "platform/forms/constants.h"
#include "platform/runtime/rt_error.h"

#include <gtest/gtest.h>

namespace aluguer_escritores_test {

using namespace wd;
using namespace wd::service;
using wd::test::AluguerTest;

const QString kCaption = QStringLiteral("Registo de Ocorrências");

Aluguer::DadosOcorrencia ocorrencia(const QString &sufixo = QStringLiteral("1"))
{
    Aluguer::DadosOcorrencia d;
    d.dataRegisto = QStringLiteral("2024-03-05");
    d.horaRegisto = QStringLiteral("10:30");
    d.cliente = QStringLiteral("C000") + sufixo;
    d.numContrato = QStringLiteral("K00") + sufixo;
    d.polo = QStringLiteral("P0") + sufixo;
    d.tecnico = QStringLiteral("T0") + sufixo;
    d.poloIntervencao = QStringLiteral("S0") + sufixo;
    d.ocorrencia = QStringLiteral("O") + sufixo;
    d.responsavel = QStringLiteral("Ana d'Ávila ") + sufixo;
    d.contactos = QStringLiteral("21 000 000") + sufixo;
    d.observacao = QStringLiteral("Nota ") + sufixo;
    d.intervencao = QStringLiteral("I") + sufixo;
    d.dataSaidaTecPolo = QStringLiteral("2024-03-05");
    d.horaSaidaTecPolo = QStringLiteral("11:0") + sufixo;
    d.dataChegadaTecCli = QStringLiteral("2024-03-05");
    d.horaChegadaTecCli = QStringLiteral("11:3") + sufixo;
    d.dataSaidaTecCli = QStringLiteral("2024-03-05");
    d.horaSaidaTecCli = QStringLiteral("12:0") + sufixo;
    d.dataConclusao = {};
    d.horaConclusao = {};
    d.numProcessoReclamado = {};
    return d;
}

const QString kColunasOcorrencia = QStringLiteral(
    "Select NumProcesso, DataRegisto, HoraRegisto, Cliente, NumContrato, Polo, Tecnico, PoloIntervencao, Ocorrencia, "
    "Responsavel, Contactos, Observacao, Intervencao, DataSaidaTecPolo, HoraSaidaTecPolo, DataChegadaTecCli, "
    "HoraChegadaTecCli, DataSaidaTecCli, HoraSaidaTecCli, DataConclusao, HoraConclusao, NumProcessoReclamado, "
    "Utilizador, Convert(varchar(19), DataSys, 120) from MovOcorrencias order by NumRegisto");

QStringList colunas(const QString &numero, const Aluguer::DadosOcorrencia &d, const QString &dataRegisto,
                    const QString &horaRegisto)
{
    return {numero, dataRegisto, horaRegisto, d.cliente, d.numContrato, d.polo, d.tecnico, d.poloIntervencao,
            d.ocorrencia, d.responsavel, d.contactos, d.observacao, d.intervencao, d.dataSaidaTecPolo,
            d.horaSaidaTecPolo, d.dataChegadaTecCli, d.horaChegadaTecCli, d.dataSaidaTecCli, d.horaSaidaTecCli,
            d.dataConclusao, d.horaConclusao, d.numProcessoReclamado, QStringLiteral("01"),
            QStringLiteral("2024-03-05 14:07:09")};
}

TEST_F(AluguerTest, ANewOccurrenceIsNumberedWrittenWholeAndLogged)
{
    QString numero;
    const auto d = ocorrencia();
    EXPECT_EQ(Aluguer::Lanca_MovOcorrencias(gConnEmpresa(), kCaption, numero, d), QStringLiteral("0000000001"));
    EXPECT_EQ(numero, QStringLiteral("0000000001"));
    EXPECT_EQ(rows(kColunasOcorrencia), (QList<QStringList>{colunas(numero, d, d.dataRegisto, d.horaRegisto)}));
    EXPECT_EQ(logs(), (QList<QStringList>{{"TB", "N", "2024", "", "C0001",
                                           QStringLiteral("Nº 0000000001 // Pólo: P01"), kCaption, "01"}}));
}

TEST_F(AluguerTest, OnlyTenDigitNumbersTakePartInTheNumbering)
{
    struct Caso {
        QStringList existentes;
        const char *proximo;
    };
    const Caso casos[] = {
        {{}, "0000000001"},
        {{"0000000041"}, "0000000042"},
        {{"0000000041", "99999999", "999999999", "00000009X9", "9 99999999"}, "0000000042"},
        {{"99999999"}, "0000000001"},
        {{"0000000009", "0000000010"}, "0000000011"},
        {{"0000000000"}, "0000000001"},
    };
    for (const Caso &c : casos) {
        exec(QStringLiteral("Delete from MovOcorrencias"));
        for (const QString &n : c.existentes)
            exec(QStringLiteral("Insert Into MovOcorrencias (NumProcesso) Values ('%1')").arg(n));
        QString numero = QStringLiteral("  ");
        EXPECT_EQ(Aluguer::Lanca_MovOcorrencias(gConnEmpresa(), kCaption, numero, ocorrencia()),
                  QString::fromLatin1(c.proximo))
            << c.existentes.join(u',').toStdString();
        EXPECT_EQ(numero, QString::fromLatin1(c.proximo));
    }
}

TEST_F(AluguerTest, ALaterSaveKeepsNumberAndRegistrationAndRewritesTheRest)
{
    QString numero;
    Aluguer::Lanca_MovOcorrencias(gConnEmpresa(), kCaption, numero, ocorrencia());
    Aluguer::DadosOcorrencia d = ocorrencia(QStringLiteral("2"));
    d.dataRegisto = QStringLiteral("2025-01-01");
    d.horaRegisto = QStringLiteral("08:00");
    d.dataConclusao = QStringLiteral("2024-03-05");
    d.horaConclusao = QStringLiteral("13:00");
    d.numProcessoReclamado = QStringLiteral("0000000077");
    d.observacao.clear(); // empty texts are written as empty texts
    engine().setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)); });
    EXPECT_EQ(Aluguer::Lanca_MovOcorrencias(gConnEmpresa(), kCaption, numero, d), QStringLiteral("0000000001"));
    EXPECT_EQ(rows(kColunasOcorrencia),
              (QList<QStringList>{colunas(QStringLiteral("0000000001"), d, QStringLiteral("2024-03-05"),
                                          QStringLiteral("10:30"))}));
    EXPECT_EQ(logs().value(1), (QStringList{"TB", "A", "2025", "", "C0002",
                                            QStringLiteral("Nº 0000000001 // Pólo: P02"), kCaption, "01"}));
}

TEST_F(AluguerTest, AGivenNumberThatIsNotStoredIsAddedUnderThatNumber)
{
    QString numero = QStringLiteral("0000000123");
    EXPECT_EQ(Aluguer::Lanca_MovOcorrencias(gConnEmpresa(), kCaption, numero, ocorrencia()), numero);
    EXPECT_EQ(rows(QStringLiteral("Select NumProcesso, DataRegisto from MovOcorrencias")),
              (QList<QStringList>{{"0000000123", "2024-03-05"}}));
    EXPECT_EQ(logs().value(0).value(1), QStringLiteral("N"));
}

TEST_F(AluguerTest, ANumberBeyondTenDigitsIsRefusedAndNothingIsWritten)
{
    exec(QStringLiteral("Insert Into MovOcorrencias (NumProcesso) Values ('9999999999')"));
    QString titulo, texto;
    prompts().expectMessage(QStringLiteral("atingiu o último número possível"), [&](const forms::Prompt &p) {
        titulo = p.title;
        texto = p.text;
        return forms::vbOK;
    });
    gConnEmpresa().BeginTrans();
    gEmTransaccao() = true;
    QString numero;
    EXPECT_EQ(Aluguer::Lanca_MovOcorrencias(gConnEmpresa(), kCaption, numero, ocorrencia()), QString());
    EXPECT_TRUE(numero.isEmpty());
    EXPECT_EQ(titulo, kCaption + QStringLiteral(" -> Lanca_MovOcorrencias"));
    EXPECT_TRUE(texto.contains(QStringLiteral("processos de ocorrências"))) << texto.toStdString();
    EXPECT_FALSE(gEmTransaccao());
    EXPECT_FALSE(gConnEmpresa().inTransaction());
    EXPECT_EQ(rows(QStringLiteral("Select NumProcesso from MovOcorrencias")), (QList<QStringList>{{"9999999999"}}));
    EXPECT_TRUE(logs().isEmpty());
}

// Each writer failing inside the caller's transaction: one message titled
// with the caption and the writer, the transaction already rolled back.
TEST_F(AluguerTest, AWriterFailureReportsOnceAndLeavesNoOpenTransaction)
{
    struct Caso {
        const char *escritor;
        std::function<bool()> escreve;
        std::function<void()> prepara;
        const char *texto; // of the reporter's message
    };
    const Caso casos[] = {
        {"Lanca_MovAluguerProdutos",
         [] {
             return Aluguer::Lanca_MovAluguerProdutos(gConnEmpresa(), kCaption, 0, QStringLiteral("0000000001"),
                                                      QStringLiteral("2024-03-05"), QStringLiteral("10:30"),
                                                      QStringLiteral("S+"), QStringLiteral("P"), Currency::fromInt(1),
                                                      QStringLiteral("P01"), QStringLiteral("FALHA"), {});
         },
         {},
         "Falha de escrita simulada (S+)"},
        {"Lanca_MovOcorrencias",
         [] {
             QString numero = QStringLiteral("0000000002");
             return !Aluguer::Lanca_MovOcorrencias(gConnEmpresa(), kCaption, numero, ocorrencia()).isEmpty();
         },
         [] { // the table without its column Tecnico
             exec(QStringLiteral("Drop Table MovOcorrencias"));
             CriaTabela(gConnEmpresa(), QStringLiteral("MovOcorrencias"));
             for (const char *coluna : {"NumProcesso", "DataRegisto", "HoraRegisto", "Cliente", "NumContrato", "Polo"})
                 AdicionaCampo(gConnEmpresa(), QStringLiteral("MovOcorrencias"), QString::fromLatin1(coluna),
                               QStringLiteral("varchar(10)"));
         },
         "Campo Inexistente"},
    };
    auto anterior = Aluguer::defineFalhaEscritaMovimento([](const QString &mov, const QString &produto) {
        if (produto == u"FALHA")
            throw RtError(-2147217873, QStringLiteral("Falha de escrita simulada (") + mov + u')');
    });
    EXPECT_FALSE(anterior);
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.escritor);
        if (c.prepara)
            c.prepara();
        QStringList titulos;
        prompts().clear();
        prompts().expectMessage(QString::fromUtf8(c.texto), [&](const forms::Prompt &p) {
            titulos << p.title;
            return forms::vbOK;
        }, true);
        gConnEmpresa().BeginTrans();
        gEmTransaccao() = true;
        if (!c.prepara) { // the ledger fails after the occurrence was written
            QString numero;
            ASSERT_FALSE(Aluguer::Lanca_MovOcorrencias(gConnEmpresa(), kCaption, numero, ocorrencia()).isEmpty());
        }
        EXPECT_FALSE(c.escreve());
        EXPECT_EQ(titulos, QStringList{kCaption + QStringLiteral(" -> ") + QString::fromLatin1(c.escritor)});
        EXPECT_FALSE(gEmTransaccao());
        EXPECT_FALSE(gConnEmpresa().inTransaction());
        EXPECT_EQ(rows(QStringLiteral("Select count(*) from MovOcorrencias")).value(0).value(0), QStringLiteral("0"));
        EXPECT_EQ(rows(QStringLiteral("Select count(*) from MovAluguerProdutos")).value(0).value(0),
                  QStringLiteral("0"));
        EXPECT_TRUE(logs().isEmpty());
    }
    Aluguer::defineFalhaEscritaMovimento(std::move(anterior));
}

const QString kColunasMovimento = QStringLiteral(
    "Select NumRegisto, NumProcesso, Data, Hora, Movimento, Estado, Sinal, Convert(varchar(20), Quantidade, 2), Polo, "
    "Produto, Observacao, Utilizador, Convert(varchar(19), DataSys, 120) from MovAluguerProdutos order by NumRegisto");

TEST_F(AluguerTest, LedgerRowZeroAddsARowAndAnExistingNumberRewritesItWhole)
{
    EXPECT_TRUE(Aluguer::Lanca_MovAluguerProdutos(gConnEmpresa(), kCaption, 0, QStringLiteral("0000000001"),
                                                  QStringLiteral("2024-03-05"), QStringLiteral("10:30"),
                                                  QStringLiteral("S+"), QStringLiteral("P"), Currency::fromInt(1),
                                                  QStringLiteral("P01"), QStringLiteral("A'1"), QStringLiteral("x")));
    // A number that matches no row adds one too.
    EXPECT_TRUE(Aluguer::Lanca_MovAluguerProdutos(gConnEmpresa(), kCaption, 999, QStringLiteral("00000001"),
                                                  QStringLiteral("2024-03-06"), QStringLiteral("09:00"),
                                                  QStringLiteral("E+"), {}, Currency::fromScaled(25000),
                                                  QStringLiteral("S01"), QStringLiteral("B"), {}));
    EXPECT_EQ(rows(kColunasMovimento),
              (QList<QStringList>{{"1", "0000000001", "2024-03-05", "10:30", "S+", "P", "-1", "1.0000", "P01", "A'1",
                                   "x", "01", "2024-03-05 14:07:09"},
                                  {"2", "00000001", "2024-03-06", "09:00", "E+", "", "1", "2.5000", "S01", "B", "",
                                   "01", "2024-03-05 14:07:09"}}));
    engine().setClock([] { return QDateTime(QDate(2024, 3, 7), QTime(8, 0, 0)); });
    EXPECT_TRUE(Aluguer::Lanca_MovAluguerProdutos(gConnEmpresa(), kCaption, 1, QStringLiteral("00000009"),
                                                  QStringLiteral("2023-12-31"), QStringLiteral("23:59"),
                                                  QStringLiteral("E+"), {}, Currency::fromInt(3), QStringLiteral("P02"),
                                                  QStringLiteral("C"), QStringLiteral("y")));
    EXPECT_EQ(rows(kColunasMovimento).value(0),
              (QStringList{"1", "00000009", "2023-12-31", "23:59", "E+", "", "1", "3.0000", "P02", "C", "y", "01",
                           "2024-03-07 08:00:00"}));
    EXPECT_EQ(rows(kColunasMovimento).size(), 2);
    EXPECT_EQ(logs(), (QList<QStringList>{
                          {"TB", "N", "2024", "A'1", "", QStringLiteral("Nº 0000000001 // Pólo: P01"), kCaption, "01"},
                          {"TB", "N", "2024", "B", "", QStringLiteral("Nº 00000001 // Pólo: S01"), kCaption, "01"},
                          {"TB", "A", "2023", "C", "", QStringLiteral("Nº 00000009 // Pólo: P02"), kCaption, "01"}}));
}

TEST_F(AluguerTest, TheSignComesFromTheExactKind)
{
    struct Caso {
        const char *movimento;
        int sinal;
    };
    const Caso casos[] = {{"E+", 1}, {"S+", -1}, {"S-", 1}, {"E-", -1}, {"TR", 0}, {"e+", 0}, {"", 0}, {"s+", 0}};
    for (const Caso &c : casos) {
        const QString mov = QString::fromLatin1(c.movimento);
        EXPECT_EQ(Aluguer::SinalMovimento(mov), c.sinal) << c.movimento;
        exec(QStringLiteral("Delete from MovAluguerProdutos"));
        ASSERT_TRUE(Aluguer::Lanca_MovAluguerProdutos(gConnEmpresa(), kCaption, 0, QStringLiteral("00000001"),
                                                      QStringLiteral("2024-03-05"), QStringLiteral("10:30"), mov, {},
                                                      Currency::fromInt(1), QStringLiteral("P01"), QStringLiteral("A"), {}));
        EXPECT_EQ(rows(QStringLiteral("Select Movimento, Sinal from MovAluguerProdutos")),
                  (QList<QStringList>{{mov, QString::number(c.sinal)}}));
        EXPECT_EQ(Aluguer::StockAluguerProduto(QStringLiteral("A"), {}, {}, QStringLiteral("P01")), Currency::fromInt(c.sinal))
            << c.movimento;
    }
}

TEST_F(AluguerTest, TheFaultHookSeesEachLedgerWriteAndCanBePutBack)
{
    QStringList vistos;
    auto anterior = Aluguer::defineFalhaEscritaMovimento(
        [&](const QString &mov, const QString &produto) { vistos << mov + u':' + produto; });
    EXPECT_TRUE(Aluguer::Lanca_MovAluguerProdutos(gConnEmpresa(), kCaption, 0, QStringLiteral("00000001"),
                                                  QStringLiteral("2024-03-05"), QStringLiteral("10:30"),
                                                  QStringLiteral("E+"), {}, Currency::fromInt(1), QStringLiteral("P01"),
                                                  QStringLiteral("A"), {}));
    auto minha = Aluguer::defineFalhaEscritaMovimento(std::move(anterior));
    EXPECT_TRUE(minha);
    EXPECT_TRUE(Aluguer::Lanca_MovAluguerProdutos(gConnEmpresa(), kCaption, 0, QStringLiteral("00000002"),
                                                  QStringLiteral("2024-03-05"), QStringLiteral("10:30"),
                                                  QStringLiteral("S+"), {}, Currency::fromInt(1), QStringLiteral("P01"),
                                                  QStringLiteral("B"), {}));
    EXPECT_EQ(vistos, QStringList{QStringLiteral("E+:A")});
    EXPECT_EQ(rows(QStringLiteral("Select count(*) from MovAluguerProdutos")).value(0).value(0), QStringLiteral("2"));
}

} // namespace aluguer_escritores_test
