#include "pricing/consultas.h"

#include "core/sql/comando_valores.h"
#include "platform/db/ado/command.h"
#include "rules/ravo/ravo_pricing_reads.h"

namespace wd::pricing::consultas {

wd::db::BoundParameter valorLigado(const Variant &v) { return parametroDoValor(v); }

void ligaValor(ado::Parameter &p, const Variant &v)
{
    const wd::db::BoundParameter b = valorLigado(v);
    p.setType(b.type);
    p.setSize(b.size);
    p.setValue(b.value);
}

namespace consultas_detail {

ado::Parameter parametro(const ado::Command &cmd, const Variant &v)
{
    ado::Parameter p = cmd.CreateParameter({}, ado::adEmpty, ado::adParamInput);
    ligaValor(p, v);
    return p;
}

ado::Command comando(const ado::Connection &conn, const QString &sql, const Valores &valores)
{
    ado::Command cmd;
    cmd.setActiveConnection(conn);
    cmd.setCommandText(sql);
    for (const Variant &v : valores)
        cmd.Parameters().Append(parametro(cmd, v));
    return cmd;
}

} // namespace consultas_detail

ado::Recordset abre(const ado::Connection &conn, const QString &sql, const Valores &valores)
{
    return consultas_detail::comando(conn, sql, valores).Execute();
}

long executa(const ado::Connection &conn, const QString &sql, const Valores &valores)
{
    long afectados = 0;
    consultas_detail::comando(conn, sql, valores).Execute(&afectados, ado::adExecuteNoRecords);
    return afectados;
}

std::optional<Linha> primeira(const ado::Connection &conn, const QString &sql, const Valores &valores)
{
    ado::Recordset rs = abre(conn, sql, valores);
    std::optional<Linha> out;
    if (rs.State() != ado::adStateOpen)
        return out;
    if (!rs.Eof()) {
        Linha linha;
        const int n = rs.Fields().Count();
        for (int i = 0; i < n; ++i)
            linha << rs(i).Value();
        out = std::move(linha);
    }
    rs.Close();
    return out;
}

std::optional<Linha> primeiraOuErro(const ado::Connection &conn, const QString &sql, const Valores &valores,
                                    const QString &tabela)
{
    try {
        return primeira(conn, sql, valores);
    } catch (const std::exception &e) {
        ravo_pricing::falhaLeitura(tabela, e);
    }
}

void Condicao::e(const QString &texto, const Valores &mais)
{
    sql += QStringLiteral(" and ") + texto;
    valores += mais;
}

} // namespace wd::pricing::consultas
