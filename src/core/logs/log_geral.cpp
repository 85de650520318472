/*
 * Writes one entry to the general log by calling a stored procedure, and supplies that procedure
 * for the embedded engine. RegistaLogGeral settles the connection, asks the user's switch unless
 * forced, takes the server's time and sends the values in the order of kParameters. The embedded
 * procedure receives them by position and inserts them into LogGeral. Table, texts and insert
 * statement therefore share one order, and a change to one must be made in all of them.
 */
#include "core/logs/log_geral.h"

#include "core/session/session_state.h"
#include "core/sql/server_clock.h"
#include "platform/db/ado/command.h"
#include "platform/db/ado/first_row.h"
#include "platform/db/embedded/embedded_engine.h"

#include <QDebug>

#include <array>
#include <iterator>
#include <vector>

namespace wd {

namespace log_geral_detail {

// A size of 0 means no length limit, as for the currency value; fitted() relies on this.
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

// false: the switch is off, or cannot be read. Read at every write: another
// workstation may turn it off or on at any time.
bool logSwitchOn(const ado::Connection &conn)
{
    try {
        // Bound as the Command this replaced bound it, run with a new Command's time-out.
        std::vector<db::BoundParameter> params(1);
        params[0].name = QStringLiteral("@Utilizador");
        params[0].type = ado::adVarWChar;
        params[0].direction = ado::adParamInput;
        params[0].size = 2;
        params[0].value = Variant(gUtilizador());
        const auto row = ado::firstRow(
            conn, QStringLiteral("select ActivaLogGeral from UtilConfGeral with (nolock) where Utilizador = ?"),
            params);
        // A user without a settings row is logged, and so is one whose switch is Null; only a
        // stored 0 turns the log off.
        if (!row || row->isEmpty())
            return true;
        const Variant &v = row->front();
        return v.isNull() || v.toDouble() != 0;
    } catch (const std::exception &e) {
        qDebug() << "RegistaLogGeral: the switch could not be read:" << e.what();
        return false;
    }
}

// A text parameter longer than its size is cut, so the entry is kept.
Variant fitted(const QString &text, long size)
{
    // With size 3, "FACT" is sent as "FAC"; with size 0 the text passes whole.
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
        // conn is a reference, so the caller's own connection variable is replaced as well.
        if (conn.State() != ado::adStateOpen)
            conn = gConnEmpresa();
    } catch (...) {
        return;
    }
    // Forcar is tested first, so a forced entry does not run the switch query at all.
    if (!Forcar && !logSwitchOn(conn))
        return;
    try {
        ado::Command cmd;
        cmd.setActiveConnection(conn);
        cmd.setCommandText(QStringLiteral("MeteNoLogGeral"));
        cmd.setCommandType(ado::adCmdStoredProc);

        // Has its own try so that a failed clock read costs only the date: dataSys stays empty and
        // the entry is still sent.
        Variant dataSys;
        try {
            // Unambiguous whatever the server's language: the procedure reads it back as a date.
            dataSys = serverDateTime(conn).toIso();
        } catch (const std::exception &e) {
            qDebug() << "RegistaLogGeral: no server time:" << e.what();
        }
        // Trimming only decides whether the user is blank; a user that is not blank is passed on
        // with its spaces.
        const QString user = Utilizador.trimmed().isEmpty() ? gUtilizador() : Utilizador;
        // The empty text at index 5 holds the place of Valor, so that the later texts keep the
        // same index as their parameter.
        const QString texts[] = {user,     Modulo,         Accao,  Observa, Descricao, {},
                                 Tipo.trimmed(), Numero, Ano,   Produto, Terceiro};
        // Each parameter made with its value: no second look-up to set it.
        static const std::array<QString, std::size(kParameters)> names = [] {
            // Runs once, at the first entry logged; later calls reuse the converted names.
            std::array<QString, std::size(kParameters)> n;
            for (size_t i = 0; i < n.size(); ++i)
                n[i] = QString::fromLatin1(kParameters[i].name);
            return n;
        }();
        // The return value must be appended first, since the procedure's parameters go by
        // position.
        cmd.Parameters().Append(
            cmd.CreateParameter(QStringLiteral("RETURN_VALUE"), ado::adInteger, ado::adParamReturnValue));
        for (size_t i = 0; i < std::size(kParameters); ++i) {
            const LogParameter &p = kParameters[i];
            // Index 5 is the amount and index 11 the date. texts has only 11 items, so index 11
            // must be caught before texts[i] is read. Adding or moving a parameter means changing
            // both numbers.
            const Variant value = i == 5 ? Variant(Valor) : i == 11 ? dataSys : fitted(texts[i], p.size);
            cmd.Parameters().Append(cmd.CreateParameter(names[i], p.type, ado::adParamInput, p.size, value));
        }
        cmd.Execute(nullptr, ado::adExecuteNoRecords);
    } catch (const std::exception &e) {
        qDebug() << "RegistaLogGeral: the entry was lost:" << e.what();
    }
}

void registerMeteNoLogGeral(db::EmbeddedEngine &engine)
{
    engine.registerProcedure(QStringLiteral("MeteNoLogGeral"), [](db::ProcedureCall &call) {
        std::vector<db::BoundParameter> values;
        values.reserve(12);
        // The return value is left out because the insert has no marker for it.
        for (const db::BoundParameter &p : call.parameters)
            if (p.direction != db::ParameterDirection::ReturnValue)
                values.push_back(p);
        // Exactly twelve values must meet the twelve markers: missing ones are filled with default
        // parameters and extra ones cut. It also makes values[11] exist, and comes before the
        // reference to it, which a later resize could leave dangling.
        values.resize(12);
        db::BoundParameter &dataSys = values[11];
        const QString text = dataSys.value.toStringOrEmpty();
        const auto date = Date::parseIso(text);
        // The date arrives as text, so the type is changed along with the value; text that does
        // not parse is stored as Null.
        dataSys.type = db::AdoType::DBTimeStamp;
        dataSys.value = date ? Variant(*date) : Variant::null();
        return call.session.execute(
            QStringLiteral("insert into LogGeral (Utilizador, Modulo, Accao, Observa, Descricao, Valor, Tipo, "
                           "Numero, Ano, Produto, Terceiro, DataSys) values (?,?,?,?,?,?,?,?,?,?,?,?)"),
            values);
    });
}

} // namespace wd
