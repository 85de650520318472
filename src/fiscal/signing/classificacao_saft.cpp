#include "fiscal/signing/classificacao_saft.h"

#include "core/session/session_state.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/constants.h"
#include "platform/forms/prompt_service.h"
#include "platform/runtime/rt_error.h"
#include "ui/dialogs/msg_box.h"

#include <utility>

namespace wd::fiscal {

namespace classificacao_saft_cpp {

ServicoValidarClassificacaoSaft &instalado()
{
    static ServicoValidarClassificacaoSaft servico;
    return servico;
}

const QString kMensagem =
    QStringLiteral("Não é possível imprimir este documento por o mesmo não ter classificação para SAF-T PT.");

struct Classificacao {
    QString modulo;
    QString classe;
    QString versao;
    bool recibo = false;
};

// The document's row with its type's receipt flag, or without a number and
// year the type's own; empty without a row. A NULL raises, as the callers
// count any error as a refusal.
Classificacao le(ado::Connection &Conn, const QString &strTipo, const QString &strNumero, const QString &strAno,
                 bool comDocumento)
{
    const QString sql =
        comDocumento
            ? QStringLiteral("Select MovCliente.Modulo,MovCliente.TipoMovClassifica,MovCliente.VersaoApp,TabTipoMov.Recibo "
                             "from MovCliente With (NoLock) Inner Join TabTipoMov With (NoLock) on "
                             "TabTipoMov.Codigo=MovCliente.Tipo where MovCliente.Tipo=")
                  + db::sqlQuote(strTipo) + QStringLiteral(" and MovCliente.Numero=") + db::sqlQuote(strNumero)
                  + QStringLiteral(" and MovCliente.Ano=") + db::sqlQuote(strAno)
            : QStringLiteral("Select Modulo,TipoMovClassifica,Recibo from TabTipoMov With (NoLock) where Codigo=")
                  + db::sqlQuote(strTipo);
    ado::Recordset rs;
    rs.Open(sql, Conn, ado::adOpenForwardOnly, ado::adLockReadOnly);
    Classificacao c;
    if (!rs.Eof()) {
        const auto texto = [&rs](const char *coluna) {
            const Variant v = rs(QString::fromLatin1(coluna)).Value();
            if (v.isNull())
                throw RtError::standard(rterr::InvalidUseOfNull);
            return v.toString();
        };
        c.modulo = texto("Modulo");
        c.classe = texto("TipoMovClassifica");
        if (comDocumento)
            c.versao = texto("VersaoApp");
        const Variant recibo = rs(QStringLiteral("Recibo")).Value();
        if (recibo.isNull())
            throw RtError::standard(rterr::InvalidUseOfNull);
        c.recibo = recibo.toDouble() != 0;
    }
    rs.Close();
    return c;
}

// The class rule: a customer document without a SAF-T class (and, with a
// document, recorded from version 4.0.394 on) of a type that is no receipt.
bool regraAplicase(const Classificacao &c, bool comDocumento)
{
    if (c.classe != QLatin1String("@@@") && !c.classe.isEmpty())
        return false;
    if (c.modulo != QLatin1String("FC") && c.modulo != QLatin1String("CL"))
        return false;
    if (comDocumento && c.versao < QLatin1String("000400000394"))
        return false;
    return !c.recibo;
}

bool validaClassificacao(ado::Connection &Conn, const QString &strTipo, const QString &strNumero,
                         const QString &strAno, bool blnMensagens, bool blnPergunta)
{
    const bool comDocumento =
        !strTipo.trimmed().isEmpty() && !strNumero.trimmed().isEmpty() && !strAno.trimmed().isEmpty();
    const QString titulo =
        comDocumento ? QStringLiteral("IMPRESSÃO DO DOCUMENTO") : QStringLiteral("IMPRESSÃO DO DOCUMENTO.");
    if (!regraAplicase(le(Conn, strTipo, strNumero, strAno, comDocumento), comDocumento))
        return true;
    if (!blnMensagens)
        return false;
    if (!blnPergunta) {
        forms::msgBox(kMensagem, forms::vbInformation | forms::vbOKOnly, titulo);
        return false;
    }
    return frmMsgBox::Mensagem_int(kMensagem + QStringLiteral("\r\n\r\nContinuar com o processo de encerramento do documento?"),
                                   1, QStringLiteral("&Sim"), QStringLiteral("&Não"), false, titulo)
           == 1;
}

} // namespace classificacao_saft_cpp

bool ValidarClassificacaoSaft(ado::Connection &Conn, const QString &strTipo, const QString &strNumero,
                              const QString &strAno, bool blnMensagens, bool blnPergunta)
{
    if (const ServicoValidarClassificacaoSaft &servico = classificacao_saft_cpp::instalado())
        return servico(Conn, strTipo, strNumero, strAno, blnMensagens, blnPergunta);
    return classificacao_saft_cpp::validaClassificacao(Conn, strTipo, strNumero, strAno, blnMensagens, blnPergunta);
}

ServicoValidarClassificacaoSaft defineValidarClassificacaoSaft(ServicoValidarClassificacaoSaft servico)
{
    return std::exchange(classificacao_saft_cpp::instalado(), std::move(servico));
}

} // namespace wd::fiscal
