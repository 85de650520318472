/*
 * Checks how a return code and the service's own message become the text shown to the user. One
 * table runs through the function that is given the time server as an argument, and two short
 * tests cover transport replies and the variant that finds the server in the settings. The result
 * depends on the code first and then, for some codes, on words found in the message. Texts are
 * compared exactly, so a changed wording, accent or line break in the implementation has to be
 * changed here too.
 */
#include "fiscal/communication/descricao_retorno_at.h"

#include <gtest/gtest.h>

namespace wd::fiscal {
namespace {

// Passed in as the time server and repeated inside the two long texts below, so a row fails if the
// argument is not put into the message. Changing it means changing those texts as well.
const QString Servidor = QStringLiteral("ntp.exemplo.pt");
// Expected for code 9, and for code 10 when the message holds none of the words that select
// another text.
const QString Expirada = QStringLiteral("Validade da Credencial Expirada (Verifique a Data e Hora do seu computador - "
                                        "deve sincronizar a Data / Hora com o Observatório Astronómico de Lisboa "
                                        "(ntp.exemplo.pt)");
// Expected for code 11. The closing brackets and the blank at the end are part of the comparison,
// so an editor that trims strings would break the row.
const QString ChaveInvalida = QStringLiteral("Chave simétrica inválida (Certificado da aplicação inválido ou Data / "
                                             "Hora inválida - deve sincronizar a Data / Hora com o Observatório "
                                             "Astronómico de Lisboa (ntp.exemplo.pt)) ");
// Shared by codes 6 and 7, which both give this text when the message mentions base 64.
const QString Base64 = QStringLiteral("Erro de codificação (Base64 - Contacte o fornecedor da aplicação)");

// One call and its result: the code, the message as the service sent it, and the text expected
// back. An empty esperado means that there is nothing to tell the user, as for codes 0 and -100.
struct Caso {
    qint32 codigo;
    QString texto;
    QString esperado;
};

// Calls the function once per row with the transport flag off, since with the flag on the table is
// not consulted.
TEST(DescricaoRetornoAT, EveryRowOfTheTable)
{
    // Contains none of the words the function looks for, so a row using it shows what a code gives
    // by default. Where it is also the expected text, the message passes through unchanged.
    const QString m = QStringLiteral("Mensagem original");
    // Rows with the same code differ in the message, and the words are found in any letter case:
    // "BASE 64" under code 6 and "base 64" under code 7 both select the base 64 text. Where two
    // words occur, one takes precedence: for code 33 a message with both CustomerTaxID and
    // TaxExemptionReason gives the customer's text, so the order of the checks matters. Code 33
    // with no known word returns the message itself, while code -1 falls back to a fixed text
    // about the call's parameters.
    const Caso casos[] = {
        {0, m, {}},
        {1, m, QStringLiteral("Utilizador não preenchido (Contribuinte da Empresa)")},
        {2, m, QStringLiteral("Tamanho do Utilizador Incorreto (Contribuinte da Empresa)")},
        {3, m, QStringLiteral("NIF Inválido (Contribuinte da Empresa)")},
        {4, m, QStringLiteral("Utilizador com formato inválido (Contribuinte da Empresa)")},
        {5, m, QStringLiteral("Senha não preenchida (Subtilizador para Envio de Documentos)")},
        {6, QStringLiteral("Erro na BASE 64 do campo"), Base64},
        {6, QStringLiteral("A SENHA NÃO foi indicada"), QStringLiteral("Senha não preenchida (subutilizador para envio de documentos)")},
        {6, m, m},
        {7, QStringLiteral("base 64"), Base64},
        {7, m, QStringLiteral("Cifra da Chave Pública Inválida (Certificado da AT - Contacte o fornecedor da aplicação)")},
        {8, QStringLiteral("Cifra da Chave errada"), QStringLiteral("Cifra da chave pública inválida (chave pública da AT)")},
        {8, m, QStringLiteral("Formato da assinatura temporal inválida (Contacte o fornecedor da aplicação)")},
        {9, QStringLiteral("Bad TimeStamp"), QStringLiteral("Formato da assinatura temporal inválida (contacte o fornecedor da aplicação)")},
        {9, m, Expirada},
        {10, QStringLiteral("O remetente não tem atividade aberta"),
         QStringLiteral("O Remetente indicado (Empresa) não pode registar documentos de transporte.")},
        {10, m, Expirada},
        {11, m, ChaveInvalida},
        {12, m, QStringLiteral("Chave simétrica repetida (Tente novamente)")},
        {13, m, QStringLiteral("Estrutura da senha inválida (Contacte o fornecedor da aplicação)")},
        {16, m, QStringLiteral("Chave de sessão inválida (Contacte o fornecedor da aplicação)")},
        {17, m, QStringLiteral("Password inválida (Contacte o fornecedor da aplicação)")},
        {19, m, QStringLiteral("Data de criação do pedido não preenchida (Contacte o fornecedor da aplicação)")},
        {20, m, QStringLiteral("Chave do pedido não preenchida (Contacte o fornecedor da aplicação)")},
        {33, QStringLiteral("Bad CustomerTaxID and TaxExemptionReason"), QStringLiteral("Contribuinte do cliente inválido")},
        {33, QStringLiteral("expected x, found <DocumentTotals>"),
         QStringLiteral("Dados do documento inválidos (Total do documento enunciado sem indicação de incidências de IVA, "
                        "Valores Inconsistentes ou outros - Contacte o Fornecedor da aplicação)")},
        {33, QStringLiteral("taxExemptionReason missing"),
         QStringLiteral("Dados do documento inválidos (Motivo de Isenção não preenchido ou inexistente)")},
        {33, QStringLiteral("Invalid SOAP request"), QStringLiteral("Pedido SOAP Inválido (Contacte o fornecedor da aplicação)")},
        {33, m, m},
        {50, m, QStringLiteral("Header Inexistente ou Vazio.")},
        {51, m, QStringLiteral("O NIF nao está preenchido no Header.")},
        {52, m, QStringLiteral("Não foi possível verificar se o utilizador tem permissões (acesso) a esta operação.")},
        {53, m, QStringLiteral("A credencial do pedido não está preenchida no header (contacte o fornecedor da aplicação).")},
        {54, m, QStringLiteral("Não tem permissões para aceder a esta operação.")},
        {99, m, QStringLiteral("Erro na validação da senha (Verifique os dados de acesso do Contribuinte e Subutilizador "
                               "ao Portal das Finanças)")},
        {-1, QStringLiteral("Line 3: Quantity negative"), QStringLiteral("Quantidade da linha fora dos limites aceitáveis (negativa?)")},
        {-1, QStringLiteral("Line 3: bad TaxID"), QStringLiteral("Contribuinte (Cliente / Fornecedor) Inválido")},
        {-1, m, QStringLiteral("Parâmetros de chamada inválidos (Contacte o fornecedor da aplicação)")},
        {-2, m, QStringLiteral("O número do documento de transporte de referência (Guia Global?) não corresponde a "
                               "nunhum documento de transporte já registado.\rVerifique os dados fornecidos.")},
        {-3, m, QStringLiteral("Já existe um documento idêntico registado. (Número / Tipo)")},
        {-4, m, QStringLiteral("Já foi anulado o documento de transporte com o número fornecido.")},
        {-5, m, QStringLiteral("Estado do documento de transporte inválido. (Normal / Por Conta de Terceiros?)")},
        {-6, m, QStringLiteral("A data de início do transpoerte não pode ser anterior à data / hora actual.\rVerifique "
                               "a sincronização do relógio e também os desvios em relação a Portugal Continental.")},
        {-7, m, QStringLiteral("O NIF do rementente não corresponde ao anteriormente fornecido.")},
        {-8, m, QStringLiteral("O código AT está preenchido mas não existe documento de transporte.")},
        {-9, m, QStringLiteral("O número do documento de transporte é diferente do anteriormente fornecido.")},
        {-10, m, QStringLiteral("O remetente não tem atividade registada (Empresa).")},
        {-11, m, QStringLiteral("O NIF do Adquirente não corresponde ao anteriormente fornecido.")},
        {-12, m, QStringLiteral("Não foi possível verificar se o remetente tem actividade aberta (AT).")},
        {-13, m, QStringLiteral("Não pode ser alterado um Documento de transporte após a Data de Início ter passado.")},
        {-14, m, QStringLiteral("As referências de documento de Transporte Global com tipo de emissão 4 têm que ser do tipo 3.")},
        {-15, m, QStringLiteral("Não pode indicar referências a documentos de transporte, uma vez que este documento já é "
                                "referenciado por outros documentos parciais.")},
        {-16, m, QStringLiteral("Não pode alterar a data de emissão do documento")},
        {-17, m, QStringLiteral("A comunicação de documentos de transporte só é permitida até ao máximo de três meses "
                                "após o início do transporte.")},
        {-18, m, QStringLiteral("O tipo de documento não pode ser alterado.")},
        {-19, m, QStringLiteral("O NIF do remetente não corresponde ao anteriormente fornecido.")},
        {-21, m, QStringLiteral("A antecedência máxima para a comunicação de documentos de transporte é de três meses.")},
        {-99, m, QStringLiteral("Erro Interno (Reportado pela AT)")},
        {-100, m, {}},
        {-150, m, QStringLiteral("Falha de comunicação com o portal das finanças (AT) - Processamento da Resposta.")},
        // Codes the table does not hold pass the message through.
        {14, m, m}, {15, m, m}, {18, m, m}, {21, m, m}, {27, m, m}, {32, m, m}, {-20, m, m}, {30007, m, m},
    };
    // A failed row does not stop the loop, so one run reports every wrong row. The code and
    // message are printed because the rows have no names of their own.
    for (const Caso &c : casos)
        EXPECT_EQ(descricaoRetornoAT(c.codigo, c.texto, false, Servidor).toStdString(), c.esperado.toStdString())
            << "code " << c.codigo << " text " << c.texto.toStdString();
}

// The third argument marks a transport reply, and then the service's text is returned whatever the
// code.
TEST(DescricaoRetornoAT, TransportMessagesPassUnchanged)
{
    // These codes would mostly give something else with the flag off: 5 and 9 have fixed texts,
    // and 0 and -100 give an empty one. Getting the message back shows that the flag is looked at
    // before the code.
    for (qint32 codigo : {5, 0, 9, -100, 33})
        EXPECT_EQ(descricaoRetornoAT(codigo, QStringLiteral("Texto da AT"), true, Servidor), QStringLiteral("Texto da AT"));
}

// Uses the variant without a server argument, which looks up the host itself. Code 9 with an empty
// message takes the expired credential text, whose end is the host in brackets, so the end of the
// string is enough to show which host was used.
TEST(DescricaoRetornoAT, TheTimeServerComesFromTheSettings)
{
    // Without a configuration file the default host stands in; nothing is raised.
    EXPECT_TRUE(DescricaoRetornoAT(9, {}, false).endsWith(QStringLiteral("(ntp02.oal.ul.pt)")));
    // Success gives an empty text here too, even though a message was passed in.
    EXPECT_EQ(DescricaoRetornoAT(0, QStringLiteral("x"), false), QString());
}

} // namespace
} // namespace wd::fiscal
