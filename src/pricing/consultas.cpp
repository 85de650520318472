#include "pricing/consultas.h"

#include "platform/db/ado/command.h"
#include "rules/ravo/ravo_pricing_reads.h"

#include <algorithm>

namespace wd::pricing::consultas {

void ligaValor(ado::Parameter &p, const Variant &v)
{
    switch (v.type()) {
    case Variant::Type::Integer:
    case Variant::Type::Long:
        p.setType(ado::adInteger);
        p.setSize(0);
        p.setValue(v);
        return;
    case Variant::Type::Currency:
        p.setType(ado::adCurrency);
        p.setSize(0);
        p.setValue(v);
        return;
    case Variant::Type::Double:
        p.setType(ado::adDouble);
        p.setSize(0);
        p.setValue(v);
        return;
    case Variant::Type::String:
        p.setType(ado::adVarWChar);
        p.setSize(std::max<long>(1, v.toString().size()));
        p.setValue(v);
        return;
    default: {
        const QString texto = v.toStringOrEmpty();
        p.setType(ado::adVarWChar);
        p.setSize(std::max<long>(1, texto.size()));
        p.setValue(Variant(texto));
        return;
    }
    }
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
