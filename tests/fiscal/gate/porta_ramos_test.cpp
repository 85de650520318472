// The print gate's quieter branches, asked as the layout printer asks it:
// which years the signature and control checks skip, what the signature check
// is given for receipts and annulled documents, and the NULLs that never bring
// a refusal in the exemption and outside-document checks.

#include "porta_impressao_fixture.h"

#include "platform/forms/constants.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {
namespace porta_ramos {

const QString kTituloControlo = QStringLiteral("Controlo Impressão de Documentos");
// Written out in full with its CR LF pairs, because the text recorded from the box is compared
// with it character by character.
const QString kIsencao = QStringLiteral(
    "Não definiu o motivo de Isenção do IVA!\r\n\r\nIndique o motivo de isenção deste documento no WPravenor "
    "(alteração dos motivos de isenção do documento).\r\nPara os documentos seguintes, preencha o motivo de "
    "isenção na Tabela do IVA ou, nos documentos sem IVA, no Tipo de Movimento.");
const QString kExterior = QStringLiteral("Não pode imprimir este Documento porque não foi gerado a partir do WPravenor!");

// Asks the gate without printing, so a true answer leaves no preview to close and the boxes
// recorded are the gate's own. The helpers move the document to another year or give it an
// annulled copy.
class PortaRamos : public wd::test::PortaImpressaoTest {
protected:
    // Asks the gate with messages on, answering `texto` when given; the
    // boxes it showed, as title|text.
    bool pede(const QString &texto, QStringList &caixas, const QString &ano = QStringLiteral("2024"))
    {
        // Records from earlier questions in the same test stay in the list; reading starts after
        // them.
        const qsizetype desde = prompts().records().size();
        if (!texto.isEmpty())
            prompts().expectMessage(texto, wd::forms::vbOK);
        // The qualified name is needed: the variable pode is already in scope in its own
        // initialiser and would hide the function.
        const bool pode = PortaImpressaoTest::pode(true, ano);
        EXPECT_TRUE(prompts().unanswered().isEmpty());
        const auto &registos = prompts().records();
        // Boxes are added to the caller's list, so a test that asks again after a refusal has to
        // clear it first.
        for (qsizetype i = desde; i < registos.size(); ++i)
            caixas << registos[i].title + u'|' + registos[i].text;
        return pode;
    }
    // Moves the invoice and its lines together, since the year is part of their key. The opening
    // year goes back to 2009, otherwise the fixture's 2020 would have the gate refuse 2010 and
    // 2011 before the checks under test.
    static void ano(const QString &a)
    {
        exec(QStringLiteral("update MovCliente set Ano='%1'").arg(a));
        exec(QStringLiteral("update MovProduto set Ano='%1'").arg(a));
        exec(QStringLiteral("update ParamGeral set AnoCalculo='2009'"));
    }
    // The annulled copy of the invoice, with the given columns.
    static void copiaAnulada(const QString &colunas, const QString &valores)
    {
        exec(QStringLiteral("update MovCliente set Estado='A'"));
        // Column names and values go into the statement as given, so both lists must have the same
        // order and texts must bring their quotes. The original is marked annulled as well,
        // because a copy is not read for a document that is not.
        exec(QStringLiteral("insert into LOG_MovCliente (Tipo, Numero, Ano, Estado, %1) values ('FAC', '00000015', "
                            "'2024', 'A', %2)")
                 .arg(colunas, valores));
    }
};

// A signed type's document of 2010 skips the signature and the control
// value, yet still meets the exemption and outside-document checks.
TEST_F(PortaRamos, TheYear2010SkipsTheSignatureAndTheControlValue)
{
    ano(QStringLiteral("2010"));
    // Both doubles would now refuse, so the pass below is possible just because neither is asked.
    assinaturaValida = false;
    controloValido = false;
    QStringList caixas;
    EXPECT_TRUE(pede({}, caixas, QStringLiteral("2010")));
    EXPECT_TRUE(vistas.empty());
    EXPECT_TRUE(controlos.isEmpty());
    EXPECT_EQ(caixas, QStringList());

    // The second VAT slot has a code, rate 0 and an empty reason, which is what the exemption
    // check refuses.
    exec(QStringLiteral("update MovCliente set TabIva2='04', TaxIva2=0, TabIva2MotivoIse=''"));
    EXPECT_FALSE(pede(kIsencao, caixas, QStringLiteral("2010")));
    EXPECT_EQ(caixas, QStringList{kTituloControlo + u'|' + kIsencao});
    caixas.clear();
    // The reason is now given, so the gate gets past the exemption check and reaches the one for
    // outside documents, which these columns fail.
    exec(QStringLiteral("update MovCliente set TabIva2MotivoIse='M07', Utilizador='00', VersaoApp='', Hash='', "
                        "Hash_Quelt='', SerieRecuperado='', NumeroRecuperado='', HashControl=0, "
                        "NotaCertificacao='Cópia do documento original'"));
    EXPECT_FALSE(pede(kExterior, caixas, QStringLiteral("2010")));
    EXPECT_EQ(caixas, QStringList{kTituloControlo + u'|' + kExterior});
    // Still empty after three questions, two of them refused by later checks.
    EXPECT_TRUE(vistas.empty());
    EXPECT_TRUE(controlos.isEmpty());
}

TEST_F(PortaRamos, From2011BothChecksAreAsked)
{
    ano(QStringLiteral("2011"));
    QStringList caixas;
    EXPECT_TRUE(pede({}, caixas, QStringLiteral("2011")));
    ASSERT_EQ(vistas.size(), 1u);
    // The closing 1 is the message flag, which pede() turns on.
    EXPECT_EQ(controlos, QStringList{QStringLiteral("FAC 00000015 2011 1")});
    // Check 5 skips an unsigned type; check 7 is asked still.
    exec(QStringLiteral("update TabTipoMov set ControloHash=NULL"));
    EXPECT_TRUE(pede({}, caixas, QStringLiteral("2011")));
    // Still one call after the second question, while the control value has two: the type's
    // signing flag governs the first check and not the second.
    EXPECT_EQ(vistas.size(), 1u);
    EXPECT_EQ(controlos.size(), 2);
}

// What the signature check is given, by the kind of document.
struct Argumentos {
    // total and irs are text turned into Currency for the comparison, so "12.50" and a stored 12.5
    // are equal.
    const char *nome;
    QStringList sql;
    QString data;
    const char *total;
    const char *irs; // "" for NULL
};

void PrintTo(const Argumentos &a, std::ostream *os) { *os << a.nome; }

std::vector<Argumentos> argumentos()
{
    // The statements are pieces the cases combine, and their figures differ so that a result tells
    // its source: totals are 12.50 on the invoice, 30 when printed, 99 on the copy and 44 on the
    // copy when printed; withholdings are 0 or 2 on the invoice and 5 on the copy.
    const QString recibo = QStringLiteral("update TabTipoMov set Recibo=1");
    const QString impresso = QStringLiteral("update MovCliente set DataPrint='2024-04-01', TotalDocPrint=30, ValorIRS=2");
    const QString copia = QStringLiteral("insert into LOG_MovCliente (Tipo, Numero, Ano, Estado, TotalDoc, ValorIRS, "
                                         "DataPrint, TotalDocPrint) values ('FAC', '00000015', '2024', 'A', 99, 5, "
                                         "'2024-05-02', 44)");
    const QString anulado = QStringLiteral("update MovCliente set Estado='A'");
    // Two choices cross here. A receipt takes the print date and print total, another document its
    // own; an annulled document takes total and withholding from its copy, if there is one. The
    // annulled receipt makes both choices and gets 2024-05-02, 44.00 and 5. A receipt that was not
    // printed gives an empty date and 0.00 instead of stopping the gate.
    return {
        {"an invoice: its date and total", {}, QStringLiteral("2024-03-05"), "12.50", "0"},
        {"a withholding of NULL", {QStringLiteral("update MovCliente set ValorIRS=NULL")}, QStringLiteral("2024-03-05"),
         "12.50", ""},
        {"a receipt: the print date and total", {recibo, impresso}, QStringLiteral("2024-04-01"), "30.00", "2"},
        {"a receipt never printed", {recibo, QStringLiteral("update MovCliente set DataPrint=NULL, TotalDocPrint=NULL")},
         QString(), "0.00", "0"},
        {"annulled: the copy's total and withholding", {impresso, anulado, copia}, QStringLiteral("2024-03-05"), "99.00",
         "5"},
        {"an annulled receipt: the copy's print date and total", {recibo, impresso, anulado, copia},
         QStringLiteral("2024-05-02"), "44.00", "5"},
        {"annulled without a copy: its own values", {impresso, anulado}, QStringLiteral("2024-03-05"), "12.50", "2"},
        {"a copy of a document not annulled is not read", {impresso, copia}, QStringLiteral("2024-03-05"), "12.50",
         "2"},
    };
}

// Inherits the helpers of PortaRamos and adds the case; the doubles come from the fixture's SetUp.
class PortaArgumentos : public PortaRamos, public ::testing::WithParamInterface<Argumentos> {};

TEST_P(PortaArgumentos, TheSignatureCheckIsGivenTheValuesOfItsKind)
{
    const Argumentos &a = GetParam();
    for (const QString &sql : a.sql)
        exec(sql);
    QStringList caixas;
    EXPECT_TRUE(pede({}, caixas));
    // ASSERT and not EXPECT, because front() on an empty vector is undefined.
    ASSERT_EQ(vistas.size(), 1u);
    const Assinatura &v = vistas.front();
    EXPECT_EQ(v.hash, QStringLiteral("HASH2"));
    EXPECT_EQ(v.hashControl, 1);
    EXPECT_EQ(v.tipo, QStringLiteral("FAC"));
    EXPECT_EQ(v.numero, QStringLiteral("00000015"));
    EXPECT_EQ(v.entidade, QStringLiteral("C"));
    EXPECT_EQ(v.data, a.data);
    EXPECT_EQ(v.total, *wd::Currency::parse(QString::fromLatin1(a.total)));
    // An empty text in the case means NULL, which must reach the check as NULL and not be turned
    // into 0.
    if (*a.irs == '\0')
        EXPECT_TRUE(v.irs.isNull());
    else
        EXPECT_EQ(v.irs.toCurrency(), *wd::Currency::parse(QString::fromLatin1(a.irs)));
    EXPECT_EQ(v.versao.toString(), QStringLiteral("000400000400"));
    // Date and time are looked for apart, so the test does not depend on what stands between them.
    EXPECT_TRUE(v.dataSys.startsWith(QStringLiteral("2024-03-05"))) << v.dataSys.toStdString();
    EXPECT_TRUE(v.dataSys.contains(QStringLiteral("10:20:30"))) << v.dataSys.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Casos, PortaArgumentos, ::testing::ValuesIn(argumentos()));

// The exemption check on the annulled copy of an annulled document.
TEST_F(PortaRamos, AnAnnulledDocumentMeetsTheExemptionCheckOnItsCopy)
{
    QStringList caixas;
    // The invoice's own row stays sound, so the refusal can come from the copy alone.
    copiaAnulada(QStringLiteral("TabIva1, TaxIva1, TabIva2, TaxIva2, TabIva2MotivoIse, TotalDoc"),
                 QStringLiteral("'23', 23, '04', 0, '', 12.5"));
    EXPECT_FALSE(pede(kIsencao, caixas));
    EXPECT_EQ(caixas, QStringList{kTituloControlo + u'|' + kIsencao});
    caixas.clear();
    exec(QStringLiteral("update LOG_MovCliente set TabIva2MotivoIse='M07'"));
    // The roles are exchanged: the copy has its reason and the original lacks one. The gate lets
    // it through, which shows that the original's slots are not read once it is annulled.
    exec(QStringLiteral("update MovCliente set TabIva2='04', TaxIva2=0, TabIva2MotivoIse=''"));
    EXPECT_TRUE(pede({}, caixas));
    EXPECT_EQ(caixas, QStringList());
}

// One statement on the sound invoice and whether the exemption check must refuse after it.
struct Isencao {
    const char *nome;
    const char *sql;
    bool recusa;
};

void PrintTo(const Isencao &c, std::ostream *os) { *os << c.nome; }

class PortaIsencao : public PortaRamos, public ::testing::WithParamInterface<Isencao> {};

TEST_P(PortaIsencao, NullsNeverRefuse)
{
    const Isencao &c = GetParam();
    // Runs over the fixture's row, whose first slot is 23 at rate 23 and gives no cause for
    // refusal.
    exec(QString::fromUtf8(c.sql));
    QStringList caixas;
    // Where no refusal is foreseen no answer is queued and the list of boxes must be empty.
    EXPECT_EQ(pede(c.recusa ? kIsencao : QString(), caixas), !c.recusa);
    EXPECT_EQ(caixas, c.recusa ? QStringList{kTituloControlo + u'|' + kIsencao} : QStringList());
}

// Two rules are tried. A slot with a code and rate 0 needs a reason: '' refuses, while a NULL
// code, rate or reason does not. With the four codes empty, the first slot's reason is asked for
// instead, unless Impselo is 1. NULL works both ways here: in one of the codes or in the reason it
// lets the document print, but in Impselo it does not count as stamp duty, so the refusal stands.
INSTANTIATE_TEST_SUITE_P(
    Casos, PortaIsencao,
    ::testing::Values(
        Isencao{"rate 0, no reason", "update MovCliente set TabIva2='04', TaxIva2=0, TabIva2MotivoIse=''", true},
        Isencao{"a NULL code", "update MovCliente set TabIva2=NULL, TaxIva2=0, TabIva2MotivoIse=''", false},
        Isencao{"a NULL rate", "update MovCliente set TabIva2='04', TaxIva2=NULL, TabIva2MotivoIse=''", false},
        Isencao{"a NULL reason", "update MovCliente set TabIva2='04', TaxIva2=0, TabIva2MotivoIse=NULL", false},
        Isencao{"no codes, no reason", "update MovCliente set TabIva1='', TabIva2='', TabIva3='', TabIva4='', "
                                       "TabIva1MotivoIse=''",
                true},
        Isencao{"no codes, a NULL reason", "update MovCliente set TabIva1='', TabIva2='', TabIva3='', TabIva4='', "
                                           "TabIva1MotivoIse=NULL",
                false},
        Isencao{"no codes but a NULL one", "update MovCliente set TabIva1='', TabIva2='', TabIva3='', TabIva4=NULL, "
                                           "TabIva1MotivoIse=''",
                false},
        Isencao{"no codes, stamp duty", "update MovCliente set TabIva1='', TabIva2='', TabIva3='', TabIva4='', "
                                        "TabIva1MotivoIse='', Impselo=1",
                false},
        Isencao{"no codes, stamp duty NULL", "update MovCliente set TabIva1='', TabIva2='', TabIva3='', TabIva4='', "
                                             "TabIva1MotivoIse='', Impselo=NULL",
                true},
        Isencao{"a receipt's class", "update TabTipoMov set TipoMovClassifica='RC'", false}));

// A row that the suite's main program did not generate; a NULL in any of
// its columns lets it print. (A NULL VersaoApp never gets here: the SAF-T
// class check before it refuses the document.)
class PortaExterior : public PortaRamos, public ::testing::WithParamInterface<const char *> {
protected:
    void SetUp() override
    {
        // The base must run first: it writes a generated, signed invoice, and the update below
        // replaces the marks of that origin.
        PortaRamos::SetUp();
        exec(QStringLiteral("update MovCliente set Utilizador='00', VersaoApp='', Hash='', Hash_Quelt='', "
                            "SerieRecuperado='', NumeroRecuperado='', HashControl=0, "
                            "NotaCertificacao='Cópia do documento original'"));
    }
};

TEST_P(PortaExterior, ANullInAnyColumnLetsItPrint)
{
    QStringList caixas;
    // Asked once before the change, to prove that the row is refused; without this the pass below
    // could have another cause.
    EXPECT_FALSE(pede(kExterior, caixas));
    EXPECT_EQ(caixas, QStringList{kTituloControlo + u'|' + kExterior});
    caixas.clear();
    // The parameter is a column's name and is put in unquoted. Hash may be NULL here without the
    // signature check refusing, since its double answers true.
    exec(QStringLiteral("update MovCliente set %1=NULL").arg(QString::fromLatin1(GetParam())));
    EXPECT_TRUE(pede({}, caixas));
    EXPECT_EQ(caixas, QStringList());
}

// The columns are those PortaExterior::SetUp writes, without VersaoApp. A column added to the
// outside-document check belongs in both places.
INSTANTIATE_TEST_SUITE_P(Colunas, PortaExterior,
                         ::testing::Values("SerieRecuperado", "NumeroRecuperado", "Utilizador", "Hash", "HashControl",
                                           "Hash_Quelt", "NotaCertificacao"));

} // namespace porta_ramos
} // namespace
