#include "accounting/templates/campos_template.h"

#include "core/sql/comando_valores.h"

namespace wd::accounting {

Variant campoTemplate(const ado::Recordset &rs, const QString &nome)
{
    try {
        return rs(nome).Value();
    } catch (const std::exception &) {
        return Variant::null();
    }
}

QString textoTemplate(const ado::Recordset &rs, const QString &nome)
{
    return campoTemplate(rs, nome).toStringOrEmpty();
}

Currency dinheiroTemplate(const ado::Recordset &rs, const QString &nome)
{
    const Variant v = campoTemplate(rs, nome);
    return v.isNull() || v.isEmpty() ? Currency() : v.toCurrency();
}

qint16 inteiroTemplate(const ado::Recordset &rs, const QString &nome)
{
    const Variant v = campoTemplate(rs, nome);
    return v.isNull() || v.isEmpty() ? 0 : v.toInteger();
}

ado::Recordset abreTemplate(const ado::Connection &conn, const QString &contaPrincipal, const QString &colunasJuntas,
                            const QString &juncoes)
{
    const QString sql = QStringLiteral("Select T.*") + colunasJuntas
                        + QStringLiteral(" From templatesreflexaoramos T With (NoLock)") + juncoes
                        + QStringLiteral(" Where T.contaprincipalsp=? And T.tipo=0 Order By T.path");
    return comandoComValores(conn, sql, {Variant(contaPrincipal)}).Execute();
}

} // namespace wd::accounting
