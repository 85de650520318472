// The print gate as a person meets it: the invoice printed through its layout
// to the preview, each refusal's box answered, and nothing printed, kept or
// counted when it refuses.

#include "porta_impressao_fixture.h"

#include "platform/forms/constants.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// One document and what its print must bring. A case can refuse without a box, when texto is empty
// and imprime false, or show a box and print all the same, when both are set. The cases fill the
// fields by position, so a new field belongs at the end, with a default.
struct Caso {
    const char *nome;
    QStringList sql;            // what makes the case
    QString titulo, texto;      // the box shown; none when empty
    bool imprime = false;
    bool assinaturaValida = true;
    bool controloValido = true;
    bool semAssinatura = false; // no signature check in place
};

// The document of each case: what makes it, and what the person meets.
std::vector<Caso> casos()
{
    const QString impressao = QStringLiteral("IMPRESSÃO DE DOCUMENTOS");
    const QString transporte = QStringLiteral("Controlo de Documentos de Transporte");
    const QString controlo = QStringLiteral("Controlo Impressão de Documentos");
    // Turns the sound invoice into a transport guide that lacks its code: class GT, a type
    // reported to the AT, and loading and unloading both in Portugal. The cases add one statement
    // to it, which either forbids printing without the code or supplies the code; with no addition
    // the box warns and the print goes on.
    const QStringList guia{
        QStringLiteral("update TabTipoMov set TipoMovClassifica='GT', DocTranspEnviaAT=1"),
        QStringLiteral("update MovCliente set TipoMovClassifica='GT', Pais='PT', VersaoApp='000400000234', "
                       "ATDocCodeID=NULL"),
        QStringLiteral("insert into DadosTransporte (Tipo, Numero, Ano, Carga_Pais, Descarga_Pais) values ('FAC', "
                       "'00000015', '2024', 'PT', 'PT')")};
    // Several cases stand in pairs around a limit. A 2024 invoice is refused when the opening year
    // is 2025 and prints when it is 2024; a field moved by 1 breaks the layout's stamp, while bold
    // and colour do not; a VAT slot at rate 0 is refused with reason '' and prints with 'M07'. The
    // control value's refusal has no box because the gate leaves the message to that check, and
    // the double shows none. When the type's columns cannot be read, the gate refuses as for a
    // summary document.
    return {
        {"sound", {}, {}, {}, true},
        {"before the opening year",
         {QStringLiteral("update ParamGeral set AnoCalculo='2025'")},
         impressao,
         QStringLiteral("Não pode imprimir este documento porque é anterior ao ano de abertura da empresa!") + kCrLf
             + QStringLiteral("Ano de abertura: 2025")},
        {"the opening year itself", {QStringLiteral("update ParamGeral set AnoCalculo='2024'")}, {}, {}, true},
        {"a field moved",
         {QStringLiteral("update PCampos set x=x+1 where fieldid='FACTURA'")},
         impressao,
         QStringLiteral("O Layout de Impressão foi alterado indevidamente!") + kCrLf
             + QStringLiteral("Favor contactar o responsável.")},
        {"a field made bold", {QStringLiteral("update PCampos set fbold=1, fcolor=255")}, {}, {}, true},
        {"no SAF-T class",
         {QStringLiteral("update MovCliente set TipoMovClassifica='@@@', VersaoApp='000400000394'")},
         QStringLiteral("IMPRESSÃO DO DOCUMENTO"),
         QStringLiteral("Não é possível imprimir este documento por o mesmo não ter classificação para SAF-T PT.")},
        {"a summary document",
         {QStringLiteral("update TabTipoMov set Saft_DocResumo=1")},
         impressao,
         QStringLiteral("Este tipo de movimento não pode ser impresso (documento resumo)!") + kCrLf
             + QStringLiteral("Favor contactar o responsável.")},
        {"a signature that does not verify",
         {},
         QStringLiteral("Controlo de Assinaturas"),
         QStringLiteral("Não pode Imprimir este Documento porque a Assinatura não é Válida!") + kCrLf
             + QStringLiteral("Por favor contacte o seu administrador."),
         false,
         false},
        {"no signature check in place",
         {},
         QStringLiteral("Controlo de Assinaturas"),
         QStringLiteral("Não pode Imprimir este Documento porque a Assinatura não é Válida!") + kCrLf
             + QStringLiteral("Por favor contacte o seu administrador."),
         false,
         true,
         true,
         true},
        {"a guide without its code, not allowed",
         guia + QStringList{QStringLiteral("update ParamGeral set Transp_NaoPermiteImpSemCodigo=1")},
         transporte,
         QStringLiteral("Não pode Imprimir este Documento porque não tem o Código atribuido pela AT (Finanças)!")
             + kCrLf + QStringLiteral("Por favor contacte o seu administrador.")},
        {"a guide without its code, allowed",
         guia,
         transporte,
         QStringLiteral("Não deve Imprimir este Documento porque não tem o Código atribuido pela AT (Finanças)!"),
         true},
        {"a guide with its code", guia + QStringList{QStringLiteral("update MovCliente set ATDocCodeID='ABC123'")},
         {}, {}, true},
        {"a control value that does not agree", {}, {}, {}, false, true, false},
        {"a VAT slot at rate 0 without a reason",
         {QStringLiteral("update MovCliente set TabIva2='04', TaxIva2=0, TabIva2MotivoIse=''")},
         controlo,
         // The refusal names where the reason is given and how the next documents get theirs.
         QStringLiteral("Não definiu o motivo de Isenção do IVA!") + kCrLf + kCrLf
             + QStringLiteral("Indique o motivo de isenção deste documento no WPravenor (alteração dos motivos de "
                              "isenção do documento).")
             + kCrLf
             + QStringLiteral("Para os documentos seguintes, preencha o motivo de isenção na Tabela do IVA ou, nos "
                              "documentos sem IVA, no Tipo de Movimento.")},
        {"a VAT slot at rate 0 with its reason",
         {QStringLiteral("update MovCliente set TabIva2='04', TaxIva2=0, TabIva2MotivoIse='M07'")},
         {}, {}, true},
        {"not generated by the program",
         {QStringLiteral("update MovCliente set Utilizador='00', VersaoApp='', Hash='', Hash_Quelt='', "
                         "SerieRecuperado='', NumeroRecuperado='', HashControl=0, "
                         "NotaCertificacao='Cópia do documento original'")},
         controlo,
         QStringLiteral("Não pode imprimir este Documento porque não foi gerado a partir do WPravenor!")},
        {"the type's read fails",
         // What the SAF-T class reads is left; the gate's own columns are gone.
         {QStringLiteral("drop table TabTipoMov"),
          QStringLiteral("create table TabTipoMov (Codigo varchar(3) NULL, Modulo varchar(2) NULL, Recibo smallint NULL)"),
          QStringLiteral("insert into TabTipoMov (Codigo, Modulo, Recibo) values ('FAC', 'CL', 0)")},
         impressao,
         QStringLiteral("Este tipo de movimento não pode ser impresso (documento resumo)!") + kCrLf
             + QStringLiteral("Favor contactar o responsável.")},
    };
}

// GoogleTest finds this by argument lookup and prints the case's name when a test fails; without
// it the struct would be shown as raw bytes.
void PrintTo(const Caso &c, std::ostream *os) { *os << c.nome; }

class PortaImpressao : public wd::test::PortaImpressaoTest, public ::testing::WithParamInterface<Caso> {};

// Runs for each case on a fresh fixture: the case's changes are made, the print is asked for, and
// the boxes, the pages and the traces left are compared with what the case foresees.
TEST_P(PortaImpressao, EachCheckRefusesWithItsBoxAndNothingPrints)
{
    const Caso &c = GetParam();
    {
        // Runs after SetUp, so these statements override the sound document. Their order counts:
        // the failing read drops a table before creating it again.
        for (const QString &sql : c.sql)
            exec(sql);
        assinaturaValida = c.assinaturaValida;
        controloValido = c.controloValido;
        wd::fiscal::ServicoValidarAssinatura antes;
        // An empty service takes the double's place, and the gate must treat the missing check as
        // a signature that is not valid. The double is held in antes meanwhile.
        if (c.semAssinatura)
            antes = wd::fiscal::defineValidarAssinaturaPorta({});
        // Marks where this print's records begin, so that boxes from the set-up are not counted.
        const qsizetype vistos = prompts().records().size();
        // Queued before the print, which would otherwise meet the box with no answer ready.
        if (!c.texto.isEmpty())
            prompts().expectMessage(c.texto, wd::forms::vbOK);
        // Taken after the case's own statements, so that a difference found later can come from
        // the print alone.
        const QString antesDoPrint = rasto();
        // The page count shows that the gate let the print through: the three lines fit on one
        // page. This holds for the guide that warns first, too.
        if (c.imprime) {
            const auto paginas = paginasNoEcran(QStringLiteral("FA"));
            EXPECT_EQ(paginas.size(), 1u);
        } else {
            imprime(QStringLiteral("FA"));
            EXPECT_EQ(rasto(), antesDoPrint) << "nothing kept or counted";
        }
        EXPECT_TRUE(prompts().unanswered().isEmpty());
        const auto &registos = prompts().records();
        QStringList caixas;
        // The preview window is recorded among the prompts under the name WVSPrint and is left
        // out, as it is not a box of the gate.
        for (qsizetype i = vistos; i < registos.size(); ++i)
            if (registos[i].formName != QLatin1String("WVSPrint"))
                caixas << registos[i].title + u'|' + registos[i].text;
        // Compares the whole list, so a second box fails the test as surely as a wrong title or
        // text. The control value's case expects an empty list.
        EXPECT_EQ(caixas, c.texto.isEmpty() ? QStringList() : QStringList{c.titulo + u'|' + c.texto});
        // The double goes back before TearDown, which then finds the services as SetUp left them.
        if (c.semAssinatura)
            wd::fiscal::defineValidarAssinaturaPorta(std::move(antes));
    }
}

// The names in the cases are for reading the output; the tests themselves are told apart by their
// index in the list.
INSTANTIATE_TEST_SUITE_P(Casos, PortaImpressao, ::testing::ValuesIn(casos()));

} // namespace
