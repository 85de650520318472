// The other taxes of a document line as the posting charges them: the
// entity's list, the product's definitions, the three formulas, the VAT on a
// tax, the zero-price rule and the line VAT rounding, in the caller's
// transaction on the caller's connection.

#include "impostos_fixture.h"

#include "platform/db/ado/read_cache.h"
#include "platform/runtime/rt_error.h"

#include <functional>
#include <iterator>
#include <optional>
#include <vector>

namespace impostos_linha_test {

using wd::test::ImpostosTest;

class ImpostosLinha : public ImpostosTest {
protected:
    void SetUp() override
    {
        ImpostosTest::SetUp();
        // Two taxes per unit, 1 and 2.
        definicao(QStringLiteral("'PA','A',1,0,0,0,0,0,0,1,''"));
        definicao(QStringLiteral("'PA','B',2,0,0,0,0,0,0,1,''"));
    }
    // The codes charged on a line of 3 units of PA for the entity.
    QStringList cobrados(const char *cliFor, const char *terceiro, const char *identifica)
    {
        Linha l;
        l.cliFor = QString::fromLatin1(cliFor);
        l.terceiro = QString::fromLatin1(terceiro);
        l.codigo = QStringLiteral("PA");
        l.identifica = QString::fromLatin1(identifica);
        l.quantidade = "3";
        lancaLinha(l);
        calcula(l);
        return linhasImpostos(l.identifica);
    }
    // The rows a document's lines leave, in the order written, as
    // "Identifica Produto Codigo Imposto".
    static QStringList impostosDoDocumento()
    {
        QStringList out;
        for (const QStringList &r : rows(
                 QStringLiteral("select Identifica,Produto,CodigoImposto,Imposto from ImpostosMovProduto "
                                "order by NumRegisto")))
            out << r.join(QLatin1Char(' '));
        return out;
    }
};

TEST_F(ImpostosLinha, TheListNamesTheTaxesCharged)
{
    entidade("Clientes", "CV", QString());
    entidade("Clientes", "CE", QStringLiteral(""));
    entidade("Clientes", "CA", QStringLiteral("A"));
    entidade("Clientes", "CAB", QString::fromUtf8("§A§B"));
    entidade("Clientes", "CB", QString::fromUtf8("A§B"));
    entidade("Clientes", "CX", QString::fromUtf8("§ §§ b "));
    entidade("Fornece", "FNN", QString::fromUtf8("§A-NN"));
    entidade("Fornece", "FSN", QString::fromUtf8("§A-SN"));
    entidade("Fornece", "FNS", QString::fromUtf8("§A/NS§B-NN"));
    // Listed twice: the last entry gives the flags.
    entidade("Fornece", "FAA", QString::fromUtf8("§A-SS§a-NS"));
    struct Caso {
        const char *cliFor, *terceiro;
        QStringList esperado;
    };
    const Caso casos[] = {
        {"C", "CV", {}},
        {"C", "CE", {}},
        {"C", "CA", {}}, // no "§": no entry
        {"C", "CAB", {"A 0 3 0 0   0 0 0 S N", "B 0 6 0 0   0 0 0 S N"}},
        {"C", "CB", {"B 0 6 0 0   0 0 0 S N"}}, // the text before the first "§" is no entry
        {"C", "CX", {"B 0 6 0 0   0 0 0 S N"}}, // blanks trimmed, empty pieces skipped
        {"C", "C??", {}},
        {"F", "FNN", {}},
        {"F", "FSN", {"A 0 3 0 0   0 0 0 N S"}},
        {"F", "FNS", {"A 0 3 0 0   0 0 0 S N"}},
        {"F", "FAA", {"A 0 3 0 0   0 0 0 S N"}},
    };
    int n = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.terceiro);
        const QByteArray id = "L" + QByteArray::number(++n);
        EXPECT_EQ(cobrados(c.cliFor, c.terceiro, id.constData()), c.esperado);
    }
}

TEST_F(ImpostosLinha, AMalformedSupplierListStopsTheCall)
{
    entidade("Fornece", "F2", QString::fromUtf8("§A-SS§XY"));
    QString vinte;
    for (int i = 0; i < 20; ++i)
        vinte += QString::fromUtf8("§C%1-SS").arg(i);
    entidade("Fornece", "F21", vinte + QString::fromUtf8("§A-SS"));
    // Empty pieces past the 20th are no entries.
    entidade("Fornece", "F20", vinte + QString::fromUtf8("§ §"));
    struct Caso {
        const char *terceiro;
        long erro;
    };
    for (const Caso &c : {Caso{"F2", wd::rterr::InvalidProcedureCall}, Caso{"F21", wd::rterr::SubscriptOutOfRange}}) {
        SCOPED_TRACE(c.terceiro);
        try {
            cobrados("F", c.terceiro, c.terceiro);
            ADD_FAILURE() << "no error";
        } catch (const wd::RtError &e) {
            EXPECT_EQ(e.number(), c.erro);
            EXPECT_TRUE(e.description().contains(QStringLiteral("fornecedor"))) << e.what();
        }
        EXPECT_EQ(contagem(QStringLiteral("ImpostosMovProduto")), 0);
    }
    EXPECT_EQ(cobrados("F", "F20", "F20"), QStringList());
    // An entity kind that is neither "C" nor "F".
    EXPECT_THROW(cobrados("X", "F20", "X1"), wd::RtError);
}

TEST_F(ImpostosLinha, TheThreeFormulasAndTheTaxsVat)
{
    entidade("Clientes", "CF", QString::fromUtf8("§F"));
    struct Caso {
        const char *nome;
        const char *definicao; // ValorUnitario .. MotivoIseIva after Produto and Codigo
        const char *quantidade, *preco, *valorIliquido, *totalDesconto;
        QStringList esperado;
    };
    const Caso casos[] = {
        // Incid_Iliquido, Factor1 0 and Factor2 10 on a gross value of 100.
        {"iliquido_sem_factor1", "0,0,10,0,1,0,0,1,'M01'", "1", "100", "100", "0", {"F 100 0 0 0  M01 0 0 0 S N"}},
        {"iliquido_10_50", "0,10,50,0,1,0,0,1,'M01'", "1", "100", "100", "0", {"F 100 5 0 0  M01 0 0 0 S N"}},
        // Incid_Desconto alone: minus the discount.
        {"desconto", "0,10,0,0,0,1,0,1,''", "1", "100", "100", "20", {"F -20 -2 0 0   0 0 0 S N"}},
        {"iliquido_menos_desconto", "0,10,0,0,1,1,0,1,''", "1", "100", "100", "20", {"F 80 8 0 0   0 0 0 S N"}},
        // Quantity: a zero factor stored as 1.
        {"quantidade", "0,2,0,0,0,0,0,1,''", "5", "1", "5", "0", {"F 0 10 0 0   2 1 1 S N"}},
        {"quantidade_3", "0,2,0.5,3,0,0,0,1,''", "5", "1", "5", "0", {"F 0 15 0 0   2 0.5 3 S N"}},
        // A positive amount per unit wins over the factors and flags; the
        // VAT on the tax from the unrounded 3.7035.
        {"unidade_com_iva", "1.2345,10,0,0,1,0,1,1,'M01'", "3", "1", "3", "0", {"F 0 3.7 0.85 23 23  0 0 0 S N"}},
        // Neither formula: flags Null, or all factors 0.
        {"flags_nulos", "0,2,0,0,NULL,NULL,0,1,''", "5", "1", "5", "0", {}},
        // A Null among the four fails the database's sum test.
        {"nulo", "1,0,0,NULL,0,0,0,1,''", "5", "1", "5", "0", {}},
        {"soma_zero", "0,0,0,0,1,0,0,1,''", "5", "1", "5", "0", {}},
        // Zero price: charged only when CalculaPrecoZero is not 0.
        {"preco_zero_nao", "1,0,0,0,0,0,0,0,''", "2", "0", "0", "0", {}},
        {"preco_zero_sim", "1,0,0,0,0,0,0,NULL,''", "2", "0", "0", "0", {"F 0 2 0 0   0 0 0 S N"}},
        // A percentage of 0: v and t both 0, no row.
        {"incidencia_zero", "0,10,0,0,1,0,1,1,''", "1", "0", "0", "0", {}},
    };
    int n = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const QString produto = QStringLiteral("PF%1").arg(++n);
        definicao(QStringLiteral("'%1','F',").arg(produto) + QLatin1String(c.definicao));
        Linha l;
        l.terceiro = QStringLiteral("CF");
        l.codigo = produto;
        l.identifica = QLatin1String(c.nome);
        l.quantidade = c.quantidade;
        l.preco = c.preco;
        l.valorIliquido = c.valorIliquido;
        l.totalDesconto = c.totalDesconto;
        lancaLinha(l);
        calcula(l);
        EXPECT_EQ(linhasImpostos(l.identifica), c.esperado);
    }
}

TEST_F(ImpostosLinha, TheRowCarriesTheLinesKeyAndTheSession)
{
    entidade("Clientes", "CF", QString::fromUtf8("§A"));
    Linha l;
    l.tipo = QStringLiteral("GTR");
    l.numero = QStringLiteral("00000042");
    l.terceiro = QStringLiteral("CF");
    l.codigo = QStringLiteral("PA");
    l.identifica = QStringLiteral("{ID}");
    lancaLinha(l);
    wd::ado::Connection nenhuma;
    impostos().CalculaImposto(QStringLiteral("C"), QStringLiteral("CF"), QStringLiteral("PA"),
                              QStringLiteral("MovProduto"), 0, l.identifica, l.tipo, l.numero, l.ano, nenhuma);
    EXPECT_EQ(nenhuma, wd::gConnEmpresa());
    const auto linhas = rows(QStringLiteral(
        "select Tipo,Numero,Ano,CliFor,Terceiro,Produto,Identifica,ValorUnitario,Utilizador,"
        "case when DataSys is null then 'sem data' else 'com data' end from ImpostosMovProduto"));
    ASSERT_EQ(linhas.size(), 1);
    EXPECT_EQ(linhas[0].mid(0, 7), (QStringList{"GTR", "00000042", "2024", "C", "CF", "PA", "{ID}"}));
    EXPECT_EQ(linhas[0].at(8), QStringLiteral("01"));
    EXPECT_EQ(linhas[0].at(9), QStringLiteral("com data"));
    // By record number the line is found whatever its Identifica.
    const qint32 outra = lancaLinha([&] {
        Linha m = l;
        m.identifica = QStringLiteral("{OUTRA}");
        return m;
    }());
    impostos().CalculaImposto(QStringLiteral("C"), QStringLiteral("CF"), QStringLiteral("PA"),
                              QStringLiteral("MovProduto"), outra, QStringLiteral("{NENHUMA}"), l.tipo, l.numero,
                              l.ano, nenhuma);
    EXPECT_EQ(linhasImpostos(QStringLiteral("{OUTRA}")).size(), 1);
    // Another product, or another document, is no line of this one.
    impostos().CalculaImposto(QStringLiteral("C"), QStringLiteral("CF"), QStringLiteral("PB"),
                              QStringLiteral("MovProduto"), 0, l.identifica, l.tipo, l.numero, l.ano, nenhuma);
    impostos().CalculaImposto(QStringLiteral("C"), QStringLiteral("CF"), QStringLiteral("PA"),
                              QStringLiteral("MovProduto"), 0, l.identifica, l.tipo, QStringLiteral("00000043"),
                              l.ano, nenhuma);
    EXPECT_EQ(contagem(QStringLiteral("ImpostosMovProduto")), 2);
}

TEST_F(ImpostosLinha, TheLineVatRoundingIsCappedByTheCompanysDecimals)
{
    definicao(QStringLiteral("'PD','D',0.3336,0,0,0,0,0,1,1,''"));
    entidade("Clientes", "D4", QString::fromUtf8("§D"), 4, 1);
    entidade("Clientes", "D3", QString::fromUtf8("§D"), 3, 1);
    entidade("Clientes", "D3T", QString::fromUtf8("§D"), 3, 2);
    entidade("Clientes", "D0", QString::fromUtf8("§D"), 0, 1);
    struct Caso {
        const char *terceiro;
        int casasEmpresa;
        const char *imposto, *iva;
    };
    // 0.3336 per unit, VAT at 23 %: 0.076728 held as 0.0767.
    const Caso casos[] = {
        {"D4", 2, "0.33", "0.08"}, {"D4", 4, "0.3336", "0.0767"}, {"D3", 0, "0.33", "0.08"},
        {"D3", 3, "0.334", "0.077"}, {"D3T", 3, "0.333", "0.076"}, {"D0", 2, "0", "0"},
    };
    int n = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.terceiro) + " " + std::to_string(c.casasEmpresa));
        wd::parametrosGerais().gCasasDecimais = c.casasEmpresa;
        Linha l;
        l.terceiro = QLatin1String(c.terceiro);
        l.codigo = QStringLiteral("PD");
        l.identifica = QStringLiteral("R%1").arg(++n);
        lancaLinha(l);
        calcula(l);
        EXPECT_EQ(linhasImpostos(l.identifica),
                  QStringList{QStringLiteral("D 0 %1 %2 23 23  0 0 0 S N")
                                  .arg(QLatin1String(c.imposto), QLatin1String(c.iva))});
    }
}

// A document's lines taxed one after another within its read scope: each
// takes its customer's list and its own line as this program left them.
// Another workstation's writes are not seen until the document ends.
TEST_F(ImpostosLinha, EachLineWithinADocumentTakesItsCustomerAndItsLineAsThisProgramLeftThem)
{
    entidade("Clientes", "CAB", QString::fromUtf8("§A§B"));
    entidade("Clientes", "CB", QString::fromUtf8("§B"));
    wd::test::OutroPosto outro(ficheiroDaEmpresa());
    ASSERT_TRUE(outro.aberto());
    struct Passo {
        const char *nome;
        std::function<void()> faz;
        const char *terceiro, *identifica;
        QStringList esperado;
    };
    const Passo passos[] = {
        {"the first line", [] {}, "CAB", "L1", {"A 0 3 0 0   0 0 0 S N", "B 0 6 0 0   0 0 0 S N"}},
        {"another workstation's change of the list",
         [&] { outro.executa("update Clientes set Impostos='§B' where Codigo='CAB'"); }, "CAB", "L2",
         {"A 0 3 0 0   0 0 0 S N", "B 0 6 0 0   0 0 0 S N"}},
        {"another customer", [] {}, "CB", "L3", {"B 0 6 0 0   0 0 0 S N"}},
        {"this program's write of the customers",
         [&] { exec(QString::fromUtf8("update Clientes set Impostos='§A' where Codigo='CAB'")); }, "CAB", "L4",
         {"A 0 3 0 0   0 0 0 S N"}},
        {"this program's write of the customer and of the line",
         [&] {
             exec(QString::fromUtf8("update Clientes set Impostos='§A§B' where Codigo='CAB'"));
             exec(QStringLiteral("update MovProduto set QuantNormal=5 where Identifica='L5'"));
         },
         "CAB", "L5", {"A 0 5 0 0   0 0 0 S N", "B 0 10 0 0   0 0 0 S N"}},
    };
    const wd::ado::ReadCacheScope documento;
    for (const Passo &passo : passos) {
        SCOPED_TRACE(passo.nome);
        Linha l;
        l.terceiro = QString::fromLatin1(passo.terceiro);
        l.codigo = QStringLiteral("PA");
        l.identifica = QString::fromLatin1(passo.identifica);
        l.quantidade = "3";
        lancaLinha(l);
        passo.faz();
        calcula(l);
        EXPECT_EQ(linhasImpostos(l.identifica), passo.esperado);
    }
}

// Within a document's read scope its lines and its products' definitions are
// read together: every line still charges what it charges on its own, the
// line the database returns first when several match.
TEST_F(ImpostosLinha, ADocumentTaxedWithinItsScopeChargesWhatEachLineAloneCharges)
{
    entidade("Clientes", "CAB", QString::fromUtf8("§A§B"));
    definicao(QStringLiteral("'PB','A',0.5,0,0,0,0,0,0,1,''"));
    definicao(QString::fromUtf8("'PÇ','B',3,0,0,0,0,0,0,1,''"));
    struct Lancada {
        const char *identifica, *produto, *quantidade;
        const char *numero = "00000001";
    };
    const Lancada lancadas[] = {
        {"L1", "PA", "1"}, {"L2", "PA", "2"}, {" ", "PB", "3"}, {"D", "PA", "4"}, {"D", "PA", "5"},
        {"Lc", "PA", "6"}, {"L7", "PZ", "7"}, {"L9", "PA ", "9"}, {"L1", "PA", "10", "00000002"},
        // A document with a code beyond ASCII: each of its lines read on its own.
        {"L8", "PÇ", "8", "00000003"}, {"L1", "PA", "11", "00000003"},
    };
    QList<qint32> numeros;
    for (const Lancada &x : lancadas) {
        Linha l;
        l.terceiro = QStringLiteral("CAB");
        l.numero = QLatin1String(x.numero);
        l.identifica = QLatin1String(x.identifica);
        l.codigo = QString::fromUtf8(x.produto);
        l.quantidade = x.quantidade;
        numeros << lancaLinha(l);
    }
    struct Pedido {
        qint32 numRegisto;
        const char *identifica, *produto;
        const char *numero = "00000001";
    };
    const Pedido pedidos[] = {
        {0, "L1", "PA"},        // by identifier
        {numeros[1], "?", "PA"}, // by record number, whatever the identifier
        {0, "", "PB"},          // blank identifier: by product alone
        {0, "D", "PA"},         // two lines match: the first returned
        {0, "LC", "PA"},        // the database's comparison ignores letter case
        {0, "L7", "PZ"},        // no definitions
        {0, "L9", "PA"},        // trailing blanks do not count
        {0, "L1", "PB"},        // no such line
        {numeros[2], "", "PA"}, // that record is another product's
        {0, "L8", "PÇ", "00000003"},
        {0, "L1", "PA", "00000003"},
    };
    const auto taxa = [&] {
        for (const Pedido &p : pedidos)
            impostos().CalculaImposto(QStringLiteral("C"), QStringLiteral("CAB"), QString::fromUtf8(p.produto),
                                      QStringLiteral("MovProduto"), p.numRegisto, QLatin1String(p.identifica),
                                      QStringLiteral("FAC"), QLatin1String(p.numero), QStringLiteral("2024"),
                                      wd::gConnEmpresa());
    };
    taxa();
    const QStringList sozinhas = impostosDoDocumento();
    EXPECT_EQ(sozinhas, (QStringList{"L1 PA A 1", "L1 PA B 2", "L2 PA A 2", "L2 PA B 4", "  PB A 1.5",
                                     "D PA A 4", "D PA B 8", "Lc PA A 6", "Lc PA B 12", "L9 PA  A 9",
                                     "L9 PA  B 18", QString::fromUtf8("L8 PÇ B 24"), "L1 PA A 11", "L1 PA B 22"}));
    exec(QStringLiteral("delete from ImpostosMovProduto"));
    {
        const wd::ado::ReadCacheScope documento;
        taxa();
    }
    EXPECT_EQ(impostosDoDocumento(), sozinhas);
}

// The closing asks each line's taxes of one kind after the document's lines
// are taxed: within the document's scope each answer is the one the line's
// own read gives, whatever rows the document had before, however its lines
// and their VAT codes are spelt, and whatever this program writes between.
TEST_F(ImpostosLinha, WithinADocumentEachLinesSumsAfterItsTaxesAreWhatItsOwnReadGives)
{
    entidade("Clientes", "CAB", QString::fromUtf8("§A§B"));
    definicao(QStringLiteral("'PV','A',1,0,0,0,0,0,1,1,''")); // bears VAT
    const auto linhaDe = [](const char *identifica, const char *produto, const char *quantidade,
                            const char *ivaTabela = "23", const char *terceiro = "CAB") {
        Linha l;
        l.terceiro = QLatin1String(terceiro);
        l.identifica = QLatin1String(identifica);
        l.codigo = QLatin1String(produto);
        l.quantidade = quantidade;
        l.ivaTabela = ivaTabela;
        return l;
    };
    struct Caso {
        const char *nome;
        std::vector<Linha> linhas;
        std::function<void(int)> antesDaLinha; // before the line of that place is taxed
    };
    const std::vector<Caso> casos = {
        {"lines with and without VAT", {linhaDe("L1", "PA", "1"), linhaDe("L2", "PV", "2")}, [](int) {}},
        {"a Null VAT code and a blank one",
         {linhaDe("L1", "PV", "1", nullptr), linhaDe("L2", "PV", "2", " "), linhaDe("L3", "PV", "3", "")},
         [](int) {}},
        {"rows the document had",
         {linhaDe("L1", "PA", "1"), linhaDe("L2", "PV", "2")},
         [](int i) {
             if (i == 0)
                 exec(QStringLiteral(
                     "insert into ImpostosMovProduto (Tipo,Numero,Ano,CliFor,Terceiro,Produto,Identifica,"
                     "CodigoImposto,TabIVA,Imposto,ValorIVA,Processa,Act_UPC) values "
                     "('FAC','00000001','2024','C','CAB','PV','L2','X','23',5,0,'S','N'),"
                     "('FAC','00000001','2024','C','CAB','PA','L1','Y','',7,0,'S','N')"));
         }},
        {"a line of the customer spelt otherwise", {linhaDe("L1", "PA", "1", "23", "cab"), linhaDe("L2", "PV", "2")},
         [](int) {}},
        {"a line spelt as another", {linhaDe("L1", "PV", "1"), linhaDe("l1", "PV", "2")}, [](int) {}},
        {"this program's write between two lines",
         {linhaDe("L1", "PV", "1"), linhaDe("L2", "PV", "2"), linhaDe("L3", "PV", "3")},
         [](int i) {
             if (i == 1)
                 exec(QStringLiteral("update ImpostosMovProduto set Imposto=50 where Identifica='L1'"));
         }},
    };
    // As the closing taxes them: for the document's customer, however its lines spell it.
    const auto taxa = [](const Linha &l) {
        impostos().CalculaImposto(QStringLiteral("C"), QStringLiteral("CAB"), l.codigo, QStringLiteral("MovProduto"),
                                  0, l.identifica, l.tipo, l.numero, l.ano, wd::gConnEmpresa());
    };
    const auto soma = [](const Linha &l, bool comIva) {
        wd::ado::Connection nenhuma;
        return impostos().Get_Imposto_ImpostosMovProduto(l.codigo, l.identifica, QStringLiteral("C"),
                                                         QStringLiteral("CAB"), QStringLiteral("FAC"),
                                                         QStringLiteral("00000001"), QStringLiteral("2024"), comIva,
                                                         {}, nenhuma, false);
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        exec(QStringLiteral("delete from MovProduto"));
        exec(QStringLiteral("delete from ImpostosMovProduto"));
        for (const Linha &l : c.linhas)
            lancaLinha(l);
        std::vector<wd::Currency> noDocumento;
        {
            const wd::ado::ReadCacheScope documento;
            for (size_t i = 0; i < c.linhas.size(); ++i) {
                c.antesDaLinha(int(i));
                taxa(c.linhas[i]);
            }
            // Asked twice: the first line under a mark reads itself.
            for (int vez = 0; vez < 2; ++vez)
                for (const Linha &l : c.linhas)
                    for (bool comIva : {true, false})
                        noDocumento.push_back(soma(l, comIva));
        }
        size_t k = 0;
        for (int vez = 0; vez < 2; ++vez)
            for (const Linha &l : c.linhas)
                for (bool comIva : {true, false}) {
                    SCOPED_TRACE(l.identifica.toStdString() + (comIva ? " with VAT" : " without"));
                    EXPECT_EQ(noDocumento[k++], soma(l, comIva));
                }
    }
    // The plain document's answers, as the line's own read gives them.
    exec(QStringLiteral("delete from MovProduto"));
    exec(QStringLiteral("delete from ImpostosMovProduto"));
    const Linha l1 = linhaDe("L1", "PA", "1"), l2 = linhaDe("L2", "PV", "2");
    lancaLinha(l1);
    lancaLinha(l2);
    {
        const wd::ado::ReadCacheScope documento;
        taxa(l1);
        taxa(l2);
        EXPECT_EQ(soma(l1, false), wd::test::dinheiro("3"));
        EXPECT_EQ(soma(l1, true), wd::Currency());
        EXPECT_EQ(soma(l2, true), wd::test::dinheiro("2"));
        EXPECT_EQ(soma(l2, false), wd::Currency());
    }
}

// The reads kept for a document follow this program's writes from the next
// line on: a definition changed, a line of a product the document did not
// have, a line another workstation added. Another workstation's change of a
// definition is seen once the document ends.
TEST_F(ImpostosLinha, WithinADocumentTheNextLineTakesTheDefinitionsAndLinesAsThisProgramLeftThem)
{
    entidade("Clientes", "CAB", QString::fromUtf8("§A§B"));
    definicao(QStringLiteral("'PN','A',7,0,0,0,0,0,0,1,''"));
    wd::test::OutroPosto outro(ficheiroDaEmpresa());
    ASSERT_TRUE(outro.aberto());
    struct Passo {
        const char *nome;
        std::function<void()> faz;
        const char *identifica, *produto;
        bool lancada; // the line posted by this program before the step
        QStringList esperado;
    };
    const Passo passos[] = {
        {"the first line", [] {}, "L1", "PA", true, {"A 0 3 0 0   0 0 0 S N", "B 0 6 0 0   0 0 0 S N"}},
        {"this program's change of a definition",
         [] { exec(QStringLiteral("update ProdutosImpostos set ValorUnitario=4 where Produto='PA' and Codigo='A'")); },
         "L2", "PA", true, {"A 0 12 0 0   0 0 0 S N", "B 0 6 0 0   0 0 0 S N"}},
        {"a product the document did not have", [] {}, "L3", "PN", true, {"A 0 21 0 0   0 0 0 S N"}},
        {"a line another workstation added",
         [&] {
             // L1's values as the file holds them.
             outro.executa("insert into MovProduto (Tipo,Numero,Ano,CliFor,Terceiro,Codigo,Identifica,QuantNormal,"
                           "Preco,ValorIliq,TotalDesconto,IvaTabela,IvaTaxa) select Tipo,Numero,Ano,CliFor,"
                           "Terceiro,Codigo,'L4',QuantNormal,Preco,ValorIliq,TotalDesconto,IvaTabela,IvaTaxa "
                           "from MovProduto where Identifica='L1'");
         },
         "L4", "PA", false, {"A 0 12 0 0   0 0 0 S N", "B 0 6 0 0   0 0 0 S N"}},
        {"another workstation's change of a definition",
         [&] {
             outro.executa("update ProdutosImpostos set ValorUnitario=ValorUnitario/2 where Produto='PA' "
                           "and Codigo='B'");
         },
         "L5", "PA", true, {"A 0 12 0 0   0 0 0 S N", "B 0 6 0 0   0 0 0 S N"}},
        {"the document ended", [] {}, "L6", "PA", true, {"A 0 12 0 0   0 0 0 S N", "B 0 3 0 0   0 0 0 S N"}},
    };
    std::optional<wd::ado::ReadCacheScope> documento(std::in_place);
    for (const Passo &passo : passos) {
        SCOPED_TRACE(passo.nome);
        Linha l;
        l.terceiro = QStringLiteral("CAB");
        l.codigo = QLatin1String(passo.produto);
        l.identifica = QLatin1String(passo.identifica);
        l.quantidade = "3";
        if (passo.lancada)
            lancaLinha(l);
        passo.faz();
        if (&passo == &passos[std::size(passos) - 1])
            documento.reset();
        calcula(l);
        EXPECT_EQ(linhasImpostos(l.identifica), passo.esperado);
    }
}

TEST_F(ImpostosLinha, RowsBelongToTheCallersTransaction)
{
    entidade("Clientes", "CAB", QString::fromUtf8("§A§B"));
    // A posting's own connection and transaction: the line just written is
    // read there, and the caller's rollback takes the taxes with it.
    wd::ado::Connection posting;
    posting.Open(connectionText());
    posting.BeginTrans();
    Linha l;
    l.terceiro = QStringLiteral("CAB");
    l.codigo = QStringLiteral("PA");
    l.identifica = QStringLiteral("T1");
    lancaLinha(l, QStringLiteral("MovProduto"), posting);
    calcula(l, posting);
    EXPECT_EQ(linhasImpostos(l.identifica, posting).size(), 2);
    posting.RollbackTrans();
    EXPECT_EQ(contagem(QStringLiteral("ImpostosMovProduto")), 0);

    // A failure part-way leaves the rows written before it for the caller:
    // B bears VAT and the line has no rate.
    exec(QStringLiteral("update ProdutosImpostos set ValorResulSujeitoIVA=1 where Codigo='B'"));
    posting.BeginTrans();
    l.ivaTaxa = nullptr;
    lancaLinha(l, QStringLiteral("MovProduto"), posting);
    EXPECT_THROW(calcula(l, posting), wd::RtError);
    EXPECT_EQ(linhasImpostos(l.identifica, posting), QStringList{"A 0 1 0 0   0 0 0 S N"});
    posting.RollbackTrans();
    EXPECT_EQ(contagem(QStringLiteral("ImpostosMovProduto")), 0);
    posting.Close();
}

} // namespace impostos_linha_test
