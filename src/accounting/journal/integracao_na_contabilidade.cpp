#include "accounting/journal/integracao_na_contabilidade.h"

#include "accounting/templates/valores_reflexao.h"
#include "core/sql/comando_valores.h"
#include "platform/db/ado/command.h"
#include "rules/ravo/ravo.h"

#include <vector>

namespace wd::accounting {

namespace integracao_na_contabilidade_cpp {

using namespace ado;

struct Parametro {
    const char *nome;
    DataTypeEnum tipo;
    long tamanho;
    Variant valor;
    ParameterDirectionEnum direccao = adParamInput;
};

constexpr long kTextoLongo = 2147483647;

// The procedure's parameters in their published order, types and sizes.
std::vector<Parametro> parametros(const LinhaDiario &l)
{
    std::vector<Parametro> p = {
        {"RETURN_VALUE", adInteger, 0, Variant(), adParamReturnValue},
        {"@TipoTabela", adSmallInt, 0, Variant::fromInteger(l.TipoTabela)},
        {"@Contacp", adVarWChar, 20, l.Conta},
        {"@Contasp", adVarWChar, 20, Ravo::TiraPontos(l.Conta)},
        {"@numero", adVarWChar, 12, l.Numero},
        {"@descricao", adVarWChar, 40, l.Descricao.left(40)},
        {"@valor", adCurrency, 0, arredondaValorReflexao(l.Valor)},
        {"@afecta", adVarWChar, 1, l.Afecta},
        {"@data", adVarWChar, 10, l.Data},
        {"@diario", adVarWChar, 5, l.Diario},
        {"@ccusto", adVarWChar, 3, l.CCusto},
        {"@codiva", adVarWChar, 4, l.CodIva},
        {"@valiva", adCurrency, 0, arredondaIvaReflexao(l.ValIva)},
        {"@taxaiva", adCurrency, 0, l.TaxaIva},
        {"@valrecap", adCurrency, 0, arredondaValorReflexao(l.ValRecap)},
        {"@sinalrecap", adSmallInt, 0, Variant::fromInteger(l.SinalRecap)},
        {"@sinal", adSmallInt, 0, Variant::fromInteger(l.Sinal)},
        {"@integracao", adSmallInt, 0, Variant::fromInteger(l.Integracao)},
        {"@dataintegracao", adVarWChar, 10, l.DataIntegracao},
        {"@reflete", adSmallInt, 0, Variant::fromInteger(l.Reflete)},
        {"@ligacao", adVarWChar, 25, l.Ligacao},
        {"@utilizador", adVarWChar, 128, l.Utilizador},
        {"@datasys", adDBTimeStamp, 0, l.DataSys},
        {"@NumRegisto", adNumeric, 0, Variant(), adParamOutput},
        {"@ObservacaoGeral", adVarChar, kTextoLongo, l.ObservacaoGeral},
        {"@Contribuinte", adVarWChar, 15, l.Contribuinte},
        {"@ContaQueGerouIva", adVarWChar, 20, QString()},
        {"@ChaveIntegracaoMovReq", adVarWChar, 80, Variant(0)},
        {"@NumeroMovPOCPMovOrc", adNumeric, 0, Decimal::fromInt(0)},
        {"@FechoAnoAutomatico", adSmallInt, 0, Variant::fromInteger(0)},
        {"@PrefixoNif", adVarChar, 10, QString()},
    };
    if (versaoComParametrosSaft(l.Versao)) {
        p.push_back({"@SAFT_TransactionDate", adVarChar, 10, l.SaftTransactionDate});
        p.push_back({"@TipoMovSaft", adVarChar, 1, QStringLiteral("N")});
    }
    return p;
}

} // namespace integracao_na_contabilidade_cpp

bool versaoComParametrosSaft(const QString &versao) { return versao.compare(VersaoParametrosSaft) > 0; }

ChamadaInsertMovDiario::ChamadaInsertMovDiario(ado::Connection &conn) : m_conn(conn) {}

void ChamadaInsertMovDiario::preparaProcedimento(const std::vector<integracao_na_contabilidade_cpp::Parametro> &lista)
{
    m_procedimento = ado::Command();
    m_procedimento->setActiveConnection(m_conn);
    m_procedimento->setCommandText(QStringLiteral("InsertMovDiario"));
    m_procedimento->setCommandType(ado::adCmdStoredProc);
    m_parametros.clear();
    for (const auto &p : lista) {
        ado::Parameter par = m_procedimento->CreateParameter(QString::fromLatin1(p.nome), p.tipo, p.direccao, p.tamanho);
        if (p.tipo == ado::adNumeric)
            par.setPrecision(18);
        m_procedimento->Parameters().Append(par);
        m_parametros.push_back(par);
        if (p.direccao == ado::adParamOutput)
            m_numRegisto = par;
    }
}

qint32 ChamadaInsertMovDiario::executa(const LinhaDiario &linha)
{
    using namespace integracao_na_contabilidade_cpp;
    const std::vector<Parametro> lista = parametros(linha);
    // The command is made once for the lines of one parameter list (31, or
    // 33 with the version gate) and each line binds its values again.
    if (!m_procedimento || m_parametros.size() != lista.size())
        preparaProcedimento(lista);
    for (size_t i = 0; i < lista.size(); ++i)
        // Output and return values go out empty, as on a command made anew.
        m_parametros[i].setValue(lista[i].direccao == ado::adParamInput ? lista[i].valor : Variant());
    m_procedimento->Execute(nullptr, ado::adExecuteNoRecords);
    const qint32 numero = m_numRegisto.Value().toLong();
    const QList<Variant> valores = {linha.RefIntData, Variant::fromLong(numero)};
    if (!m_actualizacao)
        m_actualizacao = comandoComValores(m_conn, QStringLiteral("Update MovDiario Set RefIntData=? Where NumRegisto=?"),
                                           valores);
    else
        ligaValores(*m_actualizacao, valores);
    m_actualizacao->Execute(nullptr, ado::adExecuteNoRecords);
    return numero;
}

qint32 ExecutaInsertMovDiario(ado::Connection &conn, const LinhaDiario &linha)
{
    return ChamadaInsertMovDiario(conn).executa(linha);
}

} // namespace wd::accounting
