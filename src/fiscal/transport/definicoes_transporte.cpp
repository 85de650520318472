/*
 * Reads one user's row of transport settings and turns its columns into a DefinicoesTransporte.
 * The row is read by position, so the enum and the select list must keep the same order. Any
 * failure on the way drops what was already read and gives nothing.
 */
#include "fiscal/transport/definicoes_transporte.h"

#include "platform/db/ado/first_row.h"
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

// NULL and empty count as 0, so an unset column adds no shift.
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
        // The columns by their place in the select.
        enum Coluna {
            CargaDH, AddHora, AddMinutos, AddFuso, HoraInicial, HoraFinal, CargaLD, ParaDH, ParaCargas, ParaDescargas
        };
        const std::optional<QList<Variant>> linha = ado::firstRow(
            conn,
            QStringLiteral("Select Carga_DH,Carga_DH_AddHora,Carga_DH_AddMinutos,Carga_DH_AddFuso,"
                           "Carga_DH_HoraInicial_Fixa,Carga_DH_HoraFinal_Fixa,Carga_LD,ParaCargas_DH,ParaCargas,"
                           "ParaDescargas from UtilConfGeral With (NoLock) Where Utilizador=")
                + db::sqlQuote(utilizador),
            QStringList());
        // ParaDescargas is the last column (9), so a row needs ten values before campo may index
        // it.
        if (!linha || linha->size() <= ParaDescargas)
            return std::nullopt;
        auto campo = [&](Coluna c) -> const Variant & { return linha->at(c); };
        d.origemDatas = campo(CargaDH).toStringOrEmpty();
        const int fuso = inteiro(campo(AddFuso));
        // Worked out as int, since 60 times a 16-bit value can pass 16 bits. With 30 minutes and a
        // zone of 1 it gives 30 - 60 = -30.
        const int minutos = inteiro(campo(AddMinutos)) - (fuso != 0 ? 60 * fuso : 0);
        if (minutos >= std::numeric_limits<qint16>::min() && minutos <= std::numeric_limits<qint16>::max())
            d.minutosInicio = qint16(minutos);
        d.horasFim = inteiro(campo(AddHora));
        d.horaInicialFixa = campo(HoraInicial).toStringOrEmpty();
        d.horaFinalFixa = campo(HoraFinal).toStringOrEmpty();
        d.origemDescarga = campo(CargaLD).toStringOrEmpty();
        d.bloqueiaDataHora = bloqueia(campo(ParaDH));
        const Variant &paraCargas = campo(ParaCargas);
        // An empty text reads as 0 and so locks the frame; "1" leaves it open.
        d.bloqueiaCarga = paraCargas.isNull() || valDe(paraCargas.toStringOrEmpty()) == 0;
        d.bloqueiaDescarga = bloqueia(campo(ParaDescargas));
    } catch (const std::exception &) {
        return std::nullopt;
    }
    return d;
}

} // namespace wd::fiscal
