/*
 * Answers the three buttons of the points window: record the points, record them and go on to a
 * credit note, or give up. Both recording buttons run their checks first and record last, so a
 * refused entry writes nothing and leaves the window open. The window is hidden only once the work
 * has ended without an exception, or on cancel.
 */
#include "loyalty/points/frm_pontos_calculos.h"

#include "core/errors/error_reporter.h"
#include "loyalty/points/frm_pontos_calculos_nota_credito.h"
#include "platform/forms/constants.h"
#include "platform/forms/prompt_service.h"
#include "platform/forms/run_time.h"

#include <QLabel>
#include <QLineEdit>

namespace wd::loyalty {

void frmPontosCalculos::recusa(const QString &texto, QWidget *foco)
{
    // The message is shown before the focus moves, because a modal box takes the focus while it is
    // open. A disabled or hidden box is passed over.
    forms::msgBox(texto, forms::vbCritical);
    if (foco && foco->isEnabled() && foco->isVisible())
        foco->setFocus(Qt::OtherFocusReason);
}

// A recording that fails is reported and the window stays, so that the
// operator knows the points were not recorded.
void frmPontosCalculos::cmdProcessar_Click()
{
    try {
        const Currency pontos = montante(txtPontos);
        if (pontos == Currency())
            return recusa(QStringLiteral("Não tem Pontos para Atribuir!"), txtPontos);
        if (lblNumCartao->text().trimmed().isEmpty())
            return recusa(QStringLiteral("Não definiu o Nº do Cartão!"));
        if (!gPontos().Controla_Data_Validade(lblClienteCodigo->text(), lblNumCartao->text(), pData()))
            return recusa(QStringLiteral("Cartão Expirado!\r[Datas de Validade]"), txtPontos);
        // The sign is dropped before comparing: -50 points against a balance of 30 is refused,
        // while a balance of exactly 50 passes. Movements marked "+" skip the balance check.
        if (strAfectaMovimento != QLatin1String("+") && saldoCartao() < (pontos < Currency() ? -pontos : pontos))
            return recusa(QStringLiteral("O Saldo deste Cartão não permeite efectuar este lançamento."), txtPontos);
        regista();
    } catch (const std::exception &e) {
        Erros(e, caption(), QStringLiteral("cmdProcessar_Click"));
        return;
    }
    hide();
}

// Zero points are not refused here, so the credit note can be reached even when the document
// itself moves no points.
void frmPontosCalculos::cmdProcessarComCredito_Click()
{
    try {
        const Currency pontos = montante(txtPontos);
        if (lblNumCartao->text().trimmed().isEmpty())
            return recusa(QStringLiteral("Não definiu o Nº do Cartão!"));
        if (!gPontos().Controla_Data_Validade(lblClienteCodigo->text(), lblNumCartao->text(), pData()))
            return recusa(QStringLiteral("Cartão Expirado!\r[Datas de Validade]"), txtPontos);
        if (strAfectaMovimento != QLatin1String("+") && saldoCartao() < (pontos < Currency() ? -pontos : pontos))
            return recusa(QStringLiteral("Não tem Pontos Disponíveis para Descontar"), txtPontos);
        regista();
        forms::doEvents();
        // The total handed over is the gross value less the discount, without VAT: 100.00 and
        // 10.00 give 90.00. The call returns once the modal credit note window has closed.
        frmPontosCalculosNotaCredito::CarregarNovoValor(
            lblClienteCodigo->text(), lblClienteDescricao->text(), lblNumCartao->text(), txtDataDoc->text(),
            montante(txtValorIliquido) - montante(txtValorDesconto), txtTipoDoc->text(), txtNumeroDoc->text(),
            pData());
        forms::doEvents();
    } catch (const std::exception &e) {
        Erros(e, caption(), QStringLiteral("cmdProcessarComCredito_Click"));
        return;
    }
    hide();
}

void frmPontosCalculos::cmdCancelar_Click()
{
    txtPontos->setText(QStringLiteral("0"));
    txtPontos->repaint();
    hide();
}

} // namespace wd::loyalty
