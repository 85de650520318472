/*
 * Runs one FTP download or upload inside a modal window and reports whether it succeeded.
 * ShowDownLoad and ShowUpLoad store the request and block in mostraModal; activating the window
 * queues correTransferencia, which connects, moves the files one after another and hides the
 * window. The client's calls block the interface thread and report back through the event methods,
 * where progresso pumps the message queue. A click or a close can therefore arrive in the middle
 * of a transfer, and m_emCurso, m_blnCancelado and m_fechaNoFim carry it to the code waiting
 * further up the stack.
 */
#include "exchange/ftp/frm_ftp_client_direct.h"

#include "platform/forms/list_view.h"
#include "platform/forms/progress_bar.h"
#include "platform/forms/prompt_service.h"
#include "platform/forms/run_time.h"
#include "platform/forms/status_bar.h"
#include "platform/forms/units.h"
#include "platform/runtime/files.h"
#include "platform/runtime/rt_error.h"
#include "printing/windows/background_window.h"
#include "printing/windows/mod_catalyst.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include <limits>

namespace wd::exchange {

namespace frm_ftp_client_direct_cpp {

// Line end of the status lines; acrescentaEstado turns it into the text box's own.
const QString kCrLf = QStringLiteral("\r\n");

// Runs one statement of the window; an error skips it, as the window's
// handlers do.
template <class Step> void skippingErrors(Step step)
{
    // Only RtError is swallowed; any other exception still leaves the step.
    try {
        step();
    } catch (const RtError &) {
    }
}

// A listed name that may become a local file: a plain base name.
bool isPlainBaseName(const QString &name)
{
    // The name is later joined to LocalPath, so it must not lead elsewhere: "report.txt" passes,
    // "../report.txt" and "C:report.txt" do not.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char(':')))
        return false;
    for (QChar c : name)
        if (c.unicode() < 32)
            return false;
    return true;
}

} // namespace frm_ftp_client_direct_cpp

using namespace frm_ftp_client_direct_cpp;

// The result is always true; the pieces come back in `parts`. With ";" the text "a.txt; b.txt;"
// gives "a.txt", "b.txt" and an empty piece, which ficheiroListado passes over.
bool SeparaTexto_bln(const QString &text, const QString &separator, QStringList &parts)
{
    parts.clear();
    if (separator.isEmpty() || !text.contains(separator)) {
        parts.append(text.trimmed());
        return true;
    }
    for (const QString &piece : text.split(separator))
        parts.append(piece.trimmed());
    return true;
}

frmFtpClientDirect::frmFtpClientDirect() : Form(QString::fromLatin1(FormName))
{
    setCaption(QStringLiteral("Quelt FTP"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedDialogStyle();
    buildControls();
    forms::resizeTwips(*this, 6540, 3570);
    // Freezes the size just set, so it has to follow resizeTwips. A twip is 1/1440 inch: at 96 dpi
    // 6540 by 3570 twips make 436 by 238 pixels.
    setFixedSize(size());
}

frmFtpClientDirect::~frmFtpClientDirect()
{
    // The client member is destroyed after this body, and closing its connection can still report
    // conversation lines. Detaching first keeps them from reaching a window that is already being
    // torn down.
    if (m_ftp)
        m_ftp->setEvents(nullptr);
}

void frmFtpClientDirect::buildControls()
{
    txtStatus = new QPlainTextEdit(this);
    txtStatus->setObjectName(QStringLiteral("txtStatus"));
    txtStatus->setReadOnly(true);
    txtStatus->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtStatus->setLineWrapMode(QPlainTextEdit::NoWrap);
    QPalette face = txtStatus->palette();
    face.setColor(QPalette::Base, face.color(QPalette::Button));
    txtStatus->setPalette(face);
    QFont small(QStringLiteral("Small Fonts"));
    small.setPointSizeF(6.75);
    small.setBold(true);
    txtStatus->setFont(small);
    forms::setGeometryTwips(*txtStatus, 0, 120, 5055, 3015);

    cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    // Tracking delivers moves with no button pressed; eventFilter uses them to switch the pointer.
    cmdCancelar->setMouseTracking(true);
    cmdCancelar->installEventFilter(this);
    forms::setGeometryTwips(*cmdCancelar, 5160, 120, 1335, 3015);
    connect(cmdCancelar, &QPushButton::clicked, this, [this] { cmdCancelar_Click(); });

    StatusBar1 = new forms::StatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    // Panels count from 1: the first lies under the progress bar, the second shows the bytes left,
    // the third the remote folder.
    StatusBar1->addPanel(QString(), 2400);
    StatusBar1->addPanel(QString(), 2100);
    StatusBar1->addPanel(QString(), 0);
    forms::setGeometryTwips(*StatusBar1, 0, 3195, 6540, 375);

    // A child of the window and not of the status bar, so PosicionaBarraProgresso has to lay it
    // over the first panel.
    pgBar1 = new forms::ProgressBar(this);
    pgBar1->setObjectName(QStringLiteral("pgBar1"));
    pgBar1->setTextVisible(false);

    // Outside the visible area, as the window keeps them.
    lvwFiles = new forms::ListView(this);
    // The two lists are the work queues: lvwFiles holds the remote files to fetch, File1 the local
    // files to send.
    lvwFiles->setObjectName(QStringLiteral("lvwFiles"));
    forms::setGeometryTwips(*lvwFiles, 6840, 120, 3855, 1575);
    File1 = new QListWidget(this);
    File1->setObjectName(QStringLiteral("File1"));
    forms::setGeometryTwips(*File1, 6960, 1800, 3855, 3210);

    setMouseTracking(true);
    txtStatus->viewport()->setMouseTracking(true);
    txtStatus->viewport()->installEventFilter(this);
}

void frmFtpClientDirect::onLoad()
{
    setIcon(QApplication::windowIcon());
    forms::centreOnScreen(*this);
    repaint();
    // Phase 1 means the transfer is still to be done; passosFinais moves on to 2.
    m_intFase = 1;
    lvwFiles->clearColumnHeaders();
    lvwFiles->clearItems();
    {
        forms::ListView::ColumnBatch batch(*lvwFiles);
        lvwFiles->addColumn(QStringLiteral("Nome"), 1800);
        lvwFiles->addColumn(QStringLiteral("Tamanho"), 900, forms::Alignment::Right);
        lvwFiles->addColumn(QStringLiteral("Data"), 1500);
        lvwFiles->addColumn(QStringLiteral("t"), 0);
    }
    forms::setMousePointer(forms::MousePointer::Default);
}

bool frmFtpClientDirect::ShowDownLoad(const QString &host, const QString &login, const QString &password,
                                      const QString &remotePath, const QString &remoteFiles, const QString &localPath)
{
    strModo = QStringLiteral("D");
    Host = host;
    Login = login;
    Password = password;
    RemotePath = remotePath;
    RemoteFiles = remoteFiles;
    LocalPath = localPath;
    // A lone "*" accepts every regular file of the folder; otherwise the names split below are
    // compared one by one.
    blnTodosFicheiros = RemoteFiles.trimmed() == QLatin1String("*");
    SeparaTexto_bln(RemoteFiles, QStringLiteral(";"), strNomesFicheiros);
    return mostraModal();
}

bool frmFtpClientDirect::ShowUpLoad(const QString &host, const QString &login, const QString &password,
                                    const QString &remotePath, const QString &localFiles, const QString &localPath)
{
    strModo = QStringLiteral("U");
    Host = host;
    Login = login;
    Password = password;
    RemotePath = remotePath;
    LocalFiles = localFiles;
    LocalPath = localPath;
    File1->clear();
    // Filled before the window shows, because the queued step sends just what it finds in this
    // list.
    File1->addItems(files::listFiles(LocalPath, LocalFiles));
    return mostraModal();
}

bool frmFtpClientDirect::mostraModal()
{
    // The title bar's close may unload (and so delete) the window during its run.
    const QPointer<frmFtpClientDirect> self(this);
    showForm(forms::ShowMode::Modal);
    // After a deletion no member may be read, so this test comes before the password and the
    // result are touched.
    if (!self)
        return false;
    // passoTransferencia needs the password during the modal run, so it can be dropped only here.
    Password.fill(QLatin1Char(' '));
    Password.clear();
    return m_blnResultado;
}

// Asks without creating a client, so a mouse move before the first connection simply sees
// NotConnected.
int frmFtpClientDirect::estadoLigacao() const
{
    return m_ftp ? m_ftp->state() : FtpClient::NotConnected;
}

// Creates the client on first use and attaches the window at once, so that the lines of the login
// already reach mensagem.
FtpClient &frmFtpClientDirect::ftp()
{
    if (!m_ftp) {
        m_ftp = criaFtpClient();
        m_ftp->setEvents(this);
    }
    return *m_ftp;
}

void frmFtpClientDirect::PosicionaBarraProgresso()
{
    // Leaves 50 twips at the left and 70 above and below: a status bar 375 twips high gives a
    // progress bar of 235.
    const QRect bar = StatusBar1->geometry();
    const int panelWidth = StatusBar1->panelLabel(1) ? StatusBar1->panelLabel(1)->width() : forms::twipsToPixels(2400);
    pgBar1->setGeometry(bar.left() + forms::twipsToPixels(50), bar.top() + forms::twipsToPixels(70),
                        panelWidth - forms::twipsToPixels(50), bar.height() - forms::twipsToPixels(140));
    pgBar1->raise();
}

void frmFtpClientDirect::onActivate()
{
    PosicionaBarraProgresso();
    repaint();
    // The step runs once the show has finished, as a queued message would.
    if (m_emCurso)
        return;
    // Set when the step is queued and not when it starts, so that further activations, after a
    // message box for example, do not queue a second run.
    m_emCurso = true;
    // With `this` as context, Qt drops the call if the window is destroyed first.
    QTimer::singleShot(0, this, [this] { correTransferencia(); });
}

void frmFtpClientDirect::correTransferencia()
{
    forms::doEvents();
    // The events just pumped may have hidden the window; nothing is started then, and a later
    // activation can queue the step again.
    if (!isVisible()) {
        m_emCurso = false;
        return;
    }
    // In phase 2 the files have already been dealt with, so another activation goes straight to
    // the final steps.
    if (m_intFase == 1 && !passoTransferencia()) {
        m_emCurso = false;
        return;
    }
    passosFinais();
    m_emCurso = false;
    // Carries out the close that onQueryUnload put off. m_emCurso is already false, so the close
    // is let through now; unload may delete the window, so no member may be used after it.
    if (m_fechaNoFim) {
        m_fechaNoFim = false;
        unload();
    }
}

// Connects and transfers; false when the connection failed (the window is
// then hidden, and a later activation tries again).
bool frmFtpClientDirect::passoTransferencia()
{
    forms::setMousePointer(forms::MousePointer::Hourglass);
    acrescentaEstado(QStringLiteral("Efectuando Ligação com ") + Host + kCrLf);
    StatusBar1->setPanelText(3, RemotePath);
    FtpClient &client = ftp();
    client.setUser(Login);
    client.setHost(Host);
    client.setPassword(Password);
    // No message box appears for a failed login, as erro stays silent without a connection.
    // m_intFase keeps its 1, which is what makes a later attempt possible.
    if (client.connect() != 0) {
        forms::setMousePointer(forms::MousePointer::Default);
        m_blnResultado = false;
        hide();
        return false;
    }
    client.setRemotePath(RemotePath);
    client.changeFolder(RemotePath);
    if (strModo == QLatin1String("U")) {
        if (File1->count() > 0)
            EnviaFicheiros();
    } else {
        client.setListingOption(true);
        // Blocks while ficheiroListado fills lvwFiles, so the count tested next is final.
        client.listFolder(RemotePath, true);
        if (lvwFiles->itemCount() > 0)
            RecebeFicheiros();
    }
    return true;
}

void frmFtpClientDirect::passosFinais()
{
    m_intFase = 2;
    forms::setMousePointer(forms::MousePointer::Default);
    // One failed file out of ten makes the result false, although the other nine have arrived.
    m_blnResultado = !m_blnCancelado && !m_algumFalhou;
    if (m_ftp && m_ftp->state() == FtpClient::Connected)
        m_ftp->disconnect();
    if (m_ftp)
        m_ftp->finalClose();
    // Hiding lets mostraModal go on and read m_blnResultado, so the result is settled before this.
    hide();
}

qint64 frmFtpClientDirect::TotalBytesRemotos_lng() const
{
    qint64 total = 0;
    // Rows of this list count from 1, those of File1 from 0. A file listed with size 0 adds
    // nothing to the total.
    for (int i = 1; i <= lvwFiles->itemCount(); ++i)
        total += lvwFiles->subItem(i, 1).toLongLong();
    return total;
}

qint64 frmFtpClientDirect::TotalBytesLocais_lng() const
{
    qint64 total = 0;
    for (int i = 0; i < File1->count(); ++i)
        total += QFileInfo(QDir(LocalPath).filePath(File1->item(i)->text())).size();
    return total;
}

void frmFtpClientDirect::iniciaProgresso(qint64 total)
{
    lngBytesTotal = total;
    lngBytesFeitos = 0;
    m_bytesNaBarra = 0;
    constexpr qint64 maxBar = std::numeric_limits<qint32>::max();
    // Keeps the maximum within 32 bits. For 5,000,000,000 bytes the quotient is 2, so the scale is
    // 3 and the bar ends at 1,666,666,666; without the added 1 it would be 2,500,000,000, which
    // does not fit.
    m_escala = total > maxBar ? total / maxBar + 1 : 1;
    skippingErrors([&] {
        printing::Actualiza_Progresso(*pgBar1, *StatusBar1, 0, static_cast<qint32>(total / m_escala));
    });
}

void frmFtpClientDirect::terminaProgresso()
{
    skippingErrors([&] { printing::Actualiza_Progresso(*pgBar1, *StatusBar1, 0, 100); });
}

void frmFtpClientDirect::RecebeFicheiros()
{
    iniciaProgresso(TotalBytesRemotos_lng());
    for (int i = 1; i <= lvwFiles->itemCount(); ++i) {
        const QString name = lvwFiles->text(i);
        // A failed file is noted and the loop goes on; a cancel ends it after the current file.
        if (!ftp().getFile(QDir(LocalPath).filePath(name), RemotePath + QLatin1Char('/') + name))
            m_algumFalhou = true;
        // Added once the file is over, because progresso adds the running file's bytes itself:
        // with 300 bytes finished and 200 of the next file moved, it works with 500.
        lngBytesFeitos += ftp().bytesTransferred();
        if (m_blnCancelado)
            break;
    }
    terminaProgresso();
    if (m_blnCancelado) {
        m_blnResultado = false;
        hide();
    }
}

// Works like RecebeFicheiros, but leaves hiding the window after a cancel to passosFinais.
void frmFtpClientDirect::EnviaFicheiros()
{
    iniciaProgresso(TotalBytesLocais_lng());
    for (int i = 0; i < File1->count(); ++i) {
        const QString name = File1->item(i)->text();
        if (!ftp().putFile(QDir(LocalPath).filePath(name), RemotePath + QLatin1Char('/') + name))
            m_algumFalhou = true;
        lngBytesFeitos += ftp().bytesTransferred();
        if (m_blnCancelado)
            break;
    }
    terminaProgresso();
}

void frmFtpClientDirect::acrescentaEstado(const QString &line)
{
    QString text = line;
    text.replace(kCrLf, QStringLiteral("\n"));
    // Text is inserted at the cursor, which the user may have moved by clicking, so it is sent to
    // the end first.
    txtStatus->moveCursor(QTextCursor::End);
    txtStatus->insertPlainText(text);
    txtStatus->moveCursor(QTextCursor::End);
    txtStatus->ensureCursorVisible();
}

void frmFtpClientDirect::ficheiroListado(const QString &name, qint64 size, const QString &date, bool skip)
{
    if (skip)
        return;
    // The search stops at the first match and ignores case: "REPORT.TXT" answers a request for
    // "report.txt".
    bool wanted = blnTodosFicheiros;
    for (qsizetype i = 0; !wanted && i < strNomesFicheiros.size(); ++i)
        wanted = !strNomesFicheiros[i].isEmpty() && name.compare(strNomesFicheiros[i], Qt::CaseInsensitive) == 0;
    if (!wanted)
        return;
    // Tested after the match, so names nobody asked for leave no refusal line.
    if (!isPlainBaseName(name)) {
        acrescentaEstado(QStringLiteral("Nome de ficheiro recusado: ") + name + kCrLf);
        return;
    }
    const int item = lvwFiles->addItem(name);
    // Has to stay plain digits, as TotalBytesRemotos_lng reads the number back from this text.
    lvwFiles->setSubItem(item, 1, QString::number(size));
    lvwFiles->setSubItem(item, 2, date);
    lvwFiles->setSubItem(item, 3, QString());
}

void frmFtpClientDirect::progresso(qint64 bytes)
{
    // With a total of 5,000,000,000 and a scale of 3, a value of 3,000,000,000 puts the bar at
    // 1,000,000,000 and leaves 2,000,000,000 bytes to go.
    const qint64 value = lngBytesFeitos + bytes;
    skippingErrors([&] {
        pgBar1->setValue(static_cast<double>(value / m_escala));
        // Not reached when the bar rejects the value, so the remaining bytes then stay at the last
        // accepted state.
        m_bytesNaBarra = value;
    });
    StatusBar1->setPanelText(2, QStringLiteral("Faltam ") + QString::number(lngBytesTotal - m_bytesNaBarra) +
                                    QStringLiteral(" bytes"));
    // Lets clicks and repaints through while the client's call blocks; a cancel made here is seen
    // once this event returns.
    forms::doEvents();
}

void frmFtpClientDirect::mensagem(int number, const QString &text)
{
    acrescentaEstado(QString::number(number) + QStringLiteral(" - ") + text + kCrLf);
}

void frmFtpClientDirect::erro(int number, const QString &description)
{
    // After a cancel the aborted transfer reports an error of its own, which must not raise the
    // question again.
    if (estadoLigacao() == FtpClient::NotConnected || m_blnCancelado)
        return;
    const int answer = forms::msgBox(QStringLiteral("Ocorreu um Erro durante a transferência!\rPretende cancelar?\r") +
                                         QString::number(number) + QStringLiteral(" - ") + description,
                                     forms::vbYesNo | forms::vbCritical);
    if (answer == forms::vbYes) {
        // This flag ends the file loops; the libcurl client clears its own at the start of each
        // transfer.
        m_blnCancelado = true;
        ftp().cancel();
    }
}

void frmFtpClientDirect::fechaLigacao()
{
    // A failing disconnect is passed over.
    try {
        if (m_ftp)
            m_ftp->disconnect();
    } catch (...) {
    }
}

bool frmFtpClientDirect::perguntaCancelar()
{
    return forms::msgBox(QStringLiteral("Transferencia em curso!\rPretende cancelar?"),
                         forms::vbYesNo | forms::vbExclamation) == forms::vbYes;
}

void frmFtpClientDirect::cmdCancelar_Click()
{
    // While connecting or listing the state is not Transferring, and the button does nothing.
    if (estadoLigacao() != FtpClient::Transferring)
        return;
    if (perguntaCancelar()) {
        ftp().cancel();
        m_blnCancelado = true;
    }
}

void frmFtpClientDirect::mouseMoveEvent(QMouseEvent *event)
{
    // A move over "&Cancelar" that the button passed on is its own rule's.
    const bool overCancel = cmdCancelar->geometry().contains(event->position().toPoint());
    if (!overCancel && estadoLigacao() == FtpClient::Transferring)
        forms::setMousePointer(forms::MousePointer::Hourglass);
    Form::mouseMoveEvent(event);
}

bool frmFtpClientDirect::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove) {
        if (watched == cmdCancelar) {
            forms::doEvents();
            forms::setMousePointer(forms::MousePointer::Default);
        } else if (estadoLigacao() == FtpClient::Transferring) {
            forms::setMousePointer(forms::MousePointer::Hourglass);
        }
    }
    // The filter only watches; the decision whether the event goes on stays with the base class.
    return Form::eventFilter(watched, event);
}

void frmFtpClientDirect::onDeactivate()
{
    printing::sendBackgroundPictureBehind();
}

void frmFtpClientDirect::onQueryUnload(bool &cancel, forms::UnloadMode mode)
{
    // The title bar's close while a file is moving asks as "&Cancelar" does:
    // the window closes once the transfer has returned.
    if (mode != forms::UnloadMode::FormControlMenu || !m_emCurso)
        return;
    // Refused for the whole run, because the transfer code is still on the stack and uses the
    // window. While connecting or listing this happens without a question.
    cancel = true;
    if (estadoLigacao() == FtpClient::Transferring && perguntaCancelar()) {
        ftp().cancel();
        m_blnCancelado = true;
        m_fechaNoFim = true;
    }
}

void frmFtpClientDirect::onUnload(bool &)
{
    // Tests m_ftp instead of calling ftp(), which would create a client just to close it.
    if (m_ftp) {
        m_ftp->finalClose();
        if (m_ftp->state() == FtpClient::Connected)
            m_ftp->disconnect();
    }
}

} // namespace wd::exchange
