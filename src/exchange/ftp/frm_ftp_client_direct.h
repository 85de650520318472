#pragma once

// "Quelt FTP": the modal window that downloads named (or all) files of one
// remote folder, or uploads the matching files of a local folder, showing
// the conversation, the progress and the bytes still to go.

#include "exchange/ftp/ftp_client.h"
#include "platform/forms/form.h"

#include <QStringList>

#include <memory>

class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace wd::forms {
class ListView;
class ProgressBar;
class StatusBar;
} // namespace wd::forms

namespace wd::exchange {

// Splits `text` at each `separator`, every piece trimmed; empty pieces stay.
bool SeparaTexto_bln(const QString &text, const QString &separator, QStringList &parts);

class frmFtpClientDirect : public forms::Form, private FtpClientEvents {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmFtpClientDirect";
    frmFtpClientDirect();
    ~frmFtpClientDirect() override;

    bool ShowDownLoad(const QString &Host, const QString &Login, const QString &Password, const QString &RemotePath,
                      const QString &RemoteFiles, const QString &LocalPath);
    bool ShowUpLoad(const QString &Host, const QString &Login, const QString &Password, const QString &RemotePath,
                    const QString &LocalFiles, const QString &LocalPath);

    int intFase() const { return m_intFase; }
    bool blnCancelado() const { return m_blnCancelado; }
    bool blnResultado() const { return m_blnResultado; }
    // The control's state (0 when the window has none).
    int estadoLigacao() const;

protected:
    void onLoad() override;
    void onActivate() override;
    void onDeactivate() override;
    void onQueryUnload(bool &cancel, forms::UnloadMode mode) override;
    void onUnload(bool &cancel) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    bool mostraModal();
    void PosicionaBarraProgresso();
    void correTransferencia();
    bool passoTransferencia();
    void passosFinais();
    void RecebeFicheiros();
    void EnviaFicheiros();
    void iniciaProgresso(qint64 total);
    void terminaProgresso();
    qint64 TotalBytesRemotos_lng() const;
    qint64 TotalBytesLocais_lng() const;
    void acrescentaEstado(const QString &line);
    void cmdCancelar_Click();
    bool perguntaCancelar();
    FtpClient &ftp();

    // The control's events.
    void ficheiroListado(const QString &name, qint64 size, const QString &date, bool skip) override;
    void progresso(qint64 bytes) override;
    void mensagem(int number, const QString &text) override;
    void erro(int number, const QString &description) override;
    void fechaLigacao() override;

    QPlainTextEdit *txtStatus = nullptr;
    QPushButton *cmdCancelar = nullptr;
    forms::StatusBar *StatusBar1 = nullptr;
    forms::ProgressBar *pgBar1 = nullptr;
    forms::ListView *lvwFiles = nullptr;
    QListWidget *File1 = nullptr;
    std::unique_ptr<FtpClient> m_ftp;

    QString strModo, Host, Login, Password, RemotePath, RemoteFiles, LocalFiles, LocalPath;
    bool blnTodosFicheiros = false;
    QStringList strNomesFicheiros;
    int m_intFase = 1;
    bool m_blnCancelado = false;
    bool m_blnResultado = false;
    bool m_algumFalhou = false;   // a file that failed: the run is no success
    bool m_emCurso = false;       // the queued step is pending or running
    bool m_fechaNoFim = false;    // the title bar's close, once the transfer has returned
    qint64 lngBytesFeitos = 0;
    qint64 lngBytesTotal = 0;
    qint64 m_bytesNaBarra = 0;    // the last progress value the bar took
    qint64 m_escala = 1;          // bytes per step of the bar (its range is 32-bit)
};

} // namespace wd::exchange
