/*
 * Checks the boxes of the cash-float window and writes the entry. The register, the date and the
 * amount are tested in that order, and the first one refused ends the save with the focus back on
 * its box. guardaLinha then updates or inserts the row in its own transaction, and m_gravado is
 * raised and the log written only after the commit.
 */
#include "loyalty/pos/frm_fundo_maneio_ins.h"

#include "core/ediv/ediv.h"
#include "core/errors/error_reporter.h"
#include "core/logs/log_geral.h"
#include "core/session/amounts.h"
#include "core/session/session_state.h"
#include "core/session/transaccao_empresa.h"
#include "rules/ravo/ravo_pricing_reads.h"
#include "ui/dialogs/msg_box.h"

#include <QCheckBox>
#include <QLineEdit>

namespace wd::loyalty {

using namespace ravo_pricing;

namespace {

// Gives the focus back to a box the save stopped at, when it can take it.
void voltaA(QLineEdit *caixa)
{
    // The register box is disabled for a first definition and for an existing entry, and a
    // disabled box cannot take the focus.
    if (caixa->isEnabled())
        caixa->setFocus();
}

} // namespace

QString frmFundoManeioINS::guardaLinha(Currency valor)
{
    ado::Connection &conn = gConnEmpresa();
    const QString data = gEDiv().PData(txtData->text());
    const QStringList chave{txtCaixa->text(), data};
    const QString considera = chkConsiderarFM->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    // Opened before the read because the locks it takes last until the transaction ends: the
    // choice between update and insert still holds when the row is written.
    TransaccaoEmpresa transaccao(conn);
    // The lock keeps another workstation from adding the same date meanwhile.
    const std::optional<Row> existente =
        linha(conn,
              QStringLiteral("Select NumRegisto from MovFundoManeio With (UpdLock, HoldLock) where Caixa=? and Data=? "
                             "order by NumRegisto"),
              chave);
    QString accao;
    // The register and date are the key the row was found by, so the update leaves them as they
    // are. The letter returned, "A" or "N", goes to the log.
    if (existente) {
        accao = QStringLiteral("A");
        executa(conn,
                QStringLiteral("Update MovFundoManeio set FundoManeio=%1,ConsiderarFM=%2,Utilizador=?,DataSys=GetDate() "
                               "where NumRegisto=%3")
                    .arg(valor.toString(), considera, QString::number(texto(existente->front()).toLongLong())),
                {gUtilizador()});
    } else {
        accao = QStringLiteral("N");
        executa(conn,
                QStringLiteral("Insert into MovFundoManeio (Caixa,Data,FundoManeio,ConsiderarFM,Utilizador,DataSys) "
                               "values (?,?,%1,%2,?,GetDate())")
                    .arg(valor.toString(), considera),
                {chave[0], chave[1], gUtilizador()});
    }
    transaccao.commit();
    return accao;
}

void frmFundoManeioINS::GravarFundoManeio()
{
    // Reset first, so that a refused attempt cannot pass for a saved one.
    m_gravado = false;
    try {
        if (txtCaixa->text().trimmed().isEmpty())
            return voltaA(txtCaixa);
        if (txtData->text().trimmed().isEmpty())
            return voltaA(txtData);
        const Currency valor = TextoParaValor(txtFundoManeio->text(), QStringLiteral(","), QStringLiteral("."));
        // Only a negative amount is refused; 0 is a valid float.
        if (valor < Currency())
            return voltaA(txtFundoManeio);
        // The question comes up only for a float of 0 with the control ticked, in a window shown
        // to the user. Answer 2, the second button ("Não"), goes back to the amount.
        if (m_confirmaZero && valor == Currency() && chkConsiderarFM->isChecked()
            && frmMsgBox::Mensagem_int(QString::fromUtf8("Atenção!\r\nNão definiu o valor do fundo de maneio.\r\n"
                                                         "Pretende continuar?"),
                                       2, QStringLiteral("&Sim"), QString::fromUtf8("&Não"), false)
                   == 2)
            return voltaA(txtFundoManeio);
        const QString accao = guardaLinha(valor);
        // Set before the log is written: the row is committed by now, so a failure in the log is
        // reported but the entry still counts as saved.
        m_gravado = true;
        QString utilizador;
        ado::Connection conn;
        bool forcar = false;
        RegistaLogGeral(QStringLiteral("CA"), accao, {}, {}, {}, {}, {},
                        (m_primeiraDefinicao ? QString::fromUtf8("1ª Def. do Fundo de Maneio para caixa ")
                                             : QStringLiteral("Fundo de Maneio para caixa "))
                            + txtCaixa->text() + QStringLiteral(" em ") + txtData->text(),
                        caption(), valor, utilizador, conn, forcar);
    } catch (const std::exception &e) {
        Erros(e, caption(), QStringLiteral("Gravar"));
    }
}

} // namespace wd::loyalty
