#include "core/logs/log_geral.h"

#include "core/session/session_state.h"
#include "core/sql/server_clock.h"
#include "platform/db/ado/command.h"
#include "platform/db/embedded/embedded_engine.h"

#include <QDebug>

namespace wd {

namespace log_geral_detail {

struct LogParameter {
    const char *name;
    ado::DataTypeEnum type;
    long size;
};

// The procedure's parameters after its return value, in its order.
constexpr LogParameter kParameters[] = {
    {"@Utilizador", ado::adVarWChar, 2}, {"@Modulo", ado::adVarWChar, 2},  {"@Accao", ado::adVarWChar, 1},
    {"@Observa", ado::adVarChar, 1073741823}, {"@Descricao", ado::adVarWChar, 100},
    {"@Valor", ado::adCurrency, 0},      {"@Tipo", ado::adVarWChar, 3},    {"@Numero", ado::adVarWChar, 8},
    {"@Ano", ado::adVarWChar, 4},        {"@Produto", ado::adVarWChar, 15}, {"@Terceiro", ado::adVarWChar, 10},
    {"@DataSys", ado::adVarWChar, 50},
};

// false: the switch is off, or cannot be read.
bool logSwitchOn(const ado::Connection &conn)
{
    try {
        ado::Command cmd;
        cmd.setActiveConnection(conn);
        cmd.setCommandText(
            QStringLiteral("select ActivaLogGeral from UtilConfGeral with (nolock) where Utilizador = ?"));
        cmd.Parameters().Append(cmd.CreateParameter(QStringLiteral("@Utilizador"), ado::adVarWChar,
                                                    ado::adParamInput, 2, gUtilizador()));
        ado::Recordset rs = cmd.Execute();
        bool on = true;
        if (!rs.Eof()) {
            const Variant v = rs(0).Value();
            on = v.isNull() || v.toDouble() != 0;
        }
        rs.Close();
        return on;
    } catch (const std::exception &e) {
        qDebug() << "RegistaLogGeral: the switch could not be read:" << e.what();
        return false;
    }
}

// A text parameter longer than its size is cut, so the entry is kept.
Variant fitted(const QString &text, long size)
{
    return size > 0 && text.size() > size ? text.left(size) : text;
}

} // namespace log_geral_detail

void RegistaLogGeral(const QString &Modulo, const QString &Accao, const QString &Tipo, const QString &Numero,
                     const QString &Ano, const QString &Produto, const QString &Terceiro, const QString &Observa,
                     const QString &Descricao, Currency Valor, QString &Utilizador, ado::Connection &conn,
                     bool &Forcar)
{
    using namespace log_geral_detail;
    try {
        if (conn.State() != ado::adStateOpen)
            conn = gConnEmpresa();
    } catch (...) {
        return;
    }
    if (!Forcar && !logSwitchOn(conn))
        return;
    try {
        ado::Command cmd;
        cmd.setActiveConnection(conn);
        cmd.setCommandText(QStringLiteral("MeteNoLogGeral"));
        cmd.setCommandType(ado::adCmdStoredProc);
        cmd.Parameters().Append(
            cmd.CreateParameter(QStringLiteral("RETURN_VALUE"), ado::adInteger, ado::adParamReturnValue));
        for (const LogParameter &p : kParameters)
            cmd.Parameters().Append(
                cmd.CreateParameter(QString::fromLatin1(p.name), p.type, ado::adParamInput, p.size));

        Variant dataSys;
        try {
            // Unambiguous whatever the server's language: the procedure reads it back as a date.
            dataSys = serverDateTime(conn).toDateTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
        } catch (const std::exception &e) {
            qDebug() << "RegistaLogGeral: no server time:" << e.what();
        }
        const QString user = Utilizador.trimmed().isEmpty() ? gUtilizador() : Utilizador;
        const QString texts[] = {user,     Modulo,         Accao,  Observa, Descricao, {},
                                 Tipo.trimmed(), Numero, Ano,   Produto, Terceiro};
        for (int i = 0; i < 11; ++i) {
            if (i == 5)
                cmd.Parameters(i + 1).setValue(Valor);
            else
                cmd.Parameters(i + 1).setValue(fitted(texts[i], kParameters[i].size));
        }
        cmd.Parameters(12).setValue(dataSys);
        cmd.Execute(nullptr, ado::adExecuteNoRecords);
    } catch (const std::exception &e) {
        qDebug() << "RegistaLogGeral: the entry was lost:" << e.what();
    }
}

void registerMeteNoLogGeral(db::EmbeddedEngine &engine)
{
    engine.registerProcedure(QStringLiteral("MeteNoLogGeral"), [](db::ProcedureCall &call) {
        std::vector<db::BoundParameter> values;
        for (const db::BoundParameter &p : call.parameters)
            if (p.direction != db::ParameterDirection::ReturnValue)
                values.push_back(p);
        values.resize(12);
        db::BoundParameter &dataSys = values[11];
        const QString text = dataSys.value.toStringOrEmpty();
        const auto date = Date::parseIso(text);
        dataSys.type = db::AdoType::DBTimeStamp;
        dataSys.value = date ? Variant(*date) : Variant::null();
        return call.session.execute(
            QStringLiteral("insert into LogGeral (Utilizador, Modulo, Accao, Observa, Descricao, Valor, Tipo, "
                           "Numero, Ano, Produto, Terceiro, DataSys) values (?,?,?,?,?,?,?,?,?,?,?,?)"),
            values);
    });
}

} // namespace wd
