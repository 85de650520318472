/*
 * Performs the InsertMovDiario procedure for the embedded engine, which calls it by its registered
 * name. A call's parameters are matched to MovDiario columns purely by position, their number is
 * checked, and a ready-made insert for that number runs in the call's own session. The new row's
 * identity and a return value of 0 are then written back into the call's parameters. The column
 * order here must therefore stay equal to the parameter order used by the code that makes the
 * call.
 */
#include "accounting/journal/integracao_na_contabilidade.h"

#include "platform/db/embedded/embedded_engine.h"
#include "platform/db/embedded/embedded_session.h"

#include <array>
#include <iterator>

namespace wd::accounting {

namespace insert_mov_diario_procedimento_cpp {

// The procedure's parameters by position (after the return value), each the
// name of its MovDiario column; the last two have defaults.
const char *const kColunas[] = {
    "TipoTabela", "Contacp", "Contasp", "numero", "descricao", "valor", "afecta", "data", "diario", "ccusto",
    "codiva", "valiva", "taxaiva", "valrecap", "sinalrecap", "sinal", "integracao", "dataintegracao", "reflete",
    "ligacao", "utilizador", "datasys", "NumRegisto", "ObservacaoGeral", "Contribuinte", "ContaQueGerouIva",
    "ChaveIntegracaoMovReq", "NumeroMovPOCPMovOrc", "FechoAnoAutomatico", "PrefixoNif", "SAFT_TransactionDate",
    "TipoMovSaft"};
// 32 names less the two optional ones leaves 30 that a call must supply.
constexpr size_t kObrigatorios = std::size(kColunas) - 2;
// Counted from 0 in kColunas; a name added before NumRegisto moves it. The column is left out of
// the insert because its value is the identity read back afterwards.
constexpr size_t kNumRegisto = 22;

// The insert of a call of n parameters (30 to 32), by n.
const QString &insercao(size_t n)
{
    // Built once, on first use, and indexed directly by n. Entries below 30 stay empty texts, so
    // the number of parameters must be checked before asking for one.
    static const std::array<QString, std::size(kColunas) + 1> textos = [] {
        std::array<QString, std::size(kColunas) + 1> t;
        for (size_t n = kObrigatorios; n <= std::size(kColunas); ++n) {
            QString colunas, marcas;
            for (size_t i = 0; i < n; ++i) {
                // The skip applies to names and marks alike, so 32 parameters give 31 columns and
                // 31 question marks.
                if (i == kNumRegisto)
                    continue;
                colunas += (colunas.isEmpty() ? QStringLiteral("[") : QStringLiteral(",[")) +
                           QString::fromLatin1(kColunas[i]) + u']';
                marcas += marcas.isEmpty() ? QStringLiteral("?") : QStringLiteral(",?");
            }
            t[n] = QStringLiteral("insert into MovDiario (") + colunas + QStringLiteral(") values (") + marcas + u')';
        }
        return t;
    }();
    return textos[n];
}

// The identity the session's last insert gave (SCOPE_IDENTITY()).
Variant identidade(db::Session &sessao)
{
    // An embedded session is asked directly; any other session is queried in SQL. Either way the
    // result is a whole decimal, or null when there was no identity.
    if (const auto *embutida = dynamic_cast<const db::embedded::EmbeddedSession *>(&sessao)) {
        const std::optional<qint64> id = embutida->scopeIdentity();
        return id ? Variant(Decimal::fromInt(*id)) : Variant::null();
    }
    std::vector<db::BoundParameter> nenhum;
    db::StatementResult r = sessao.execute(QStringLiteral("select SCOPE_IDENTITY()"), nenhum);
    std::vector<Variant> linha;
    for (auto &rs : r.resultSets)
        if (rs && rs->fetch(linha) && !linha.empty())
            return linha.front().isNull() ? Variant::null() : Variant(linha.front().toDecimal().rescaled(0));
    return Variant::null();
}

db::DbError erroProcedimento(long numero, const QString &texto)
{
    return db::DbError(db::NativeError{numero, QStringLiteral("42000"), texto, -2147217900});
}

} // namespace insert_mov_diario_procedimento_cpp

db::StatementResult procedimentoInsertMovDiario(db::ProcedureCall &call)
{
    using namespace insert_mov_diario_procedimento_cpp;
    // Pointers into the call's parameters, without the return value, so that dados[i] belongs to
    // kColunas[i] and a value written through them reaches the caller.
    std::vector<db::BoundParameter *> dados;
    dados.reserve(call.parameters.size());
    for (db::BoundParameter &p : call.parameters)
        if (p.direction != db::ParameterDirection::ReturnValue)
            dados.push_back(&p);
    if (dados.size() > std::size(kColunas))
        throw erroProcedimento(8144, QStringLiteral("Procedure or function InsertMovDiario has too many arguments "
                                                    "specified."));
    // The count is also the index of the first missing name: a call with 29 parameters is told
    // that PrefixoNif was not supplied.
    if (dados.size() < kObrigatorios)
        throw erroProcedimento(201, QStringLiteral("Procedure or function 'InsertMovDiario' expects parameter '@")
                                        + QString::fromLatin1(kColunas[dados.size()]) + QStringLiteral("', which was "
                                                                                                       "not supplied."));
    std::vector<db::BoundParameter> valores;
    valores.reserve(dados.size());
    for (size_t i = 0; i < dados.size(); ++i) {
        if (i == kNumRegisto)
            continue;
        // Works on a copy: the call's own parameters must keep their directions, which the loop
        // after the insert still tests.
        valores.push_back(*dados[i]);
        valores.back().direction = db::ParameterDirection::Input;
    }
    call.session.execute(insercao(dados.size()), valores);
    // Has to follow the insert at once, since another insert in the session would change the
    // identity read here.
    dados[kNumRegisto]->value = identidade(call.session);
    for (db::BoundParameter &p : call.parameters)
        if (p.direction == db::ParameterDirection::ReturnValue)
            p.value = Variant::fromLong(0);
    return {};
}

void registerInsertMovDiario(db::EmbeddedEngine &engine)
{
    // The name must match the command text that ChamadaInsertMovDiario sets.
    engine.registerProcedure(QStringLiteral("InsertMovDiario"), &procedimentoInsertMovDiario);
}

} // namespace wd::accounting
