/*
 * Sends a journal line to the InsertMovDiario procedure, then writes the line's RefIntData onto
 * the row just created, found by the number the procedure gave back. One table describes the
 * parameters, and the values are bound to them strictly by position. A ChamadaInsertMovDiario
 * keeps its two commands between lines, so a run of lines only binds new values. No transaction is
 * begun here: the insert and its update stand or fall together only inside one held by the caller.
 */
#include "accounting/journal/integracao_na_contabilidade.h"

#include "accounting/templates/valores_reflexao.h"
#include "core/sql/comando_valores.h"
#include "platform/db/ado/command.h"
#include "rules/ravo/ravo.h"

#include <array>
#include <iterator>
#include <vector>

namespace wd::accounting {

namespace integracao_na_contabilidade_cpp {

using namespace ado;

// A tamanho of 0 is used for the types that take no length, and an entry that names no direction
// is an input.
struct Parametro {
    const char *nome;
    DataTypeEnum tipo;
    long tamanho;
    ParameterDirectionEnum direccao = adParamInput;
};

constexpr long kTextoLongo = 2147483647;

// The procedure's parameters in their published order, types and sizes; the
// last two only with the version gate.
constexpr Parametro kParametros[] = {
    {"RETURN_VALUE", adInteger, 0, adParamReturnValue},
    {"@TipoTabela", adSmallInt, 0},
    {"@Contacp", adVarWChar, 20},
    {"@Contasp", adVarWChar, 20},
    {"@numero", adVarWChar, 12},
    {"@descricao", adVarWChar, 40},
    {"@valor", adCurrency, 0},
    {"@afecta", adVarWChar, 1},
    {"@data", adVarWChar, 10},
    {"@diario", adVarWChar, 5},
    {"@ccusto", adVarWChar, 3},
    {"@codiva", adVarWChar, 4},
    {"@valiva", adCurrency, 0},
    {"@taxaiva", adCurrency, 0},
    {"@valrecap", adCurrency, 0},
    {"@sinalrecap", adSmallInt, 0},
    {"@sinal", adSmallInt, 0},
    {"@integracao", adSmallInt, 0},
    {"@dataintegracao", adVarWChar, 10},
    {"@reflete", adSmallInt, 0},
    {"@ligacao", adVarWChar, 25},
    {"@utilizador", adVarWChar, 128},
    {"@datasys", adDBTimeStamp, 0},
    {"@NumRegisto", adNumeric, 0, adParamOutput},
    {"@ObservacaoGeral", adVarChar, kTextoLongo},
    {"@Contribuinte", adVarWChar, 15},
    {"@ContaQueGerouIva", adVarWChar, 20},
    {"@ChaveIntegracaoMovReq", adVarWChar, 80},
    {"@NumeroMovPOCPMovOrc", adNumeric, 0},
    {"@FechoAnoAutomatico", adSmallInt, 0},
    {"@PrefixoNif", adVarChar, 10},
    {"@SAFT_TransactionDate", adVarChar, 10},
    {"@TipoMovSaft", adVarChar, 1},
};
// 33 entries, or 31 without the gated pair. This holds only while those two stay last, so a new
// parameter goes before them, with its value at the same place in ligaLinha.
constexpr size_t kComSaft = std::size(kParametros);
constexpr size_t kSemSaft = kComSaft - 2;

// The parameters' names as texts, made once: each write makes its command anew.
const std::array<QString, kComSaft> &nomesParametros()
{
    static const std::array<QString, kComSaft> nomes = [] {
        std::array<QString, kComSaft> n;
        for (size_t i = 0; i < kComSaft; ++i)
            n[i] = QString::fromLatin1(kParametros[i].nome);
        return n;
    }();
    return nomes;
}

// The line's values bound in the parameters' order, straight into the
// command's parameters; output and return values go out empty, as on a
// command made anew.
void ligaLinha(std::vector<ado::Parameter> &p, const LinhaDiario &l)
{
    // One counter walks the parameters, so the order of the calls below is the only link between
    // value and parameter. A line moved, added or dropped shifts each value after it.
    size_t i = 0;
    const auto liga = [&](const Variant &valor) { p[i++].setValue(valor); };
    liga(Variant());
    liga(Variant::fromInteger(l.TipoTabela));
    liga(l.Conta);
    // The same account again without its dots: "21.1" goes out as "21.1" and then as "211".
    liga(Ravo::TiraPontos(l.Conta));
    liga(l.Numero);
    // Cut to the 40 characters that @descricao is declared with.
    liga(l.Descricao.left(40));
    liga(arredondaValorReflexao(l.Valor));
    liga(l.Afecta);
    liga(l.Data);
    liga(l.Diario);
    liga(l.CCusto);
    liga(l.CodIva);
    // The VAT amount has its own rounding, apart from that of the line and recap values; the rate
    // after it goes out as it is.
    liga(arredondaIvaReflexao(l.ValIva));
    liga(l.TaxaIva);
    liga(arredondaValorReflexao(l.ValRecap));
    liga(Variant::fromInteger(l.SinalRecap));
    liga(Variant::fromInteger(l.Sinal));
    liga(Variant::fromInteger(l.Integracao));
    liga(l.DataIntegracao);
    liga(Variant::fromInteger(l.Reflete));
    liga(l.Ligacao);
    liga(l.Utilizador);
    liga(l.DataSys);
    liga(Variant());
    liga(l.ObservacaoGeral);
    liga(l.Contribuinte);
    // The next five parameters are the same for each line: empty text, three zeros and empty text
    // again.
    liga(QString());
    liga(Variant(0));
    liga(Decimal::fromInt(0));
    liga(Variant::fromInteger(0));
    liga(QString());
    if (p.size() == kComSaft) {
        liga(l.SaftTransactionDate);
        liga(QStringLiteral("N"));
    }
}

} // namespace integracao_na_contabilidade_cpp

// Compares as text and strictly, so a version equal to VersaoParametrosSaft still gets the shorter
// list.
bool versaoComParametrosSaft(const QString &versao) { return versao.compare(VersaoParametrosSaft) > 0; }

ChamadaInsertMovDiario::ChamadaInsertMovDiario(ado::Connection &conn) : m_conn(conn) {}

// Replaces the command and its parameter handles together, as handles left from an earlier command
// would bind values that the new one never sends.
void ChamadaInsertMovDiario::preparaProcedimento(size_t quantos)
{
    using namespace integracao_na_contabilidade_cpp;
    m_procedimento = ado::Command();
    m_procedimento->setActiveConnection(m_conn);
    m_procedimento->setCommandText(QStringLiteral("InsertMovDiario"));
    m_procedimento->setCommandType(ado::adCmdStoredProc);
    m_parametros.clear();
    m_parametros.reserve(quantos);
    for (size_t i = 0; i < quantos; ++i) {
        const Parametro &p = kParametros[i];
        ado::Parameter par = m_procedimento->CreateParameter(nomesParametros()[i], p.tipo, p.direccao, p.tamanho);
        if (p.tipo == ado::adNumeric)
            par.setPrecision(18);
        m_procedimento->Parameters().Append(par);
        m_parametros.push_back(par);
        // NumRegisto is the table's only adParamOutput entry, the return value having a direction
        // of its own, so this handle is set once for each command.
        if (p.direccao == ado::adParamOutput)
            m_numRegisto = par;
    }
}

qint32 ChamadaInsertMovDiario::executa(const LinhaDiario &linha)
{
    using namespace integracao_na_contabilidade_cpp;
    // The command is made once for the lines of one parameter list (31, or
    // 33 with the version gate) and each line binds its values again.
    const size_t quantos = versaoComParametrosSaft(linha.Versao) ? kComSaft : kSemSaft;
    // The number of parameters tells the two lists apart, so a line whose version falls on the
    // other side of the gate makes the command anew.
    if (!m_procedimento || m_parametros.size() != quantos)
        preparaProcedimento(quantos);
    ligaLinha(m_parametros, linha);
    m_procedimento->Execute(nullptr, ado::adExecuteNoRecords);
    // The output parameter holds the new row's number only once the procedure has run.
    const qint32 numero = m_numRegisto.Value().toLong();
    // In the order of the question marks: the value to set, then the row to find.
    const QList<Variant> valores = {linha.RefIntData, Variant::fromLong(numero)};
    if (!m_actualizacao)
        m_actualizacao = comandoComValores(m_conn, QStringLiteral("Update MovDiario Set RefIntData=? Where NumRegisto=?"),
                                           valores);
    else
        ligaValores(*m_actualizacao, valores);
    m_actualizacao->Execute(nullptr, ado::adExecuteNoRecords);
    return numero;
}

// Suits a single line, as its commands are dropped on return. For several lines, one
// ChamadaInsertMovDiario kept across them avoids preparing the commands each time.
qint32 ExecutaInsertMovDiario(ado::Connection &conn, const LinhaDiario &linha)
{
    return ChamadaInsertMovDiario(conn).executa(linha);
}

} // namespace wd::accounting
