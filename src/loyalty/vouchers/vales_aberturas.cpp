#include "loyalty/vouchers/vales.h"

#include "core/session/session_state.h"
#include "loyalty/vouchers/frm_vales_desconta_vale.h"
#include "loyalty/vouchers/frm_vales_gerar_vale.h"
#include "loyalty/vouchers/regras_vales.h"
#include "rules/ravo/ravo_pricing_reads.h"
#include "ui/dialogs/msg_box.h"

namespace wd::loyalty {

using namespace ravo_pricing;

void Vales::Gerar_Vales(const QString &strOrigem, const QString &strNumObra, const QString &strCliente,
                        const QString &strTipo, const QString &strNumero, const QString &strPData,
                        const QString &strSQL_Adicional)
{
    if (!vales::regraDoUtilizador(QStringLiteral("Tipos"), strTipo, QStringLiteral("NumRegisto")))
        return;
    if (vales::campoTipo(strTipo, QStringLiteral("AfectaCli")) == QLatin1String("NA"))
        return;
    frmVALES_GerarVale::Criar_Vale(strOrigem, strNumObra, strCliente, strTipo, strNumero, strPData, strSQL_Adicional);
}

void Vales::Descontar_Vales(const QString &strCliente, const QString &strTipo, const QString &strNumero,
                            const QString &strPData)
{
    if (!vales::regraDoUtilizador(QStringLiteral("TiposAbate"), strTipo, QStringLiteral("NumRegisto")))
        return;
    if (!strCliente.trimmed().isEmpty()
        && !linha(gConnEmpresa(),
                  QStringLiteral("Select NumRegisto from Vales_Mov With (NoLock) where Cliente=? and Eliminado='N' "),
                  {strCliente})
        && frmMsgBox::Mensagem_int(QStringLiteral("Descontar Vales?"), 1, QStringLiteral("&Sim"), QStringLiteral("&Não"),
                                   false)
               != 1)
        return;
    if (vales::campoTipo(strTipo, QStringLiteral("AfectaCli")) == QLatin1String("NA"))
        return;
    frmVALES_DescontaVale::Descontar_Vales(strCliente, strTipo, strNumero, strPData);
}

} // namespace wd::loyalty
