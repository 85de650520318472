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

qint32 ExecutaInsertMovDiario(ado::Connection &conn, const LinhaDiario &linha)
{
    using namespace integracao_na_contabilidade_cpp;
    ado::Command cmd;
    cmd.setActiveConnection(conn);
    cmd.setCommandText(QStringLiteral("InsertMovDiario"));
    cmd.setCommandType(ado::adCmdStoredProc);
    for (const Parametro &p : parametros(linha)) {
        ado::Parameter par = cmd.CreateParameter(QString::fromLatin1(p.nome), p.tipo, p.direccao, p.tamanho);
        if (p.tipo == ado::adNumeric)
            par.setPrecision(18);
        if (p.direccao == ado::adParamInput)
            par.setValue(p.valor);
        cmd.Parameters().Append(par);
    }
    cmd.Execute(nullptr, ado::adExecuteNoRecords);
    const qint32 numero = cmd.Parameters(QStringLiteral("@NumRegisto")).Value().toLong();
    comandoComValores(conn, QStringLiteral("Update MovDiario Set RefIntData=? Where NumRegisto=?"),
                      {linha.RefIntData, Variant::fromLong(numero)})
        .Execute(nullptr, ado::adExecuteNoRecords);
    return numero;
}

} // namespace wd::accounting
