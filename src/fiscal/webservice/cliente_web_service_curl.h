#pragma once

// The real client objects: requests built and enciphered here, sent over
// LigacaoHttpsAT. Settings, clock and session keys come through seams so
// that tests pin them.

#include "fiscal/webservice/cliente_web_service_at.h"
#include "fiscal/webservice/definicoes_at.h"
#include "fiscal/webservice/ligacao_https_at.h"
#include "fiscal/webservice/pedido_at.h"

#include <QDateTime>

#include <functional>

namespace wd::fiscal {

struct AmbienteClienteAT {
    std::function<DefinicoesAT()> definicoes;   // default: the configuration file's
    std::function<QDateTime()> relogio;         // default: the workstation's clock
    std::function<QByteArray()> chaveSessao;    // default: 16 bytes of wd::rt::randomBytes
};

// Defaults filled in where the caller gave nothing.
AmbienteClienteAT ambientePadraoAT(AmbienteClienteAT ambiente = {});

// The seconds of one exchange: 0 or less gives 30.
int segundosEfectivosAT(qint32 segundos);

class ClienteWebServiceCurlAT : public ClienteWebServiceAT {
public:
    explicit ClienteWebServiceCurlAT(AmbienteClienteAT ambiente = {});
    void IniciaFatura() override;
    bool ExisteLigacao() override;
    void AdicionaLinhaFatura(double base, double zero, double valorIva, const QString &tipoImposto,
                             const QString &regiao, double taxa, const QString &motivoIsencao) override;
    RespostaFaturaAT EnviaFatura(const FaturaAT &fatura) override;
    void InstalaCertificado(const QString &ficheiro, const QString &password, bool marca, qint32 tipoArmazem,
                            const QString &extra1, const QString &extra2, const QString &extra3) override;
    bool CertificadoInstalado(const QString &serie, qint32 tipoArmazem) override;
    void Reinicia() override;
    void DefineTimeOut(qint32 &segundos) override;

private:
    AmbienteClienteAT m_ambiente;
    LigacaoHttpsAT m_ligacao;
    QByteArray m_pedido; // the request buffer, kept between sends
    QList<LinhaFaturaAT> m_linhas;
    int m_segundos = 30;
};

class DocumentoTransporteCurlAT : public DocumentoTransporteAT {
public:
    explicit DocumentoTransporteCurlAT(AmbienteClienteAT ambiente = {});
    void DefineTimeOut(qint32 segundos) override;
    void AdicionaLinha(const QString &descricao, double quantidade, const QString &unidade, double precoUnitario,
                       const QString &referencia) override;
    RespostaTransporteAT Envia(const TransporteAT &documento) override;
    bool ValidaTexto(QString &texto, const QString &padrao, bool marca) override;
    QString RespostaCompleta() const override { return m_respostaCompleta; }

private:
    AmbienteClienteAT m_ambiente;
    LigacaoHttpsAT m_ligacao;
    QByteArray m_pedido; // the request buffer, kept between sends
    QList<LinhaTransporteAT> m_linhas;
    int m_segundos = 30;
    QString m_respostaCompleta;
};

// A TCP connection to the endpoint's host and port within the seconds given.
bool ligacaoTcpPossivel(const QString &endpoint, int segundos);

} // namespace wd::fiscal
