/*
 * Supplies the embedded database engine with its own MeteNoMovPro, so the call made by
 * ExecutaMeteNoMovPro finds a procedure of that name there. Once registered, meteNoMovPro runs per
 * call: it turns the inputs into a column list with matching placeholders, inserts one row on the
 * caller's session and passes the new identity back through the return parameter. Problems are
 * raised as DbError.
 */
#include "posting/mete_no_mov_pro.h"

#include "platform/db/embedded/embedded_engine.h"

#include <algorithm>
#include <limits>

namespace wd::posting {

namespace mete_no_mov_pro_procedimento_cpp {

// The identity of the row just inserted on this session.
Variant identidade(db::Session &sessao)
{
    // Has to run straight after the insert, on the same session, because SCOPE_IDENTITY gives the
    // last identity made there.
    std::vector<db::BoundParameter> nenhum;
    db::StatementResult r = sessao.execute(QStringLiteral("select SCOPE_IDENTITY()"), nenhum);
    std::vector<Variant> linha;
    for (auto &rs : r.resultSets)
        if (rs && rs->fetch(linha) && !linha.empty())
            return linha.front();
    return Variant::null();
}

db::StatementResult meteNoMovPro(db::ProcedureCall &call)
{
    QString colunas, marcas;
    std::vector<db::BoundParameter> valores;
    db::BoundParameter *retorno = nullptr;
    valores.reserve(call.parameters.size());
    for (db::BoundParameter &p : call.parameters) {
        if (p.direction == db::ParameterDirection::ReturnValue) {
            retorno = &p;
            continue;
        }
        QString coluna = p.name.startsWith(u'@') ? p.name.mid(1) : p.name;
        // Column names cannot be bound as values and go into the SQL text itself, so only letters,
        // digits and underscores pass; a "]" would end the bracketed name early.
        if (coluna.isEmpty() || !std::all_of(coluna.cbegin(), coluna.cend(), [](QChar c) {
                return c.isLetterOrNumber() || c == u'_';
            }))
            throw db::DbError(db::NativeError{8145, QStringLiteral("42000"),
                                              p.name + QStringLiteral(" is not a parameter for procedure MeteNoMovPro."),
                                              -2147217900});
        db::BoundParameter v = p;
        // A timestamp given as ISO text is stored as a real Date; text that does not parse becomes
        // Null.
        if (coluna.compare(QLatin1String("DataSys"), Qt::CaseInsensitive) == 0 && v.value.isText()) {
            const auto data = Date::parseIso(v.value.toStringOrEmpty());
            v.value = data ? Variant(*data) : Variant::null();
        }
        v.direction = db::ParameterDirection::Input;
        if (!colunas.isEmpty())
            colunas += u',';
        colunas += u'[' + coluna + u']';
        marcas += marcas.isEmpty() ? QStringLiteral("?") : QStringLiteral(",?");
        valores.push_back(std::move(v));
    }
    call.session.execute(QStringLiteral("insert into MovProduto (") + colunas + QStringLiteral(") values (") + marcas
                             + u')',
                         valores);
    const Variant id = identidade(call.session);
    // Held as a double so that an identity such as 2147483648 can be compared with the limit
    // before it is narrowed.
    const double numero = id.isNull() ? 0 : id.toDouble();
    // The return value is an int: a greater identity is an error, never wrapped.
    if (numero > double(std::numeric_limits<qint32>::max()))
        throw db::DbError(db::NativeError{8115, QStringLiteral("22003"),
                                          QStringLiteral("Arithmetic overflow error converting expression to data type int."),
                                          -2147217900});
    if (retorno)
        retorno->value = Variant::fromLong(qint32(numero));
    return {};
}

} // namespace mete_no_mov_pro_procedimento_cpp

void registerMeteNoMovPro(db::EmbeddedEngine &engine)
{
    engine.registerProcedure(QStringLiteral("MeteNoMovPro"), &mete_no_mov_pro_procedimento_cpp::meteNoMovPro);
}

} // namespace wd::posting
