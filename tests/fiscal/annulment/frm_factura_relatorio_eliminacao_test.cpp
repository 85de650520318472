// The report of the products a deleted document leaves below zero, through
// Relatorio as the deletion calls it: the document's lines still count in
// the balances the company's stock procedures give; each stock-adding line
// of a controlled product is judged on its own, by its combination of
// characteristics, its lot or its place; with nothing to list no window.

#include "fiscal/annulment/frm_factura_relatorio_eliminacao.h"

#include "core/parameters/parametros_gerais.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/list_view.h"
#include "posting/saldo_produto.h"
#include "support/company_session.h"
#include "support/screenshot.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

namespace frm_factura_relatorio_eliminacao_test {

using wd::fiscal::frmFacturaRelatorioEliminacao;

const QString kNome = QString::fromLatin1(frmFacturaRelatorioEliminacao::FormName);

QString u(const char *t) { return QString::fromUtf8(t); }

class RelatorioEliminacao : public wd::test::CompanySessionTest {
protected:
    void SetUp() override
    {
        CompanySessionTest::SetUp();
        wd::registerSaldoProduto(engine());
        wd::ParametrosGerais &p = wd::parametrosGerais();
        p.gCasasDecimaisQuant = 3;
        p.gNomesCaracteristicas = {QString(), u("Estação"), u("Sexo"), u("Ref."), u("Modelo"), u("Cor"), QString(),
                                   u("Comp.")};
        exec(u("insert into ParamGeral (ControlaQuant,proddiversos,proddiversos2,controlaQuant_Diversos,"
               "controlaQuant_Servicos,controlaQuant_Portes) values ('1','DIV','DIV2',0,0,0)"));
        exec(u("insert into Armazens (Codigo,Descricao,IgnoraCtrlExistencia) values ('001','Sede',0),"
               "('009','Consignação',1)"));
        // Code, control switch, per characteristics, per lot, service.
        exec(u("insert into Produtos (Codigo,Descricao,ctrlexistencia,Referencia,Lote,servico) values "
               "('P-EXACTO','Exacto','1','0',0,'0'),('P-MENOS','Menos','1','0',0,'0'),('P-DOIS','Dois','1','0',0,'0'),"
               "('P-SEM','Serviço','0','0',0,'1'),('P-LOTE','Por lote','0','0',1,'0'),"
               "('P-REF','Por cor','1','1',0,'0'),('P-AMBOS','Cor e lote','1','1',1,'0'),"
               "('P-GRANDE','Grande','1','0',0,'0'),('P-SAIDA','Saída','1','0',0,'0'),"
               "('P-IGNORA','Consignado','1','0',0,'0'),('P-SMENOS','Saída negativa','1','0',0,'0'),"
               "('P-ANULADA','Linha anulada','1','0',0,'0'),('P-OUTROANO','Outro ano','1','0',0,'0')"));
        // The deleted document, DEV 00000007/2024, in the order of its lines.
        doc("P-EXACTO", "E+", "5");
        doc("P-MENOS", "E+", "5");
        doc("P-DOIS", "E+", "3");
        doc("P-DOIS", "E+", "3");
        doc("P-SEM", "E+", "5");
        doc("P-LOTE", "E+", "5", {{"Lote", "L1"}});
        doc("P-REF", "E+", "2", {{"Cor", "AZ"}, {"Fornece", "F01"}});
        doc("P-AMBOS", "E+", "4", {{"Lote", "L5"}, {"Cor", "AZ"}});
        doc("P-GRANDE", "E+", "1234.5");
        doc("P-SAIDA", "S+", "3");
        doc("P-SAIDA", "E-", "2");
        doc("P-IGNORA", "E+", "1", {{"Armazem", "009"}});
        doc("P-SMENOS", "S-", "2");
        doc("P-ANULADA", "E+", "5", {{"Estado", "A"}});
        doc("P-OUTROANO", "E+", "1", {{"Ano", "2023"}});
        // The rest of the stock, in other documents.
        outro("P-MENOS", "S+", "1");
        outro("P-DOIS", "S+", "2");
        outro("P-SEM", "S+", "20");
        outro("P-LOTE", "E+", "10", {{"Lote", "L2"}});
        outro("P-LOTE", "S+", "2", {{"Lote", "L1"}});
        outro("P-REF", "E+", "10", {{"Cor", "VM"}, {"Fornece", "F01"}});
        outro("P-REF", "E+", "10", {{"Cor", "AZ"}, {"Tamanho", "40"}, {"Fornece", "F01"}});
        outro("P-REF", "S+", "1", {{"Cor", "AZ"}, {"Fornece", "F01"}});
        outro("P-AMBOS", "S+", "1", {{"Lote", "L5"}, {"Cor", "VM"}});
        outro("P-AMBOS", "E+", "10", {{"Lote", "L6"}, {"Cor", "AZ"}});
        outro("P-GRANDE", "S+", "1234.5");
        outro("P-IGNORA", "S+", "5", {{"Armazem", "009"}});
        outro("P-SMENOS", "S+", "3");
        outro("P-OUTROANO", "S+", "1");
    }
    void TearDown() override
    {
        wd::forms::FormRegistry::instance().clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        wd::parametrosGerais() = wd::ParametrosGerais();
        CompanySessionTest::TearDown();
    }

    using Colunas = std::map<std::string, const char *>;
    static void linha(const char *tipo, const char *numero, const char *produto, const char *afecta,
                      const char *quantidade, Colunas extra)
    {
        Colunas v{{"Tipo", tipo},   {"Numero", numero},      {"Ano", "2024"},   {"Codigo", produto},
                  {"AfectaStk", afecta}, {"QuantNormal", nullptr}, {"Armazem", "001"}, {"Localizacao", "A1"},
                  {"Descricao", produto}};
        for (const auto &[coluna, valor] : extra)
            v[coluna] = valor;
        QStringList nomes, valores;
        for (const auto &[coluna, valor] : v) {
            nomes << QString::fromStdString(coluna);
            valores << (valor ? u'\'' + u(valor) + u'\'' : QString::fromLatin1(quantidade));
        }
        exec(u("insert into MovProduto (%1) values (%2)").arg(nomes.join(u','), valores.join(u',')));
    }
    static void doc(const char *produto, const char *afecta, const char *quantidade, Colunas extra = {})
    {
        linha("DEV", "00000007", produto, afecta, quantidade, std::move(extra));
    }
    static void outro(const char *produto, const char *afecta, const char *quantidade, Colunas extra = {})
    {
        linha("STK", "00000001", produto, afecta, quantidade, std::move(extra));
    }

    // The report as the deletion opens it; the rows the person reads in it
    // (nothing when it never showed) before "&Fechar".
    QList<QStringList> relatorio(const QString &ano, const QString &produto = {}, const QString &adicional = {},
                                 const std::function<void(frmFacturaRelatorioEliminacao &)> &naJanela = {})
    {
        QList<QStringList> linhas;
        prompts().expectWindow(kNome, [&](QWidget &w) {
            auto &f = static_cast<frmFacturaRelatorioEliminacao &>(w);
            QApplication::setActiveWindow(&f);
            QCoreApplication::processEvents();
            wd::forms::ListView *l = f.lvwProdutos();
            for (int i = 1; i <= l->itemCount(); ++i) {
                QStringList celulas;
                for (int c = 1; c <= 14; ++c)
                    celulas << l->cellText(i, c);
                linhas << celulas;
            }
            if (naJanela)
                naJanela(f);
            QTest::mouseClick(f.cmdFechar(), Qt::LeftButton);
        });
        frmFacturaRelatorioEliminacao::Relatorio(u("DEV"), u("00000007"), ano, produto, adicional);
        EXPECT_TRUE(prompts().unanswered().isEmpty()) << "the report was not shown";
        EXPECT_FALSE(wd::forms::isLoaded(kNome)) << "the report is unloaded once closed";
        return linhas;
    }
    // Relatorio with nothing to list: it returns at once, no window shown
    // (one would be an unexpected prompt) and none left loaded.
    void semRelatorio(const QString &ano, const QString &produto = {}, const QString &adicional = {})
    {
        frmFacturaRelatorioEliminacao::Relatorio(u("DEV"), u("00000007"), ano, produto, adicional);
        EXPECT_FALSE(wd::forms::isLoaded(kNome));
    }
};

QStringList fila(const char *codigo, const char *final, const char *lote = "", const char *cor = "",
                 const char *fornece = "")
{
    return {u(codigo), u(codigo), u(final), u("001"), u("A1"), u(lote), {}, {}, {}, {}, u(cor), {}, {}, u(fornece)};
}

TEST_F(RelatorioEliminacao, EachStockAddingLineOfAControlledProductLeftBelowZeroIsListed)
{
    const QList<QStringList> linhas = relatorio(u("2024"), {}, {}, [](frmFacturaRelatorioEliminacao &f) {
        wd::test::saveScreenshot(f, QStringLiteral("frmFacturaRelatorioEliminacao"));
        EXPECT_EQ(f.caption(), u("Relatório de Eliminação de Movimentos de Produtos"));
        EXPECT_EQ(f.findChild<QLabel *>(QStringLiteral("Label1"))->text(),
                  u("Note que os produtos abaixo identificados irão ficar com existência negativa, mesmo tendo o "
                    "Controlo de Existência activo."));
        // Its headings; an empty caption of the company's leaves its column without one.
        const QStringList cabecalhos = {u("Código"), u("Descrição"), u("Existência Final"), u("Armazém"),
                                        u("Localização"), u("Lote"), u("Estação"), u("Sexo"), u("Ref."),
                                        u("Modelo"), u("Cor"), QString(), u("Comp."), u("Fornecedor")};
        for (int c = 1; c <= 14; ++c)
            EXPECT_EQ(f.lvwProdutos()->columnText(c), cabecalhos.value(c - 1)) << c;
        EXPECT_EQ(f.lvwProdutos()->columnAlignment(3), wd::forms::Alignment::Right);
    });
    EXPECT_EQ(linhas, (QList<QStringList>{
                          // Its balance one unit under its quantity.
                          fila("P-MENOS", "-1.000"),
                          // Its lot's balance, not the product's.
                          fila("P-LOTE", "-2.000", "L1"),
                          // Exactly its colour, an empty size and its supplier.
                          fila("P-REF", "-1.000", "", "AZ", "F01"),
                          // Tracked both ways: its lot.
                          fila("P-AMBOS", "-1.000", "L5", "AZ"),
                          // "," for thousands and "." for decimals, whatever the user's settings.
                          fila("P-GRANDE", "-1,234.500"),
                          // A negative exit adds to the stock too.
                          fila("P-SMENOS", "-3.000"),
                          // The line's state is not looked at: an annulled one counts no longer.
                          fila("P-ANULADA", "-5.000"),
                      }));
}

TEST_F(RelatorioEliminacao, TheYearTheProductAndTheCallersConditionNarrowTheLines)
{
    // A blank year: the same type and number in every year.
    QList<QStringList> linhas = relatorio(u("  "));
    ASSERT_EQ(linhas.size(), 8);
    EXPECT_EQ(linhas.last(), fila("P-OUTROANO", "-1.000"));
    // One product's lines only.
    EXPECT_EQ(relatorio(u("2024"), u("P-LOTE")), (QList<QStringList>{fila("P-LOTE", "-2.000", "L1")}));
    // The caller's condition goes on the query's.
    linhas = relatorio(u("2024"), {}, u(" and MovProduto.QuantNormal<1000 and MovProduto.Codigo<>'P-ANULADA'"));
    ASSERT_EQ(linhas.size(), 5);
    EXPECT_EQ(linhas.last(), fila("P-SMENOS", "-3.000"));
}

TEST_F(RelatorioEliminacao, NothingToListShowsNoWindow)
{
    struct Caso {
        const char *nome;
        const char *produto;
    };
    const Caso casos[] = {
        {"a balance equal to its quantity", "P-EXACTO"},
        {"two lines each under the balance, together over it", "P-DOIS"},
        {"stock control off", "P-SEM"},
        {"a warehouse that ignores the control", "P-IGNORA"},
        {"lines that take stock out", "P-SAIDA"},
        {"a product with no line", "P-NENHUM"},
        // A value never becomes part of the query: no such product.
        {"an apostrophe in the product", "P-MENOS' or 'x'='x"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        semRelatorio(u("2024"), u(c.produto));
    }
    // A document whose every line leaves its product at zero or more.
    exec(u("delete from MovProduto where Tipo='DEV' and Codigo not in ('P-EXACTO','P-DOIS','P-SEM','P-SAIDA')"));
    semRelatorio(QString());
    // A query that cannot run lists nothing.
    semRelatorio(u("2024"), {}, u(" and ColunaQueNaoExiste=1"));
    EXPECT_TRUE(prompts().records().isEmpty());
}

TEST_F(RelatorioEliminacao, TheListHasTheFocusAndEnterAndEscMoveItNeverClosing)
{
    relatorio(u("2024"), u("P-MENOS"), {}, [](frmFacturaRelatorioEliminacao &f) {
        EXPECT_EQ(QApplication::focusWidget(), f.lvwProdutos());
        QTest::keyClick(f.lvwProdutos(), Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), f.cmdFechar());
        QTest::keyClick(f.cmdFechar(), Qt::Key_Escape);
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), f.lvwProdutos());
        EXPECT_TRUE(f.isVisible()) << "no cancel button: Esc does not close it";
        // Everything inside the window.
        for (QWidget *w : {static_cast<QWidget *>(f.lvwProdutos()), static_cast<QWidget *>(f.cmdFechar())})
            EXPECT_TRUE(f.rect().contains(w->geometry())) << w->objectName().toStdString();
    });
}

TEST_F(RelatorioEliminacao, TheTitleBarsCloseBoxClosesItToo)
{
    bool fechada = false;
    prompts().expectWindow(kNome, [&](QWidget &w) {
        w.close();
        fechada = true;
    });
    frmFacturaRelatorioEliminacao::Relatorio(u("DEV"), u("00000007"), u("2024"), u("P-MENOS"));
    EXPECT_TRUE(fechada);
    EXPECT_FALSE(wd::forms::isLoaded(kNome));
    // A fresh one next time.
    EXPECT_EQ(relatorio(u("2024"), u("P-MENOS")), (QList<QStringList>{fila("P-MENOS", "-1.000")}));
}

} // namespace frm_factura_relatorio_eliminacao_test
