/*
 * Turns an error number and description into a Portuguese message, shows it in the information
 * box, and can store an error text in the company database. The exception overloads of Erros
 * reduce their argument to a number and a text and end in the one that takes a number, which does
 * the rollback and the display. errorMessage picks one of three layouts, depending on whether
 * knownErrorText has a text and whether the number is zero. The rollback relies on shared session
 * state: the gEmTransaccao flag and the connection behind gConnEmpresa.
 */
#include "core/errors/error_reporter.h"

#include "core/errors/information_box.h"
#include "core/session/session_state.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/runtime/date.h"
#include "platform/runtime/format.h"
#include "platform/runtime/regional.h"
#include "platform/runtime/rt_error.h"

#include <QDebug>

namespace wd {

namespace error_reporter_detail {

struct KnownText {
    long number;
    const char16_t *text;
};

// Texts kept exactly as users know them, trailing blanks included.
constexpr KnownText kKnownTexts[] = {
    {53, u"Ficheiro Não Encontrado"},
    {75, u"Acesso negado ao Ficheiro"},
    {76, u"Caminho Inválido"},
    {91, u"SetFocus/Variavel não está bem definida"},
    {94, u"Campo com conteúdo Nulo"},
    {1002, u"Falha de Cálculo, Verifique a sintaxe"},
    {1004, u"Ficheiro não encontrado"},
    {3021, u"Fim de Ficheiro e o registo não foi encontrado ou foi eliminado"},
    {3219, u"Adicionar Novo Registo sem efectuar Update "},
    {3265, u"Campo Inexistente na Tabela "},
    {3704, u"Fecho de um objecto já Fechado"},
    {3705, u"Abertura de um objecto já Aberto"},
    {3709, u"Falha na Ligação à Base de Dados / Tabela "},
    {-2147352571, u"Conteúdo Não Suportado"},
    {-2147467259, u"Falha na Ligação ao Servidor ou não pode abrir mais Ligações na Transacção"},
    {-2147217865, u"Tabela Inexistente ou Base de Dados"},
    {-2147217887, u"O Campo não Suporta este Formato (Tamanho,Tipo de Campo,..."},
    {-2147217843, u"O Utilizador(Login) ou Password é Inválido!"},
    {-2147168237, u"Não pode abrir novamente a mesma transacção"},
    {-2147217871, u"Expirou o tempo da ligação/Execução"},
    {-2147217900, u"Campo Inexistente na Tabela"},
};

// Kept out of kKnownTexts because its text is built at run time: it ends with today's date in the
// regional short mask.
constexpr long kTypeMismatch = -2147217913;

// Without the flag the connection is not touched. The flag is cleared even when the rollback
// throws, so the second call in Erros does not try again for the same transaction.
void rollbackFlagged()
{
    if (!gEmTransaccao())
        return;
    try {
        gConnEmpresa().RollbackTrans();
    } catch (const std::exception &e) {
        // The server may have ended the transaction already; the message still goes out.
        qDebug() << "Erros: rollback failed:" << e.what();
    }
    gEmTransaccao() = false;
}

} // namespace error_reporter_detail

QString knownErrorText(long number)
{
    using namespace error_reporter_detail;
    if (number == kTypeMismatch) {
        const QString today = rt::format(Date::now(), RegionalSettings::current().shortDateMask());
        return QStringLiteral("Conteúdo não compatível com o campo [") + today + u']';
    }
    for (const KnownText &k : kKnownTexts)
        if (k.number == number)
            return QString::fromUtf16(k.text);
    return {};
}

QString errorTitle(const QString &strCaptionForm, const QString &strOpcao)
{
    if (strOpcao.trimmed().isEmpty())
        return strCaptionForm;
    return strCaptionForm + QStringLiteral(" -> ") + strOpcao;
}

QString errorMessage(long lngNumeroERRO, const QString &strDescricaoERRO)
{
    const QString known = knownErrorText(lngNumeroERRO);
    // A known number is replaced by its text and not shown itself, while an unknown non-zero one
    // is shown: number 5 with description X ends in "[ 5 -> X ]".
    if (!known.trimmed().isEmpty())
        return QStringLiteral("Processo/Validação não Executado\r\r") + known + QStringLiteral("\r\r[ ")
            + strDescricaoERRO + QStringLiteral(" ]");
    if (lngNumeroERRO != 0)
        return QStringLiteral("Ocorreu uma Falha no Sistema\r\r\r\r[ ") + QString::number(lngNumeroERRO)
            + QStringLiteral(" -> ") + strDescricaoERRO + QStringLiteral(" ]");
    return QStringLiteral("Não foi possivel terminar o Processo\r\r\r\r[ ") + strDescricaoERRO + QStringLiteral(" ]");
}

void Erros(long lngNumeroERRO, const QString &strDescricaoERRO, const QString &strCaptionForm,
           const QString &strOpcao)
{
    // Rolled back before the box opens, since the box waits for the user and an open transaction
    // would hold its locks on the server meanwhile.
    error_reporter_detail::rollbackFlagged();
    InformationRequest request;
    request.strMensagem = errorMessage(lngNumeroERRO, strDescricaoERRO);
    request.strAlinhamentoTexto_E_C_D = QStringLiteral("C");
    request.strCaptionForm = errorTitle(strCaptionForm, strOpcao);
    request.strFonte = QStringLiteral("MS Sans Serif");
    request.blnCursorNo_cmdFocus = false;
    request.intTamanhoFonte = 10;
    request.blnFonteBold = false;
    showInformation(request);
    // A timer may have begun (and flagged) a transaction while the box was open.
    error_reporter_detail::rollbackFlagged();
}

void Erros(const RtError &error, const QString &strCaptionForm, const QString &strOpcao)
{
    Erros(error.number(), error.description(), strCaptionForm, strOpcao);
}

QString errorDescription(const std::exception &e)
{
    if (const auto *rt = dynamic_cast<const RtError *>(&e))
        return rt->description();
    return QString::fromUtf8(e.what());
}

void Erros(const std::exception &e, const QString &strCaptionForm, const QString &strOpcao,
           const QStringList &segredos)
{
    const auto *rt = dynamic_cast<const RtError *>(&e);
    QString descricao = errorDescription(e);
    // The secrets are masked in a local copy before the text goes on to the box. Empty entries
    // must be skipped, because replacing an empty string would insert "****" around the characters
    // of the description.
    for (const QString &s : segredos) {
        if (!s.isEmpty())
            descricao.replace(s, QStringLiteral("****"));
    }
    // -2147467259 is also in kKnownTexts, so an exception that is not an RtError is shown under
    // that server connection text, with its what() in the brackets.
    Erros(rt ? rt->number() : -2147467259L, descricao, strCaptionForm, strOpcao);
}

// Both texts go through sqlQuote because the statement is concatenated. The row belongs to a
// transaction open on conn, if there is one, so a rollback there removes it as well.
void RegistaErro(const QString &strMensagem, ado::Connection &conn)
{
    try {
        conn.Execute(QStringLiteral("Insert Into Erros (Utilizador, DataSys, MensagemErro) Values (")
                         + db::sqlQuote(gUtilizador()) + QStringLiteral(", GetDate(), ") + db::sqlQuote(strMensagem)
                         + u')',
                     nullptr, ado::adExecuteNoRecords);
    } catch (const std::exception &e) {
        qDebug() << "RegistaErro: the row was lost:" << e.what();
    }
}

} // namespace wd
