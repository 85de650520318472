#include "rules/ravo/ravo.h"

#include "core/ediv/ediv.h"
#include "core/session/amounts.h"
#include "core/session/session_state.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/runtime/rt_error.h"

#include <cmath>

namespace wd {

namespace ravo_user_settings {

// The row of one setting; an empty user is the company's (Null included).
QString selectSetting(const QString &user, const QString &form, const QString &key)
{
    const QString userTest = user.isEmpty() ? QStringLiteral("IsNull(Utilizador,'')=''")
                                            : QStringLiteral("Utilizador=") + db::sqlQuote(user);
    return QStringLiteral("Select * from UtilConfig_Div where ") + userTest + QStringLiteral(" and NomeForm=")
           + db::sqlQuote(form) + QStringLiteral(" and Chave=") + db::sqlQuote(key);
}

struct Stored {
    QString type;
    QString text;
};

// The type name and text a value is kept as; nothing for a Null.
std::optional<Stored> storedForm(const Variant &value)
{
    switch (value.type()) {
    case Variant::Type::Null:
        return std::nullopt;
    case Variant::Type::Empty:
        return Stored{QStringLiteral("String"), QString()};
    case Variant::Type::Currency:
        return Stored{QStringLiteral("Currency"), gEDiv().CurToSQL(value.toCurrency())};
    case Variant::Type::Long:
        return Stored{QStringLiteral("Long"), QString::number(value.toLong())};
    case Variant::Type::Integer:
        return Stored{QStringLiteral("Integer"), QString::number(value.toInteger())};
    case Variant::Type::Single:
        return Stored{QStringLiteral("Single"), value.toString()};
    case Variant::Type::Double:
        return Stored{QStringLiteral("Double"), value.toString()};
    case Variant::Type::Boolean:
        return Stored{QStringLiteral("Boolean"), value.toString()};
    default:
        return Stored{QStringLiteral("String"), value.toString()};
    }
}

// A kept text back to its type; a text that does not convert raises.
Variant converted(const Variant &content, const QString &type)
{
    if (content.isNull())
        throw RtError::standard(94);
    const QString text = content.toString();
    if (type == QLatin1String("Currency"))
        return TextoParaValor(text, QStringLiteral(","), QStringLiteral("."));
    if (type == QLatin1String("Integer") || type == QLatin1String("Long"))
        return std::trunc(Variant(text).toDouble());
    if (type == QLatin1String("Single"))
        return Variant::fromSingle(static_cast<float>(Variant(text).toDouble()));
    if (type == QLatin1String("Double"))
        return Variant(text).toDouble();
    if (type == QLatin1String("Boolean"))
        return Variant(text).toBool();
    return Variant(text);
}

bool blank(const Variant &v)
{
    return v.isEmpty() || v.toStringOrEmpty().trimmed().isEmpty();
}

} // namespace ravo_user_settings

bool Ravo::UtilConfig_Div_Guarda_bln(const QString &strUtilizador, const QString &strNomeForme,
                                     const QString &strChave, const Variant &Conteudo)
{
    using namespace ravo_user_settings;
    try {
        const std::optional<Stored> stored = storedForm(Conteudo);
        if (!stored)
            return false;
        ado::Recordset rs;
        rs.Open(selectSetting(strUtilizador, strNomeForme, strChave), gConnEmpresa(), ado::adOpenDynamic,
                ado::adLockOptimistic);
        if (rs.Eof())
            rs.AddNew();
        rs(QStringLiteral("Utilizador")).setValue(strUtilizador);
        rs(QStringLiteral("NomeForm")).setValue(strNomeForme);
        rs(QStringLiteral("Chave")).setValue(strChave);
        rs(QStringLiteral("Conteudo")).setValue(stored->text);
        rs(QStringLiteral("TipoConteudo")).setValue(stored->type);
        rs(QStringLiteral("DataSys")).setValue(Get_DataSysServer(gConnEmpresa()));
        rs.Update();
        rs.Close();
        return true;
    } catch (...) {
        return false;
    }
}

Variant Ravo::UtilConfig_Div_Retorna_var(const QString &strUtilizador, const QString &strNomeForme,
                                         const QString &strChave, const Variant &strDefault)
{
    using namespace ravo_user_settings;
    if (gConnEmpresa().State() != ado::adStateOpen)
        return {};
    Variant result = QString();
    ado::Recordset rs;
    rs.Open(selectSetting(strUtilizador, strNomeForme, strChave), gConnEmpresa(), ado::adOpenDynamic,
            ado::adLockOptimistic);
    if (!rs.Eof())
        result = converted(rs(QStringLiteral("Conteudo")).Value(),
                           rs(QStringLiteral("TipoConteudo")).Value().toStringOrEmpty());
    rs.Close();
    if (!strDefault.isEmpty() && blank(result))
        result = strDefault;
    return result;
}

} // namespace wd
