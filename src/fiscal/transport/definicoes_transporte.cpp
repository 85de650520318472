#include "fiscal/transport/definicoes_transporte.h"

#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"

#include <QRegularExpression>

#include <exception>
#include <limits>

namespace wd::fiscal {

namespace definicoes_transporte_cpp {

// A number as the run time's Val reads the start of a text: "0" and "" are
// 0, "12abc" is 12.
double valDe(const QString &texto)
{
    static const QRegularExpression numero(QStringLiteral("^\\s*[-+]?\\d*(\\.\\d*)?"));
    const QString inicio = numero.match(texto).captured(0).trimmed();
    bool ok = false;
    const double v = inicio.toDouble(&ok);
    return ok ? v : 0;
}

qint16 inteiro(const Variant &v)
{
    return v.isNull() || v.isEmpty() ? 0 : v.toInteger();
}

bool bloqueia(const Variant &v)
{
    return v.isNull() || v.isEmpty() || v.toDouble() == 0;
}

} // namespace definicoes_transporte_cpp

std::optional<DefinicoesTransporte> leDefinicoesTransporte(const ado::Connection &conn, const QString &utilizador)
{
    using namespace definicoes_transporte_cpp;
    DefinicoesTransporte d;
    try {
        ado::Recordset rs;
        rs.Open(QStringLiteral("Select Carga_DH,Carga_DH_AddHora,Carga_DH_AddMinutos,Carga_DH_AddFuso,"
                               "Carga_DH_HoraInicial_Fixa,Carga_DH_HoraFinal_Fixa,Carga_LD,ParaCargas_DH,ParaCargas,"
                               "ParaDescargas from UtilConfGeral With (NoLock) Where Utilizador=")
                    + db::sqlQuote(utilizador),
                conn);
        if (rs.Eof()) {
            rs.Close();
            return std::nullopt;
        }
        auto campo = [&](const char *nome) { return rs(QString::fromLatin1(nome)).Value(); };
        d.origemDatas = campo("Carga_DH").toStringOrEmpty();
        const int fuso = inteiro(campo("Carga_DH_AddFuso"));
        const int minutos = inteiro(campo("Carga_DH_AddMinutos")) - (fuso != 0 ? 60 * fuso : 0);
        if (minutos >= std::numeric_limits<qint16>::min() && minutos <= std::numeric_limits<qint16>::max())
            d.minutosInicio = qint16(minutos);
        d.horasFim = inteiro(campo("Carga_DH_AddHora"));
        d.horaInicialFixa = campo("Carga_DH_HoraInicial_Fixa").toStringOrEmpty();
        d.horaFinalFixa = campo("Carga_DH_HoraFinal_Fixa").toStringOrEmpty();
        d.origemDescarga = campo("Carga_LD").toStringOrEmpty();
        d.bloqueiaDataHora = bloqueia(campo("ParaCargas_DH"));
        const Variant paraCargas = campo("ParaCargas");
        d.bloqueiaCarga = paraCargas.isNull() || valDe(paraCargas.toStringOrEmpty()) == 0;
        d.bloqueiaDescarga = bloqueia(campo("ParaDescargas"));
        rs.Close();
    } catch (const std::exception &) {
        return std::nullopt;
    }
    return d;
}

} // namespace wd::fiscal
