// The entry form's "..." buttons as a person uses them: the search grid
// opens over the table, a row is chosen with a double click, and the box, its
// name and what follows from it are filled.

#include "ocorrencia_fixture.h"

#include "ui/search/wpesquisa_nova.h"

#include <QApplication>

namespace ocorrencia_test {
namespace {

using namespace wd::test;
using wd::ui::WPesquisaNOVA;

class OcorrenciaPesquisas : public OcorrenciaForm {
protected:
    // Answers the next search grid: notes the codes it offers and double-clicks the chosen one.
    void escolheNaGrelha(const QString &codigo, QStringList &oferecidos)
    {
        prompts().expectWindow(QString::fromLatin1(WPesquisaNOVA::FormName), [codigo, &oferecidos](QWidget &w) {
            auto &grelha = static_cast<WPesquisaNOVA &>(w);
            QApplication::setActiveWindow(&grelha);
            QCoreApplication::processEvents();
            wd::forms::ListView *l = grelha.lista();
            int linha = 0;
            for (int i = 1; i <= l->itemCount(); ++i) {
                oferecidos << l->text(i);
                if (l->text(i) == codigo)
                    linha = i;
            }
            ASSERT_GT(linha, 0) << codigo.toStdString();
            const QRect r = l->visualRect(l->model()->index(linha - 1, 1));
            QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, r.center());
            QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, r.center());
            QCoreApplication::processEvents();
        });
    }
};

TEST_F(OcorrenciaPesquisas, TheCustomerChosenInTheGridLeadsToItsContractPolesAndTechniciansWhenTheBoxIsLeft)
{
    FrmMovOcorrenciasINS &f = abre(0, QStringLiteral("N"));
    QStringList oferecidos;
    escolheNaGrelha(QStringLiteral("C1"), oferecidos);
    clica(c(f, "cmdCliente"));
    EXPECT_TRUE(prompts().unanswered().isEmpty());
    // Only customers with a pole of kind "Cliente", each once (C1 has two).
    EXPECT_EQ(oferecidos, QStringList{"C1"});
    EXPECT_EQ(c<QLineEdit>(f, "txtCliente")->text(), QStringLiteral("C1"));
    EXPECT_EQ(texto(f, "lblCliente"), QStringLiteral("Ana Lda"));
    EXPECT_EQ(f.focusWidget(), c(f, "txtCliente"));

    // Back in the form, leaving the box runs the chain.
    showActive(f);
    QTest::keyClick(c(f, "txtCliente"), Qt::Key_Tab);
    settle(3);
    EXPECT_EQ(coluna(lista(f, "lvwClienteContratos"), QStringLiteral("NumContrato")), QStringList{"0000000001"});
    EXPECT_EQ(coluna(lista(f, "lvwClientePolos"), QStringLiteral("codigo")), (QStringList{"00002", "00004"}));
    EXPECT_EQ(c<QLineEdit>(f, "txtResponsavel")->text(), QStringLiteral("Sr. Abel"));
    EXPECT_EQ(coluna(lista(f, "lvwTecnicos"), QStringLiteral("codigo")), QStringList{"00001"});
    EXPECT_EQ(coluna(lista(f, "lvwClienteProdutos"), QStringLiteral("codigo")), QStringList{"A"});
}

TEST_F(OcorrenciaPesquisas, AnotherContractClickedListsItsPolesAndTheirTechnicians)
{
    contrato(QStringLiteral("0000000002"), QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31"),
             {QStringLiteral("00004")});
    FrmMovOcorrenciasINS &f = novaDoCliente();
    ListView *contratos = lista(f, "lvwClienteContratos");
    ASSERT_EQ(coluna(contratos, QStringLiteral("NumContrato")), (QStringList{"0000000001", "0000000002"}));
    EXPECT_EQ(seleccionado(contratos, QStringLiteral("NumContrato")), QStringLiteral("0000000001"));
    clicaLinha(contratos, 2);
    EXPECT_EQ(coluna(lista(f, "lvwClientePolos"), QStringLiteral("codigo")), QStringList{"00004"});
    EXPECT_EQ(c<QLineEdit>(f, "txtResponsavel")->text(), QStringLiteral("Sra. Rita"));
    EXPECT_EQ(coluna(lista(f, "lvwTecnicos"), QStringLiteral("codigo")), QStringList{"00002"});
    EXPECT_EQ(lista(f, "lvwClienteProdutos")->itemCount(), 0);
    // Back to the first: its poles again, the first one chosen.
    clicaLinha(contratos, 1);
    EXPECT_EQ(coluna(lista(f, "lvwClientePolos"), QStringLiteral("codigo")), (QStringList{"00002", "00004"}));
    EXPECT_EQ(c<QLineEdit>(f, "txtResponsavel")->text(), QStringLiteral("Sr. Abel"));
    EXPECT_EQ(coluna(lista(f, "lvwTecnicos"), QStringLiteral("codigo")), QStringList{"00001"});
}

TEST_F(OcorrenciaPesquisas, TheKindsChosenInTheGridFillTheirBoxAndName)
{
    exec(QString::fromUtf8("insert into TabOcorrencias (Codigo,Descricao) values ('00002','Fuga de água')"));
    exec(QString::fromUtf8("insert into TabIntervencoes (Codigo,Descricao) values ('00002','Substituição')"));
    struct Caso {
        const char *botao, *caixa, *nome, *escolhido, *descricao;
    };
    const Caso casos[] = {
        {"cmdOcorrencia", "txtOcorrencia", "lblOcorrencia", "00002", "Fuga de água"},
        {"cmdIntervencao", "txtIntervencao", "lblIntervencao", "00002", "Substituição"},
    };
    FrmMovOcorrenciasINS &f = novaDoCliente();
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.botao);
        QStringList oferecidos;
        escolheNaGrelha(QString::fromLatin1(k.escolhido), oferecidos);
        clica(c(f, k.botao));
        EXPECT_TRUE(prompts().unanswered().isEmpty());
        EXPECT_EQ(oferecidos, (QStringList{"00001", "00002"}));
        EXPECT_EQ(c<QLineEdit>(f, k.caixa)->text(), QString::fromLatin1(k.escolhido));
        EXPECT_EQ(texto(f, k.nome), QString::fromUtf8(k.descricao));
        EXPECT_EQ(f.focusWidget(), c(f, k.caixa));
        // Back in the form, leaving the box keeps what the grid gave.
        showActive(f);
        QTest::keyClick(c(f, k.caixa), Qt::Key_Tab);
        EXPECT_NE(f.focusWidget(), c(f, k.caixa));
        settle(3);
        EXPECT_EQ(c<QLineEdit>(f, k.caixa)->text(), QString::fromLatin1(k.escolhido));
        EXPECT_EQ(texto(f, k.nome), QString::fromUtf8(k.descricao));
    }
    // The kinds chosen are what the save stores.
    escreveData(f, "edatDataConclusao", QStringLiteral("05-03-2024"));
    escreve(c(f, "txtHoraConclusao"), QStringLiteral("11:00"));
    clica(c(f, "cmdGravar"));
    EXPECT_EQ(aberto(), nullptr);
    EXPECT_EQ(rows(QStringLiteral("select Ocorrencia,Intervencao from MovOcorrencias")),
              (QList<QStringList>{{"00002", "00002"}}));
}

} // namespace
} // namespace ocorrencia_test
