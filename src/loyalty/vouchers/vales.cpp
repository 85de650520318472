#include "loyalty/vouchers/vales.h"

#include "core/session/session_state.h"
#include "loyalty/vouchers/regras_vales.h"
#include "rules/ravo/ravo_pricing_reads.h"

namespace wd::loyalty {

using namespace ravo_pricing;

bool Vales::Lanca_Vales_Mov_bln(const QString &strNumeroVale, const QString &strSerie, const QString &strCliente,
                                const QString &strTipo, const QString &strNumero, const QString &strPData,
                                Currency curVale_Total, const QString &strPDataValidade,
                                const QString &strDescontado_Tipo, const QString &strDescontado_Numero,
                                const QString &strDescontado_PData, Currency curDescontado_Valor,
                                const QString &strObservacao)
{
    try {
        // Amounts are the program's own numbers; every text is bound.
        executa(gConnEmpresa(),
                QStringLiteral("Insert into Vales_Mov (NumeroVale,Serie,Cliente,Tipo,Numero,Data,Ano,Vale_Total,"
                               "DataValidade,Descontado_Tipo,Descontado_Numero,Descontado_Data,Descontado_Ano,"
                               "Descontado_Valor,Eliminado,Observa,Utilizador,DataSys) values (?,?,?,?,?,?,?,%1,?,?,?,?,"
                               "?,%2,'N',?,?,GetDate())")
                    .arg(curVale_Total.toString(), curDescontado_Valor.toString()),
                {strNumeroVale, strSerie, strCliente, strTipo, strNumero, strPData, strPData.left(4),
                 strPDataValidade, strDescontado_Tipo, strDescontado_Numero, strDescontado_PData,
                 strDescontado_PData.left(4), strObservacao, gUtilizador()});
        return true;
    } catch (const std::exception &) {
        // The callers tell the user and roll their transaction back.
        return false;
    }
}

void Vales::Delete_Vales(const ado::Connection &ConnDel, const QString &strTipo, const QString &strNumero,
                         const QString &strPData)
{
    const QString afecta = vales::campoTipo(strTipo, QStringLiteral("AfectaCli"));
    const QStringList chaves{strTipo, strNumero, strPData};
    if (afecta == QLatin1String("S+") || afecta == QLatin1String("D+"))
        executa(ConnDel,
                QStringLiteral("Update Vales_Mov set Eliminado='S',Observa='Documento de Origem foi Eliminado' where "
                               "Tipo=? and Numero=? and Data=? and Eliminado='N'"),
                chaves);
    else if (afecta == QLatin1String("S-") || afecta == QLatin1String("D-"))
        executa(ConnDel,
                QStringLiteral("Update Vales_Mov set Eliminado='S' where Descontado_Tipo=? and Descontado_Numero=? and "
                               "Descontado_Data=? and Eliminado='N'"),
                chaves);
}

Currency Vales::Valor_Abatido_Vale_cur(const QString &strNumeroVale, const QString &strSerie,
                                       const QString &strSQL_Adicional)
{
    try {
        const std::optional<Row> r =
            linha(gConnEmpresa(),
                  QStringLiteral("Select Abatido=sum(Descontado_Valor) from Vales_Mov where NumeroVale=? and Serie=?  ")
                      + strSQL_Adicional,
                  {strNumeroVale, strSerie});
        return r ? dinheiro(r->front()) : Currency();
    } catch (const std::exception &) {
        return {};
    }
}

} // namespace wd::loyalty
