// The print gate with the real signature and control-value checks: a signed
// chain of invoices printed through its layout, to a PDF read back by
// pdftotext, then each stored value changed and the print refused with its
// box, nothing drawn and nothing kept or counted.

#include "porta_real_fixture.h"

#include "fiscal/signing/gerar_assinatura.h"
#include "platform/forms/constants.h"
#include "support/pdf_tools.h"

#include <QFile>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {
namespace porta_real {

using wd::test::PortaRealTest;

// Stands before kAssinatura, which uses it: constants at namespace scope in one source are
// initialised in the order written.
const QString kCrLf = QStringLiteral("\r\n");
const QString kTituloAssinatura = QStringLiteral("Controlo de Assinaturas");
// The whole text, line break included, because the boxes are compared exactly.
const QString kAssinatura = QStringLiteral("Não pode Imprimir este Documento porque a Assinatura não é Válida!") + kCrLf
                            + QStringLiteral("Por favor contacte o seu administrador.");

QString anomalia(int i)
{
    // Pastes i after seven zeros, so it matches the eight-digit number only for 1 to 9:
    // anomalia(2) names 00000002.
    return QStringLiteral("Foi detectada uma anomalia no documento FAC nº0000000%1 de 2024!").arg(i) + kCrLf
           + QStringLiteral("Favor de contactar o fornecedor do programa.");
}

// Adds to the fixture what the refusals need: reading back the boxes shown, and a print that knows
// which box to expect.
class PortaReal : public PortaRealTest {
protected:
    // The boxes shown since `desde`, as title|text (the preview left out).
    QStringList caixas(qsizetype desde)
    {
        QStringList r;
        const auto &registos = prompts().records();
        // `desde` is the record count taken before a print, so boxes of earlier prints stay out; 0
        // covers the whole test.
        for (qsizetype i = desde; i < registos.size(); ++i)
            if (registos[i].formName != QLatin1String("WVSPrint"))
                r << registos[i].title + u'|' + registos[i].text;
        return r;
    }
    // Prints invoice i expecting the box `texto` (none: it prints); the
    // boxes shown, and whether a preview opened.
    QStringList imprimeComCaixa(int i, const QString &texto, bool &imprimiu)
    {
        // Taken before anything is printed, so that caixas returns just what this print shows.
        const qsizetype desde = prompts().records().size();
        // The answer has to be registered before the print, which is what brings the box up.
        if (!texto.isEmpty())
            prompts().expectMessage(texto, wd::forms::vbOK);
        const QString antes = rasto();
        if (texto.isEmpty()) {
            // Printed means a preview of exactly one page; no preview leaves the count at 0 and
            // gives false.
            imprimiu = paginasNoEcran(i) == 1;
        } else {
            // A refusal is judged by its traces: the history, the tax rows and the counter must
            // read the same as before the call.
            imprimeDocumento(i);
            imprimiu = false;
            EXPECT_EQ(rasto(), antes) << "nothing kept or counted";
        }
        EXPECT_TRUE(prompts().unanswered().isEmpty());
        return caixas(desde);
    }
};

TEST_F(PortaReal, ASignedInvoicePrintsToAPdfWithItsNote)
{
    // Invoice 2 is used because it has a predecessor, so its signature is a chained one.
    const QString nota = valor(QStringLiteral("select NotaCertificacao from MovCliente where Numero='00000002'"));
    const QString hash = valor(QStringLiteral("select Hash from MovCliente where Numero='00000002'"));
    // Fatal on purpose: in a shorter text mid(30, 1) could be empty and the code below would lose
    // a character.
    ASSERT_EQ(hash.size(), 172);
    // The 1st, 11th, 21st and 31st characters of the signature; the stored note must start with
    // these four and a hyphen.
    const QString codigo = hash.mid(0, 1) + hash.mid(10, 1) + hash.mid(20, 1) + hash.mid(30, 1);
    EXPECT_EQ(nota, codigo + u'-' + QString::fromUtf16(wd::fiscal::NotaProgramaCertificado));

    const QString antes = rasto();
    const QString nome = imprimeDocumento(2, true);
    // Fatal, since there would be no file to read the text from.
    ASSERT_TRUE(QFile::exists(nome)) << nome.toStdString();
    EXPECT_NE(rasto(), antes) << "a print keeps its history";
    const QString texto = wd::test::pdfText(nome, 1, 1);
    EXPECT_TRUE(texto.contains(QStringLiteral("FACTURA"))) << texto.toStdString();
    // The stored note must be found whole in the text of page 1, so a cut or wrapped note fails
    // here.
    EXPECT_TRUE(texto.contains(nota)) << texto.toStdString();
    EXPECT_TRUE(prompts().unanswered().isEmpty());
    EXPECT_EQ(caixas(0), QStringList());
    // The checks on the text do not end the test when they fail, so the PDF is removed in that
    // case too.
    QFile::remove(nome);
}

// One change to the stored data, with what each of the three invoices must do after it.
struct Adulteracao {
    const char *nome;
    // Run in order once SetUp has posted and stamped everything, so they alter finished documents.
    // An empty list is the control case.
    QStringList sql;
    // The box of invoices 1 to 3 in turn ("" prints); a title of "*" is not compared.
    QString titulo[3];
    // Indexed by invoice number less one. This text alone decides whether a print is expected;
    // where it is empty the title is not read.
    QString texto[3];
};

// The cases show how far each change reaches. Total, date, posting time and withholding belong to
// the invoice's own signature: raising invoice 2 from 7.50 to 8.50 stops only invoice 2. The
// stored signature also feeds the next one, so altering or emptying it stops 2 and 3, and deleting
// invoice 2 stops 3. A moved layout field stops all three.
std::vector<Adulteracao> adulteracoes()
{
    const QString a = kTituloAssinatura;
    const QString s = kAssinatura;
    const QString layout = QStringLiteral("O Layout de Impressão foi alterado indevidamente!") + kCrLf
                           + QStringLiteral("Favor contactar o responsável.");
    const QString impressao = QStringLiteral("IMPRESSÃO DE DOCUMENTOS");
    // The control value covers the lines. An added line of price 0 is refused although the amounts
    // still add up, and a value copied from invoice 1 does not fit invoice 2. A missing value, or
    // a table missing when it is read, also refuses the print rather than letting it through.
    return {
        {"nothing changed", {}, {}, {}},
        {"the total changed",
         {QStringLiteral("update MovCliente set TotalDoc=TotalDoc+1 where Numero='00000002'")},
         {{}, a, {}},
         {{}, s, {}}},
        {"the date changed",
         {QStringLiteral("update MovCliente set Data='2024-03-07' where Numero='00000002'")},
         {{}, a, {}},
         {{}, s, {}}},
        {"the posting time changed",
         {QStringLiteral("update MovCliente set DataSys='2024-03-06 10:20:33' where Numero='00000002'")},
         {{}, a, {}},
         {{}, s, {}}},
        {"the withholding added",
         {QStringLiteral("update MovCliente set ValorIRS=1 where Numero='00000002'")},
         {{}, a, {}},
         {{}, s, {}}},
        {"the signature changed: it and the next one",
         // A signature's first character is the posting time's chance: one in 64 is already 'X'.
         {QStringLiteral("update MovCliente set Hash=case when left(Hash,1)='X' then 'Y' else 'X' end"
                         "+substring(Hash,2,200) where Numero='00000002'")},
         {{}, a, a},
         {{}, s, s}},
        {"the signature emptied",
         {QStringLiteral("update MovCliente set Hash='' where Numero='00000002'")},
         {{}, a, a},
         {{}, s, s}},
        {"the document before deleted",
         {QStringLiteral("delete from MovCliente where Numero='00000002'")},
         {{}, {}, a},
         {{}, {}, s}},
        {"a line's price changed",
         {QStringLiteral("update MovProduto set Preco=9.5 where Numero='00000002' and Codigo='P002'")},
         {{}, QStringLiteral("*"), {}},
         {{}, anomalia(2), {}}},
        {"a line added",
         {QStringLiteral("insert into MovProduto (Codigo, Descricao, Tipo, Numero, Ano, Data, Preco, QuantNormal) "
                         "values ('P009', 'Artigo 9', 'FAC', '00000003', '2024', '2024-03-07', 0, 1)")},
         {{}, {}, QStringLiteral("*")},
         {{}, {}, anomalia(3)}},
        {"the control value changed",
         {QStringLiteral("update MovCliente set Hash_Quelt=(select Hash_Quelt from MovCliente where "
                         "Numero='00000001') where Numero='00000002'")},
         {{}, QStringLiteral("*"), {}},
         {{}, anomalia(2), {}}},
        {"the control value emptied",
         {QStringLiteral("update MovCliente set Hash_Quelt=NULL where Numero='00000001'")},
         {QStringLiteral("*"), {}, {}},
         {anomalia(1), {}, {}}},
        {"the control value's read fails",
         {QStringLiteral("drop table DadosTransporte")},
         {QStringLiteral("*"), QStringLiteral("*"), QStringLiteral("*")},
         {anomalia(1), anomalia(2), anomalia(3)}},
        {"a field of the layout moved",
         {QStringLiteral("update PCampos set y=y+1 where fieldid='MovCliente.NotaCertificacao'")},
         {impressao, impressao, impressao},
         {layout, layout, layout}},
    };
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Adulteracao; without it a failing case would be shown as raw bytes.
void PrintTo(const Adulteracao &c, std::ostream *os) { *os << c.nome; }

// PortaReal already derives from the GoogleTest base class, so only the parameter interface is
// mixed in.
class PortaRealAdulterada : public PortaReal, public ::testing::WithParamInterface<Adulteracao> {};

TEST_P(PortaRealAdulterada, ThePrintIsRefusedWithItsBox)
{
    const Adulteracao &c = GetParam();
    for (const QString &sql : c.sql)
        exec(sql);
    // All three invoices are printed in each case, which proves both that the altered one is
    // refused and that the others are left alone.
    for (int i = 1; i <= kDocumentos; ++i) {
        SCOPED_TRACE(i);
        // The deleted invoice has an empty text in the table, which would otherwise be taken to
        // mean that it prints.
        if (valor(QStringLiteral("select count(*) from MovCliente where Numero=") + wd::db::sqlQuote(numero(i)))
            == QLatin1String("0"))
            continue; // deleted: the layout has nothing to print
        bool imprimiu = false;
        const QStringList vistas = imprimeComCaixa(i, c.texto[i - 1], imprimiu);
        EXPECT_EQ(imprimiu, c.texto[i - 1].isEmpty());
        if (c.texto[i - 1].isEmpty()) {
            EXPECT_EQ(vistas, QStringList());
        } else {
            // Fatal, because front() must not be called on an empty list.
            ASSERT_EQ(vistas.size(), 1) << vistas.join(u'\n').toStdString();
            // With "*" only the part after the bar is compared, whatever the title is.
            if (c.titulo[i - 1] != QLatin1String("*"))
                EXPECT_EQ(vistas.front(), c.titulo[i - 1] + u'|' + c.texto[i - 1]);
            else
                EXPECT_TRUE(vistas.front().endsWith(u'|' + c.texto[i - 1])) << vistas.front().toStdString();
        }
    }
}

// Each case is a test of its own with its own SetUp, so one case's changes are not carried into
// the next by the fixture.
INSTANTIATE_TEST_SUITE_P(Casos, PortaRealAdulterada, ::testing::ValuesIn(adulteracoes()));

// With messages off the refusals are silent, and their reason is kept.
TEST_F(PortaReal, WithMessagesOffARefusalKeepsItsReason)
{
    // Calls the gate's check directly with its first argument false, which turns the boxes off; no
    // print is attempted.
    exec(QStringLiteral("update MovCliente set TotalDoc=TotalDoc+1 where Numero='00000001'"));
    EXPECT_FALSE(wd::fiscal::PodeImprimirDocumento(false, QStringLiteral("FAC"), numero(1), QStringLiteral("2024"),
                                                   QStringLiteral("FA")));
    EXPECT_EQ(wd::gUltimaMensagemErro(), kAssinatura);
    // Invoice 2 still passes: its signature depends on the stored signature of invoice 1, which is
    // untouched, and not on its total.
    EXPECT_TRUE(wd::fiscal::PodeImprimirDocumento(false, QStringLiteral("FAC"), numero(2), QStringLiteral("2024"),
                                                  QStringLiteral("FA")));
    // Sets all three lines to 0 but leaves the invoice row alone, so the refusal comes from the
    // control value and not from the signature.
    exec(QStringLiteral("update MovProduto set Preco=0 where Numero='00000002'"));
    EXPECT_FALSE(wd::fiscal::PodeImprimirDocumento(false, QStringLiteral("FAC"), numero(2), QStringLiteral("2024"),
                                                   QStringLiteral("FA")));
    // Counted from the start of the test: neither of the two refusals showed a box.
    EXPECT_EQ(caixas(0), QStringList());
}

} // namespace porta_real
} // namespace
