/*
 * Turns a reply code and its message into the Portuguese text to show. Transport messages leave at
 * once; for the others a switch handles the codes whose text depends on words in the message or on
 * the time server, and the fixed table serves the rest. A code found in neither place gives back
 * the original message, so an unknown reply is still readable. DescricaoRetornoAT reads the
 * server's host from the settings and delegates to the overload that takes it as an argument.
 */
#include "fiscal/communication/descricao_retorno_at.h"

#include "fiscal/webservice/definicoes_at.h"

#include <initializer_list>
#include <utility>

namespace wd::fiscal {

namespace descricao_retorno_at {
namespace {

// Shared by codes 9 and 10, which both fall back to it when their keyword is absent.
QString credencialExpirada(const QString &servidor)
{
    return QStringLiteral("Validade da Credencial Expirada (Verifique a Data e Hora do seu computador - deve "
                          "sincronizar a Data / Hora com o Observatório Astronómico de Lisboa (")
        + servidor + u')';
}

QString chaveSimetricaInvalida(const QString &servidor)
{
    return QStringLiteral("Chave simétrica inválida (Certificado da aplicação inválido ou Data / Hora inválida - deve "
                          "sincronizar a Data / Hora com o Observatório Astronómico de Lisboa (")
        + servidor + QStringLiteral(")) ");
}

// The codes whose text does not depend on the message.
QString fixo(qint32 codigo, bool &encontrado)
{
    // Being static, the list keeps its backing array alive between calls and is built once. Its
    // codes do not overlap with the cases of the switch in descricaoRetornoAT: an entry added here
    // for a code that has a case there would not be reached.
    static const std::initializer_list<std::pair<qint32, const char16_t *>> tabela = {
        {1, u"Utilizador não preenchido (Contribuinte da Empresa)"},
        {2, u"Tamanho do Utilizador Incorreto (Contribuinte da Empresa)"},
        {3, u"NIF Inválido (Contribuinte da Empresa)"},
        {4, u"Utilizador com formato inválido (Contribuinte da Empresa)"},
        {5, u"Senha não preenchida (Subtilizador para Envio de Documentos)"},
        {12, u"Chave simétrica repetida (Tente novamente)"},
        {13, u"Estrutura da senha inválida (Contacte o fornecedor da aplicação)"},
        {16, u"Chave de sessão inválida (Contacte o fornecedor da aplicação)"},
        {17, u"Password inválida (Contacte o fornecedor da aplicação)"},
        {19, u"Data de criação do pedido não preenchida (Contacte o fornecedor da aplicação)"},
        {20, u"Chave do pedido não preenchida (Contacte o fornecedor da aplicação)"},
        {50, u"Header Inexistente ou Vazio."},
        {51, u"O NIF nao está preenchido no Header."},
        {52, u"Não foi possível verificar se o utilizador tem permissões (acesso) a esta operação."},
        {53, u"A credencial do pedido não está preenchida no header (contacte o fornecedor da aplicação)."},
        {54, u"Não tem permissões para aceder a esta operação."},
        {99, u"Erro na validação da senha (Verifique os dados de acesso do Contribuinte e Subutilizador ao Portal "
             u"das Finanças)"},
        {-2, u"O número do documento de transporte de referência (Guia Global?) não corresponde a nunhum documento "
             u"de transporte já registado.\rVerifique os dados fornecidos."},
        {-3, u"Já existe um documento idêntico registado. (Número / Tipo)"},
        {-4, u"Já foi anulado o documento de transporte com o número fornecido."},
        {-5, u"Estado do documento de transporte inválido. (Normal / Por Conta de Terceiros?)"},
        {-6, u"A data de início do transpoerte não pode ser anterior à data / hora actual.\rVerifique a "
             u"sincronização do relógio e também os desvios em relação a Portugal Continental."},
        {-7, u"O NIF do rementente não corresponde ao anteriormente fornecido."},
        {-8, u"O código AT está preenchido mas não existe documento de transporte."},
        {-9, u"O número do documento de transporte é diferente do anteriormente fornecido."},
        {-10, u"O remetente não tem atividade registada (Empresa)."},
        {-11, u"O NIF do Adquirente não corresponde ao anteriormente fornecido."},
        {-12, u"Não foi possível verificar se o remetente tem actividade aberta (AT)."},
        {-13, u"Não pode ser alterado um Documento de transporte após a Data de Início ter passado."},
        {-14, u"As referências de documento de Transporte Global com tipo de emissão 4 têm que ser do tipo 3."},
        {-15, u"Não pode indicar referências a documentos de transporte, uma vez que este documento já é "
              u"referenciado por outros documentos parciais."},
        {-16, u"Não pode alterar a data de emissão do documento"},
        {-17, u"A comunicação de documentos de transporte só é permitida até ao máximo de três meses após o início "
              u"do transporte."},
        {-18, u"O tipo de documento não pode ser alterado."},
        {-19, u"O NIF do remetente não corresponde ao anteriormente fornecido."},
        {-21, u"A antecedência máxima para a comunicação de documentos de transporte é de três meses."},
        {-99, u"Erro Interno (Reportado pela AT)"},
        {-150, u"Falha de comunicação com o portal das finanças (AT) - Processamento da Resposta."},
    };
    // A linear search where the first match wins, so a duplicated code would hide the later entry.
    for (const auto &[c, texto] : tabela)
        if (c == codigo) {
            encontrado = true;
            return QString::fromUtf16(texto);
        }
    // The flag, not the empty string, tells the caller that the code is unknown.
    encontrado = false;
    return {};
}

} // namespace
} // namespace descricao_retorno_at

QString descricaoRetornoAT(qint32 codigo, const QString &texto, bool transporte, const QString &servidorTempo)
{
    using namespace descricao_retorno_at;
    // Tested before the code is looked at: code 0 with this flag returns the message itself, while
    // without it the result is empty.
    if (transporte)
        return texto;
    // The message is lowered once, so every keyword passed to tem must be written in lower case,
    // accents included; one with a capital would not match.
    const QString t = texto.toLower();
    auto tem = [&](const char16_t *palavra) { return t.contains(QStringView(palavra)); };
    const QString base64 = QStringLiteral("Erro de codificação (Base64 - Contacte o fornecedor da aplicação)");
    switch (codigo) {
    // These two codes give an empty text whatever the message says, so their message is dropped.
    case 0:
    case -100:
        return {};
    case 6:
        // The order decides when both phrases occur: a message with "base 64" and "senha não" gets
        // the Base64 text. With neither, the message passes unchanged.
        if (tem(u"base 64"))
            return base64;
        if (tem(u"senha não"))
            return QStringLiteral("Senha não preenchida (subutilizador para envio de documentos)");
        return texto;
    case 7:
        // Unlike code 6, this one does not fall back to the message: without "base 64" the text
        // about the public key cipher is given.
        if (tem(u"base 64"))
            return base64;
        return QStringLiteral("Cifra da Chave Pública Inválida (Certificado da AT - Contacte o fornecedor da aplicação)");
    case 8:
        // The keyword separates two meanings of the same code; any other message is reported as a
        // bad time signature.
        if (tem(u"cifra da chave"))
            return QStringLiteral("Cifra da chave pública inválida (chave pública da AT)");
        return QStringLiteral("Formato da assinatura temporal inválida (Contacte o fornecedor da aplicação)");
    case 9:
        if (tem(u"timestamp"))
            return QStringLiteral("Formato da assinatura temporal inválida (contacte o fornecedor da aplicação)");
        return credencialExpirada(servidorTempo);
    case 10:
        // "O Remetente não tem atividade" matches after lowering; a message without that phrase is
        // reported as an expired credential, naming the time server.
        if (tem(u"o remetente não tem atividade"))
            return QStringLiteral("O Remetente indicado (Empresa) não pode registar documentos de transporte.");
        return credencialExpirada(servidorTempo);
    case 11:
        return chaveSimetricaInvalida(servidorTempo);
    case 33:
        // The tests run from the specific to the general and the first hit wins: a message with
        // both "CustomerTaxID" and "SOAP" is reported as an invalid customer number. A new keyword
        // must go before any broader one that could also match.
        if (tem(u"customertaxid"))
            return QStringLiteral("Contribuinte do cliente inválido");
        if (tem(u"found <documenttotals>"))
            return QStringLiteral("Dados do documento inválidos (Total do documento enunciado sem indicação de "
                                  "incidências de IVA, Valores Inconsistentes ou outros - Contacte o Fornecedor da "
                                  "aplicação)");
        if (tem(u"taxexemptionreason"))
            return QStringLiteral("Dados do documento inválidos (Motivo de Isenção não preenchido ou inexistente)");
        if (tem(u"soap"))
            return QStringLiteral("Pedido SOAP Inválido (Contacte o fornecedor da aplicação)");
        return texto;
    case -1:
        if (tem(u"line") && tem(u"quantity"))
            return QStringLiteral("Quantidade da linha fora dos limites aceitáveis (negativa?)");
        if (tem(u"taxid"))
            return QStringLiteral("Contribuinte (Cliente / Fornecedor) Inválido");
        return QStringLiteral("Parâmetros de chamada inválidos (Contacte o fornecedor da aplicação)");
    default:
        break;
    }
    // Reached only by codes without a case above. Code 12 takes its text from the table; code 14
    // is not there, so the message itself is returned.
    bool encontrado = false;
    const QString fixoTexto = fixo(codigo, encontrado);
    return encontrado ? fixoTexto : texto;
}

QString DescricaoRetornoAT(qint32 codigo, const QString &texto, bool transporte)
{
    // Set before the try so that a failed read leaves the default in place: the assignment happens
    // only once lerDefinicoesAT has returned. The settings are read on each call, even for codes
    // whose text does not name the server.
    QString servidor = QString::fromLatin1(ServidorTempoPadrao);
    try {
        servidor = lerDefinicoesAT().servidorTempo;
    } catch (const std::exception &) {
        // The procedure raises nothing: the default host stands in.
    }
    return descricaoRetornoAT(codigo, texto, transporte, servidor);
}

} // namespace wd::fiscal
