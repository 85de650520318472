/*
 * Reads and saves the options that the cash-sale lists work by. Both functions take the row with
 * the lowest NumRegisto, so what one saves the other reads back; a change to the order in one must
 * be made in the other.
 */
#include "loyalty/pos/opcoes_atribui_vd.h"

#include "core/session/session_state.h"
#include "core/session/transaccao_empresa.h"
#include "rules/ravo/ravo_pricing_reads.h"

namespace wd::loyalty::pos {

using namespace ravo_pricing;

OpcoesAtribuiVD leOpcoes(const ado::Connection &conn, bool semBloqueio)
{
    // The call is qualified because the local variable of the same name hides the function.
    const std::optional<Row> linha =
        ravo_pricing::linha(conn,
                            QStringLiteral("Select Considera_NA,Considera_Cliente,Considera_Contribuinte from "
                                           "Atribui_VD_Config%1 order by NumRegisto")
                                .arg(semBloqueio ? QStringLiteral(" with (NoLock)") : QString()),
                            {});
    OpcoesAtribuiVD opcoes;
    if (!linha)
        return opcoes;
    // Tells a row with every option off from a table without a row, as the three options read the
    // same in both cases.
    opcoes.existe = true;
    opcoes.considera_NA = inteiro(linha->at(0)) == 1;
    opcoes.considera_Cliente = inteiro(linha->at(1)) == 1;
    opcoes.considera_Contribuinte = inteiro(linha->at(2)) == 1;
    return opcoes;
}

void gravaOpcoes(ado::Connection &conn, const OpcoesAtribuiVD &opcoes)
{
    const auto um = [](bool ligada) { return ligada ? QStringLiteral("1") : QStringLiteral("0"); };
    // The order must follow the placeholders of both statements below: three options, then the
    // user.
    const QStringList valores = {um(opcoes.considera_NA), um(opcoes.considera_Cliente),
                                 um(opcoes.considera_Contribuinte), gUtilizador()};
    TransaccaoEmpresa transaccao(conn);
    // HoldLock also covers an empty table, so two workstations saving at once cannot both add a
    // first row.
    const std::optional<Row> primeira = ravo_pricing::linha(
        conn, QStringLiteral("Select Top 1 NumRegisto from Atribui_VD_Config With (UpdLock, HoldLock) order by NumRegisto"),
        {});
    if (primeira)
        executa(conn,
                QStringLiteral("Update Atribui_VD_Config set Considera_NA=?,Considera_Cliente=?,"
                               "Considera_Contribuinte=?,Utilizador=?,DataSys=GetDate() where NumRegisto=")
                    + QString::number(texto(primeira->front()).toLongLong()),
                valores);
    else
        executa(conn,
                QStringLiteral("Insert into Atribui_VD_Config (Considera_NA,Considera_Cliente,Considera_Contribuinte,"
                               "Utilizador,DataSys) values (?,?,?,?,GetDate())"),
                valores);
    transaccao.commit();
}

} // namespace wd::loyalty::pos
