// The listings of the five service tables: headings and a row of each, the
// order options, the contract's dates and cut customer, and a row without a
// code printed but not counted.

#include "listagem_fixture.h"

#include "service/listings/frm_imp_tabelas.h"

#include <QRadioButton>

#include <gtest/gtest.h>

namespace listagem_tabelas_test {

using namespace wd;
using test::linha;
using test::textosDe;

// The customers serve several tests: one name fits its column, the other is long enough to be cut.
class ListagemTabelas : public test::ListagemTest {
protected:
    void SetUp() override
    {
        ListagemTest::SetUp();
        exec(QString::fromUtf8("insert into Clientes (Codigo,Descricao,Situacao) values "
                               "('0000000101','Ana Lda','A'),"
                               "('0000000102','Bruno Sociedade de Equipamentos Hoteleiros e de Restauração SA','A')"));
    }
    // Opens the form, prints to the screen and closes it, so that the next listing starts from a
    // new form. Gives the texts of the first page, or an empty list if the form did not open or no
    // page came. It uses EXPECT because the ASSERT macros need a function that returns void.
    template <class F> std::vector<test::TextoImpresso> imprime(const char *ecran = nullptr)
    {
        F *f = abreDoMenu<F>("mnuListagensdeTabelas");
        EXPECT_NE(f, nullptr);
        if (!f)
            return {};
        if (ecran)
            test::saveScreenshot(*f, QString::fromLatin1(ecran));
        const auto paginas = imprimeNoEcran(*f);
        EXPECT_EQ(paginas.size(), 1u);
        // The pages are held by value in paginas, so they can still be read after the form has
        // gone.
        f->unload();
        settle();
        return paginas.empty() ? std::vector<test::TextoImpresso>{} : textosDe(paginas[0]);
    }
};

TEST_F(ListagemTabelas, EachTableItsHeadingsAndItsRow)
{
    exec(QString::fromUtf8("insert into TabOcorrencias (Codigo,Descricao) values ('00001','Avaria')"));
    exec(QString::fromUtf8("insert into TabIntervencoes (Codigo,Descricao) values ('00001','Avaria')"));
    // The default pole 00002 and, below, the customer 0000000101 are codes of other tables. The
    // listings must find their descriptions there: "Loja Ana" for the technician's pole, "Ana Lda"
    // for the pole and the contract.
    exec(QString::fromUtf8("insert into TabTecnicos (Codigo,Descricao,PoloDefault) values ('00001','Rui Silva','00002')"));
    exec(QString::fromUtf8("insert into TabPolos (Codigo,Descricao,Tipo,Cliente) values "
                           "('00002','Loja Ana','Cliente','0000000101')"));
    exec(QString::fromUtf8("insert into TabContratos (NumContrato,Descricao,Cliente,DataInicio,DataFim) values "
                           "('CT00000001','Avença','0000000101','2024-01-01','2024-12-31')"));
    // xs[i] is the left edge of linha[i], so xs must not be the longer list. The member linha
    // hides the function of that name only inside the struct; the loop below uses both.
    struct Caso {
        std::vector<test::TextoImpresso> textos;
        QString titulo;
        QStringList titulos;
        QList<double> xs;
        QStringList linha;
    };
    // The listings are printed while this list is being built, in the order written, so a failure
    // inside imprime comes before the loop and does not carry the title as its trace.
    const QList<Caso> casos = {
        {imprime<service::FrmImpTabOcorrencias>("frmImpTabOcorrencias"), QStringLiteral("Listagem da Tabela de Ocorrências"),
         {QStringLiteral("Cód."), QStringLiteral("Descrição")}, {10, 20},
         {QStringLiteral("00001"), QStringLiteral("Avaria")}},
        {imprime<service::FrmImpTabIntervencoes>("frmImpTabIntervencoes"),
         QStringLiteral("Listagem da Tabela de Intervenções"), {QStringLiteral("Cód."), QStringLiteral("Descrição")},
         {10, 20}, {QStringLiteral("00001"), QStringLiteral("Avaria")}},
        {imprime<service::FrmImpTabTecnicos>("frmImpTabTecnicos"), QStringLiteral("Listagem da Tabela de Técnicos"),
         {QStringLiteral("Cód."), QStringLiteral("Descrição"), QStringLiteral("Pólo"), QStringLiteral("Descrição")},
         {10, 20, 110, 120},
         {QStringLiteral("00001"), QStringLiteral("Rui Silva"), QStringLiteral("00002"), QStringLiteral("Loja Ana")}},
        {imprime<service::FrmImpTabPolos>("frmImpTabPolos"), QStringLiteral("Listagem da Tabela de Pólos"),
         {QStringLiteral("Cód."), QStringLiteral("Descrição"), QStringLiteral("Cliente")}, {10, 20, 110},
         {QStringLiteral("00002"), QStringLiteral("Loja Ana"), QStringLiteral("Ana Lda")}},
        {imprime<service::FrmImpTabContratos>("frmImpTabContratos"), QStringLiteral("Listagem da Tabela de Contratos"),
         {QStringLiteral("Nº Contrato"), QStringLiteral("Descrição"), QStringLiteral("Data Início / Fim"),
          QStringLiteral("Cliente")},
         {10, 30, 100, 140},
         {QStringLiteral("CT00000001"), QStringLiteral("Avença"), QStringLiteral("01-01-2024 / 31-12-2024"),
          QStringLiteral("Ana Lda")}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.titulo.toStdString());
        EXPECT_EQ(linha(c.textos, 20), QStringList{c.titulo});
        // The contracts' heading ends in a blank.
        QStringList titulos;
        for (const QString &t : linha(c.textos, 33))
            titulos << t.trimmed();
        EXPECT_EQ(titulos, c.titulos);
        EXPECT_EQ(linha(c.textos, 38), c.linha);
        // Positions are checked through the values of the row, not the headings: the technicians
        // have "Descrição" twice, and a search by text could not tell those two columns apart.
        for (int i = 0; i < c.xs.size(); ++i) {
            const test::TextoImpresso *t = test::texto(c.textos, c.linha.at(i));
            ASSERT_NE(t, nullptr);
            EXPECT_NEAR(t->x, c.xs.at(i), 0.01) << c.linha.at(i).toStdString();
            EXPECT_EQ(t->tamanho, 8);
        }
        // The next row would stand at 38 + 4 = 42, so this shows that the listing has one row and
        // no more.
        EXPECT_TRUE(linha(c.textos, 42).isEmpty());
    }
}

TEST_F(ListagemTabelas, ContractsDatesAndTheirCustomerCutAt50mm)
{
    // Each contract lacks something different: an empty end date, a NULL start date, and a
    // customer code without a record.
    exec(QString::fromUtf8("insert into TabContratos (NumContrato,Descricao,Cliente,DataInicio,DataFim) values "
                           "('CT00000001','Sem fim','0000000102','2024-01-01',''),"
                           "('CT00000002','Sem início','0000000101',NULL,'2024-12-31'),"
                           "('CT00000003','Cliente que saiu','0000000999','2024-02-01','2024-02-29')"));
    const auto t = imprime<service::FrmImpTabContratos>();
    const QStringList um = linha(t, 38);
    ASSERT_EQ(um.size(), 4);
    // An empty end date leaves the separator with its trailing blank.
    EXPECT_EQ(um.at(2), QStringLiteral("01-01-2024 / "));
    EXPECT_TRUE(um.at(3).startsWith(QStringLiteral("Bruno")) && um.at(3).endsWith(QStringLiteral("...")))
        << um.at(3).toStdString();
    // The customer column starts at 140 and is 50 wide, so the cut name has to end by 190; the
    // 0.01 allows for rounding.
    EXPECT_LE(test::texto(t, um.at(3))->direita, 190.01);
    EXPECT_EQ(linha(t, 42), (QStringList{QStringLiteral("CT00000002"), QStringLiteral("Sem início"),
                                         QStringLiteral(" / 31-12-2024"), QStringLiteral("Ana Lda")}));
    // There is no customer 0000000999. The contract is still listed, with three texts instead of
    // four.
    EXPECT_EQ(linha(t, 46), (QStringList{QStringLiteral("CT00000003"), QStringLiteral("Cliente que saiu"),
                                         QStringLiteral("01-02-2024 / 29-02-2024")}));
}

TEST_F(ListagemTabelas, ByCodeAsTextOrByDescriptionAndANullCodePrintedButNotCounted)
{
    // Codes of different length show the text order: "10" comes before "9", where numbers would go
    // the other way. The row without a code comes before both.
    exec(QString::fromUtf8("insert into TabTecnicos (Codigo,Descricao,PoloDefault) values "
                           "('9','Zé Norte',''),('10','Ana Costa','00009'),(NULL,'Sem código',NULL)"));
    auto *f = abreDoMenu<service::FrmImpTabTecnicos>("mnuListagensdeTabelas");
    ASSERT_NE(f, nullptr);
    double maximo = 0;
    naPagina(1, [&] { maximo = barra()->max(); });
    auto t = textosDe(imprimeNoEcran(*f).at(0));
    // Three rows are printed against a maximum of 2, so the number of rows to print must not be
    // taken from the bar.
    EXPECT_EQ(maximo, 2) << "the count takes the rows with a code";
    // Codes sort as text; no default pole: code and description only.
    EXPECT_EQ(linha(t, 38), QStringList{QStringLiteral("Sem código")});
    // Pole 00009 has no record, so its code stands without a description after it.
    EXPECT_EQ(linha(t, 42), (QStringList{QStringLiteral("10"), QStringLiteral("Ana Costa"), QStringLiteral("00009")}));
    EXPECT_EQ(linha(t, 46), (QStringList{QStringLiteral("9"), QStringLiteral("Zé Norte")}));
    // A radio button reacts to clicks on its indicator or label, not on the empty space beside
    // them, so the click goes close to the left edge at half height.
    QTest::mouseClick(f->ordemDescricao(), Qt::LeftButton, {}, QPoint(5, f->ordemDescricao()->height() / 2));
    ASSERT_TRUE(f->ordemDescricao()->isChecked());
    t = textosDe(imprimeNoEcran(*f).at(0));
    // The same form prints again, now in the order Ana Costa, Sem código, Zé Norte. In the middle
    // row the description is text 0 instead of 1, because no code precedes it.
    EXPECT_EQ(linha(t, 38).value(1), QStringLiteral("Ana Costa"));
    EXPECT_EQ(linha(t, 42).value(0), QStringLiteral("Sem código"));
    EXPECT_EQ(linha(t, 46).value(1), QStringLiteral("Zé Norte"));
    EXPECT_TRUE(f->ordemDescricao()->isChecked()) << "the option stays as the user left it";
}

} // namespace listagem_tabelas_test
