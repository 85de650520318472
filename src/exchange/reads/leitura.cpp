#include "exchange/reads/leitura.h"

#include "core/lookup/field_lookup.h"
#include "core/session/session_state.h"
#include "platform/db/ado/command.h"

namespace wd::exchange {

namespace leitura_cpp {
namespace {

ado::Command comando(const ado::Connection &conn, const QString &sql, const QStringList &valores)
{
    ado::Command cmd;
    cmd.setActiveConnection(conn);
    cmd.setCommandText(sql);
    for (const QString &valor : valores)
        cmd.Parameters().Append(
            cmd.CreateParameter({}, ado::adVarWChar, ado::adParamInput, qMax<long>(1, valor.size()), Variant(valor)));
    return cmd;
}

} // namespace
} // namespace leitura_cpp

ado::Recordset leitura(const ado::Connection &conn, const QString &sql, const QStringList &chaves)
{
    return leitura_cpp::comando(conn, sql, chaves).Execute();
}

long executa(const ado::Connection &conn, const QString &sql, const QStringList &valores)
{
    long afectados = 0;
    leitura_cpp::comando(conn, sql, valores).Execute(&afectados, ado::adExecuteNoRecords);
    return afectados;
}

Registo::Registo(const ado::Recordset &rs, QString tabela)
    : m_rs(rs), m_tabela(std::move(tabela)),
      m_registo(QStringLiteral("NumRegisto ") + rs(QStringLiteral("NumRegisto")).Value().toStringOrEmpty())
{
}

Origem Registo::origem(const QString &coluna) const
{
    return Origem::daColuna(m_tabela, coluna, m_registo);
}

Valor Registo::operator[](const QString &coluna) const
{
    return Valor{m_rs(coluna).Value(), origem(coluna)};
}

Valor leCampo(const QString &tabela, const QString &coluna, const QString &colunaChave, const QString &valorChave)
{
    const QString registo = colunaChave.isEmpty() ? QString() : colunaChave + QLatin1Char(' ') + valorChave;
    return Valor{Variant(LeCampoTabela(tabela, coluna, colunaChave, valorChave, {}, gConnEmpresa())),
                 Origem::daColuna(tabela, coluna, registo)};
}

} // namespace wd::exchange
