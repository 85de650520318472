#pragma once

// The small modal window through which one closed document is communicated to
// the tax authority's web service: which document and entity, the progress
// and outcome text, and after a failure the choice to try again, give up this
// document or give up the whole batch.

#include "platform/db/ado/connection.h"
#include "platform/forms/form.h"
#include "platform/runtime/variant.h"

#include <QString>

#include <initializer_list>

class QLabel;
class QPushButton;

namespace wd::forms {
class Timer;
}

namespace wd::fiscal {

class DocumentoTransporteAT;

class frmEnviarDocSaft_WebService : public forms::Form {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmEnviarDocSaft_WebService";
    static constexpr const char16_t *Caption = u"Envio do Documento à AT (Webservice)";
    // Heights in twips: while a communication runs, and with the failure's buttons.
    static constexpr int AlturaEnvio = 2400;
    static constexpr int AlturaFalha = 3700;
    static constexpr int Largura = 8415;
    static constexpr int AlturaDesenho = 3330;

    frmEnviarDocSaft_WebService();

    // Sends one document: 1 accepted, 0 not, -1 the user gave up the batch.
    // The last reply's code and text come back in the two out arguments.
    // An annulled document is sent without the window being shown.
    qint16 MandaDoc(ado::Connection &ConnEnvio_, const QString &strEntidade_, const QString &strTipo_,
                    const QString &strNumero_, const QString &strPData_, qint16 &intRET_Envio_Retorno_Cod,
                    QString &strRET_Envio_Retorno_Desc, bool blnMandaVariosDocs_, bool blnEnvioDiferido_,
                    bool blnDocumentoTransporte_, const QString &strCliFor_, bool blnDocAnulado_);

    void EnviarFacturas();
    void EnviarGuias();
    // Shows a progress or outcome text at once and lets waiting events run.
    void Relatorio(const QString &strTexto);
    // Gives a transport document without transport data its row, from its
    // warehouse and its own address. True, or an empty value after a reported error.
    static Variant CompletaDadosTransporte(ado::Connection &connActiva, const QString &CliFor, const QString &Tipo,
                                           const QString &Numero, const QString &Ano, bool DocsTransportePoeData,
                                           bool blnGeraAssinatura);

    qint16 resultado() const { return m_resultado; }

protected:
    void onLoad() override;
    void onActivate() override;
    void onDeactivate() override;
    void onKeyPress(int &keyAscii) override;

private:
    void tmrEnviar_Timer();
    void cmdEnviar_Click();
    void cmdCancelar_Click();
    void cmdCancelarTodos_Click();
    void comunica();
    void defineAltura(int twips);
    void ajustaLargura();
    void dispoeBotoes(std::initializer_list<QPushButton *> botoes, int primeiroTwips, int intervaloTwips);
    void mostraBotoes();
    // The last step of both routines: accepted, deferred failure, or the buttons.
    void terminaEnvio(bool aceite, const QString &strRecusa);
    // A run of each routine up to its ending: the refusal text, empty when none.
    QString enviaGuia(bool &aceite);
    // The send of a guide and its outcome (enviar_guias.cpp).
    struct EnvioGuia;
    QString enviaFactura(bool &aceite);
    void GravaDocTranspATRet(ado::Connection &conn, qint32 codigo, const QString &mensagem,
                             const DocumentoTransporteAT *documento);

    int m_largura = 0; // pixels: the designed width, or more for a long document or entity line
    QLabel *Label1 = nullptr;
    QLabel *lblDocumento = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *lblNomeEntidade = nullptr;
    QLabel *lblRelatorio = nullptr;
    QPushButton *cmdEnviar = nullptr;
    QPushButton *cmdCancelar = nullptr;
    QPushButton *cmdCancelarTodos = nullptr;
    QLabel *lblResposta_Cod = nullptr;
    QLabel *lblResposta_Desc = nullptr;
    forms::Timer *tmrEnviar = nullptr;

    // The form state MandaDoc fills.
    QString m_tipo, m_numero, m_data, m_ano, m_entidade, m_cliFor;
    bool m_transporte = false;
    bool m_varios = false;
    bool m_diferido = false;
    bool m_anulado = false;
    ado::Connection m_conn;
    qint16 m_resultado = 0;
    bool m_inicioPendente = true;
};

} // namespace wd::fiscal
