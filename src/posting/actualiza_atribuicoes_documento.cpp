#include "posting/actualiza_atribuicoes_documento.h"

#include "core/text/vb_text.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "posting/closing/atribuicoes_documento.h"
#include "posting/closing/escrita_fecho.h"

#include <QScopeGuard>

#include <utility>

namespace wd::posting {

namespace actualiza_atribuicoes_documento_cpp {

ServicoActualizaAtribuicoesDocumento &instalado()
{
    static ServicoActualizaAtribuicoesDocumento servico;
    return servico;
}

// The width of the column as the catalogue gives it (a text column's is 2^31 - 1).
qint64 larguraAtribuicoes(ado::Connection &conn)
{
    ado::Recordset rs;
    const auto fecha = qScopeGuard([&] { fecho::FechaSemErro(rs); });
    rs.Open(QStringLiteral("Select Atribuicoes from MovCliente With (NoLock) where 1=0"), conn,
            ado::adOpenForwardOnly, ado::adLockReadOnly);
    return rs(0).DefinedSize();
}

void actualiza(ado::Connection &conn, const QString &strTipo, const QString &strNumero, const QString &strAno,
               const QString &strTexto)
{
    if (text::isBlank(strTipo) || text::isBlank(strNumero) || text::isBlank(strAno))
        return;
    const QString chave = QStringLiteral(" where Tipo=") + db::sqlQuote(strTipo) + QStringLiteral(" and Numero=")
                          + db::sqlQuote(strNumero) + QStringLiteral(" and Ano=") + db::sqlQuote(strAno);
    QString estado;
    QString modulo;
    {
        ado::Recordset rs;
        const auto fecha = qScopeGuard([&] { fecho::FechaSemErro(rs); });
        rs.Open(QStringLiteral("Select MAtribuicoes=IsNull(Atribuicoes,''),Afecta,MEstado=IsNull(Estado,'N'),"
                               "Modulo from MovCliente With (NoLock)")
                    + chave,
                conn, ado::adOpenForwardOnly, ado::adLockReadOnly);
        if (rs.Eof())
            return;
        const QString afecta = rs(QStringLiteral("Afecta")).Value().toStringOrEmpty();
        if (afecta == QLatin1String("D+") || afecta == QLatin1String("S+"))
            return;
        // A list once stored is never rebuilt.
        if (!rs(QStringLiteral("MAtribuicoes")).Value().toStringOrEmpty().isEmpty())
            return;
        estado = rs(QStringLiteral("MEstado")).Value().toStringOrEmpty();
        // A Null module is a module other than FC.
        modulo = rs(QStringLiteral("Modulo")).Value().toStringOrEmpty();
    }
    QString texto = LeAtribuicoesDocumento(conn, strTipo, strNumero, strAno, estado, modulo);
    if (!text::isBlank(texto)) {
        texto = text::trimSpaces(texto);
        if (texto.endsWith(QLatin1Char(';')))
            texto.chop(1);
    }
    if (!text::isBlank(strTexto))
        texto = text::isBlank(texto) ? strTexto : texto + QStringLiteral("; ") + strTexto;
    // Too long for the column: the whole entries that fit, not a failed print.
    if (!texto.isEmpty())
        texto = CortaAtribuicoes(texto, larguraAtribuicoes(conn));
    conn.Execute(QStringLiteral("Update MovCliente set Atribuicoes=") + db::sqlQuote(texto) + chave, nullptr,
                 ado::adExecuteNoRecords);
}

} // namespace actualiza_atribuicoes_documento_cpp

void ActualizaAtribuicoesDocumento(ado::Connection &conn, const QString &strTipo, const QString &strNumero,
                                   const QString &strAno, const QString &strTexto)
{
    using namespace actualiza_atribuicoes_documento_cpp;
    if (const ServicoActualizaAtribuicoesDocumento &servico = instalado()) {
        servico(conn, strTipo, strNumero, strAno, strTexto);
        return;
    }
    actualiza(conn, strTipo, strNumero, strAno, strTexto);
}

ServicoActualizaAtribuicoesDocumento defineActualizaAtribuicoesDocumento(ServicoActualizaAtribuicoesDocumento servico)
{
    return std::exchange(actualiza_atribuicoes_documento_cpp::instalado(), std::move(servico));
}

} // namespace wd::posting
