// The EDI header of an order at its close: the supplier's defaults, the
// order form answered as a person would, then the EDI_MovEnc row.

#include "edi_fixture.h"

#include "edi/headers/frm_edi_encomendas.h"
#include "support/screenshot.h"
#include "support/scripted_prompts.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace wd::test {
namespace {

class CabecalhoEncomenda : public EdiTest {
protected:
    void SetUp() override
    {
        EdiTest::SetUp();
        exec(QStringLiteral("insert into Fornece (Codigo, Descricao) values ('F1', 'Fábrica Um'), ('F2', 'Dois')"));
        exec(QStringLiteral("insert into EDI_Clientes (Cliente, Cliente_EAN) values ('C1', '5600000000011')"));
        const QString colunas = QStringLiteral(
            "Fornece, Fornece_EAN, TipoFicheiroExportar, PreencheObsGeralEncFornece, TextoLivre1, TextoLivre2, "
            "TextoLivre3, TextoLivre4, TextoLivre5, Referencia1, Referencia2, Referencia3, Referencia4, Referencia5, "
            "CodigoLocalEntrega, NomeLocalEntrega, MoradaLocalEntrega, LocalidadeLocalEntrega, "
            "CodigoPostalLocalEntrega, CodigoPaisLocalEntrega, CodigoCondicoesEntrega, ModoTransporte, "
            "FormaPagamento, TipoDocumento, TipoEncomenda, Para_TextoLivre, Para_Referencias, "
            "Para_CodigoLocalEntrega, Para_NomeLocalEntrega, Para_MoradaLocalEntrega, Para_LocalidadeLocalEntrega, "
            "Para_CodigoPostalLocalEntrega, Para_CodigoPaisLocalEntrega, Para_CodigoCondicoesEntrega, "
            "Para_ModoTransporte, Para_FormaPagamento, Para_TipoDocumento, Para_TipoEncomenda");
        const QString valores = QStringLiteral(
            "'%1', '560000000050%2', '%3', %4, 'L1', 'L2', 'L3', 'L4', 'L5', 'R1', 'R2', 'R3', 'R4', 'R5', 'LOC', "
            "'Armazém', 'Rua 1', 'Braga', '4700-001', 'PT', 'CIF', '30', 'PAG', '9', '220', 0, 0, 0, 0, 0, 0, 0, 0, "
            "0, %5, 0, 0, 0");
        exec(QStringLiteral("insert into EDI_Fornece (%1) values (%2), (%3), (%4)")
                 .arg(colunas, valores.arg("F1", "1", "TXT", "1", "1"), valores.arg("F2", "2", "XML", "1", "0"),
                      valores.arg("C1", "3", "TXT", "0", "1")));
    }

    qint16 lanca(const char *clifor, const char *parceiro, const QString &obs = {})
    {
        return edi().Lancamento_EDI_MovEnc(QLatin1String(clifor), QLatin1String(parceiro), QStringLiteral("E1"),
                                           QStringLiteral("2024-03-07"), obs, QStringLiteral("05-03-2025"));
    }
    static QList<QStringList> encomendas(const QString &colunas)
    {
        return rows(QStringLiteral("select ") + colunas + QStringLiteral(" from EDI_MovEnc order by NumRegisto"));
    }
};

TEST_F(CabecalhoEncomenda, ACustomersOrderTakesTheDesignValuesAndNoSuppliersDefaults)
{
    EXPECT_EQ(lanca("C", "C1"), 1);
    EXPECT_EQ(encomendas(QStringLiteral("Numero, Data, Terceiro, CliFor, TipoDocumento, TipoEncomenda, "
                                        "DataHoraEntregaDesejada, CodigoLocalEntrega, ModoTransporte, TextoLivre1")),
              (QList<QStringList>{{"E1", "2024-03-07", "C1", "C", "9", "220", "", "", "", ""}}));
    EXPECT_EQ(prompts().records().size(), 0);
    EXPECT_EQ(lanca("F", "F9"), 0); // no EDI row
}

TEST_F(CabecalhoEncomenda, WithoutFlagsTheDefaultsAndTheComputedDatesAreTaken)
{
    // F2's observation flag with a 400-character observation and "XML": 150, 150, 100, blank, blank.
    const QString obs = QString(150, u'a') + QString(150, u'b') + QString(100, u'c');
    EXPECT_EQ(lanca("F", "F2", obs), 1);
    EXPECT_EQ(encomendas(QStringLiteral("DataHoraEntregaDesejada, DataHoraLimiteEntrega, TipoDocumento, "
                                        "TipoEncomenda, Referencia1, CodigoLocalEntrega, NomeLocalEntrega, "
                                        "FormaPagamento, ModoTransporte, CodigoCondicoesEntrega")),
              (QList<QStringList>{{"2025-03-05 14:05", "2024-03-07 00:00", "9", "220", "R1", "LOC", "Armazém", "PAG",
                                   "30", "CIF"}}));
    EXPECT_EQ(encomendas(QStringLiteral("TextoLivre1, TextoLivre2, TextoLivre3, TextoLivre4, TextoLivre5")),
              (QList<QStringList>{{QString(150, u'a'), QString(150, u'b'), QString(100, u'c'), "", ""}}));
    EXPECT_EQ(prompts().records().size(), 0);
}

TEST_F(CabecalhoEncomenda, OneFlagShowsTheFormAndWhatIsPickedAndTypedIsStored)
{
    const QString obs = QString(400, u'x');
    for (const int escolha : {1, 0}) {
        QStringList editaveis;
        QString desejada;
        prompts().expectWindow(QStringLiteral("frmEDI_Encomendas"), [&](QWidget &w) {
            if (escolha == 1)
                saveScreenshot(w, QStringLiteral("frmEDI_Encomendas"));
            for (QWidget *c : w.findChildren<QWidget *>())
                if ((qobject_cast<QLineEdit *>(c) || qobject_cast<QComboBox *>(c)) && c->isEnabled()
                    && !c->objectName().isEmpty())
                    editaveis << c->objectName();
            w.findChild<QComboBox *>(QStringLiteral("cmbTipoEncomenda"))->setCurrentIndex(escolha);
            auto *data = w.findChild<QLineEdit *>(QStringLiteral("txtDataHoraEntregaDesejada"));
            auto *limite = w.findChild<QLineEdit *>(QStringLiteral("txtDataHoraLimiteEntrega"));
            focusOn(data);
            typeText(data, QStringLiteral("5-3-2025 9:05"));
            focusOn(limite);
            desejada = data->text();
            typeText(limite, QStringLiteral("amanhã"));
            focusOn(data);
            w.findChild<QPushButton *>(QStringLiteral("cmdContinuar"))->click();
        });
        EXPECT_EQ(lanca("F", "F1", obs), 1);
        editaveis.sort();
        EXPECT_EQ(editaveis, (QStringList{"cmbTipoDocumento", "cmbTipoEncomenda", "txtCodigoCondicoesEntrega",
                                          "txtCodigoPaisLocalEntrega", "txtCodigoPostalLocalEntrega",
                                          "txtDataHoraEntregaDesejada", "txtDataHoraLimiteEntrega",
                                          "txtLocalidadeLocalEntrega", "txtModoTransporte", "txtMoradaLocalEntrega",
                                          "txtNomeLocalEntrega"}));
        EXPECT_EQ(desejada, QStringLiteral("2025-03-05 09:05"));
    }
    // A "TXT" supplier's 400-character observation: five slices of 70, the last 50 dropped.
    EXPECT_EQ(encomendas(QStringLiteral("TipoEncomenda, DataHoraEntregaDesejada, DataHoraLimiteEntrega, TextoLivre5")),
              (QList<QStringList>{{"222", "2025-03-05 09:05", "amanhã", QString(70, u'x')},
                                  {"200", "2025-03-05 09:05", "amanhã", QString(70, u'x')}}));
}

TEST(CabecalhoEncomendaDatas, DeliveryDateTimesAreRewrittenOnlyWhenTheyReadAsDates)
{
    const std::pair<const char *, const char *> casos[] = {
        {"5-3-2025 9:05", "2025-03-05 09:05"}, {"05/03/2025", "2025-03-05 00:00"},
        {"2025-3-5 17:30:12", "2025-03-05 17:30"}, {"31-02-2025", "31-02-2025"},
        {"amanhã", "amanhã"}, {"20250305", "20250305"}, {"  ", ""}};
    for (const auto &[escrito, fica] : casos)
        EXPECT_EQ(edi::normalizaDataHora(QString::fromUtf8(escrito)), QString::fromUtf8(fica)) << escrito;
}

TEST_F(CabecalhoEncomenda, AnOrderKindNeitherCNorFIsReportedAndNothingIsWritten)
{
    QString titulo;
    prompts().expectWindow(QStringLiteral("frmMsgINFORMA"), [&titulo](QWidget &w) {
        titulo = w.windowTitle();
        w.close();
    });
    EXPECT_EQ(lanca("X", "F1"), 0);
    EXPECT_EQ(titulo, QStringLiteral("Lançamento no EDI Mov. Encomendas -> Lanç. EDI Mov. Enc."));
    EXPECT_EQ(encomendas(QStringLiteral("Numero")), QList<QStringList>());
}

} // namespace
} // namespace wd::test
