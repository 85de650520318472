// The backup run of the backup window: the checks and questions, the class's
// export into a private work folder, the new archive checked and copied into
// the chosen folder, and the history row.

#include "backup/window/frm_segurancas.h"

#include "backup/archive/backup_archive.h"
#include "backup/transfer/import_export_xml.h"
#include "backup/transfer/transfer_steps.h"
#include "core/ediv/ediv.h"
#include "core/errors/error_reporter.h"
#include "core/files/temp_names.h"
#include "core/lookup/field_lookup.h"
#include "core/parameters/parametros_gerais.h"
#include "core/session/session_state.h"
#include "platform/forms/constants.h"
#include "platform/forms/progress_bar.h"
#include "platform/forms/prompt_service.h"
#include "platform/forms/run_time.h"
#include "platform/runtime/files.h"
#include "platform/runtime/rt_error.h"
#include "rules/ravo/ravo.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>

namespace wd::backup {

// Carries out a backup from the click to the history row: checks, a question, an export into a
// private work folder, a check of the new archive and its copy into the chosen folder.
// exportaSeguranca writes the control file first and hands it to the export class, which packs it
// with the data. The order matters, since the archive in the chosen folder is replaced only after
// the export and the check have passed. Exceptions from these steps meet in one handler of the
// click method, and m_feito is set only when it was not needed.
QString frmSegurancas::comSeparador(const QString &pasta)
{
    // Either separator counts as present: "c:\" stays as it is and "D:/copias" becomes
    // "D:/copias/". An empty path would become "/", the root, which is why both runs refuse an
    // empty folder beforehand.
    return pasta.endsWith(QLatin1Char('/')) || pasta.endsWith(QLatin1Char('\\')) ? pasta : pasta + QLatin1Char('/');
}

void frmSegurancas::copiaArquivo(const QString &de, const QString &para)
{
    // To a temporary name beside the old archive, renamed over it once whole.
    QFile origem(de);
    // Without a commit, QSaveFile throws its temporary file away when destroyed, so each exception
    // below leaves the old archive in place.
    QSaveFile destino(para);
    if (!origem.open(QIODevice::ReadOnly) || !destino.open(QIODevice::WriteOnly))
        throw RtError(rterr::PathFileAccessError, QStringLiteral("Não foi possível copiar %1 para %2.").arg(de, para));
    QByteArray pedaco;
    // Reads pieces of 1 MiB: a file of 2.5 MiB takes three writes and then an empty read. An empty
    // piece can mean the end or a read error, so the error is looked at after the loop.
    while (!(pedaco = origem.read(1 << 20)).isEmpty()) {
        if (destino.write(pedaco) != pedaco.size())
            throw RtError(rterr::PathFileAccessError, QStringLiteral("Não foi possível copiar %1 para %2.").arg(de, para));
        forms::doEvents();
    }
    // The read error is tested first, and the commit is then skipped, so a source read only in
    // part never replaces the old archive.
    if (origem.error() != QFileDevice::NoError || !destino.commit())
        throw RtError(rterr::PathFileAccessError, QStringLiteral("Não foi possível copiar %1 para %2.").arg(de, para));
}

// Returns the export's result, or an empty one when the side connection does not open. The archive
// stays in the work folder; copying it is left to the caller.
ResultadoTransferencia frmSegurancas::exportaSeguranca(const QString &pastaTrabalho)
{
    const QString arquivo = nomeDoArquivo(gCodigoEmpresa());
    lblStatus->setText(QStringLiteral("Inicializando..."));
    ado::Connection lateral;
    // The connection routine shows its own failure.
    if (!gRavo().Abre_Connexao_Local(lateral, 120, 60, false, false))
        return {};
    // Declared only after the connection has opened, it closes it on each way out from here,
    // exceptions included.
    struct Fecha {
        ado::Connection &conn;
        ~Fecha() { gRavo().Fecha_Conneccao(conn); }
    } fecha{lateral};
    // The open year read afresh for the control file.
    parametrosGerais().gAnoEmAberto = LeCampoTabela(QStringLiteral("ParamGeral"), QStringLiteral("ano"), QString(),
                                                    QString(), QString(), gConnEmpresa());
    forms::setMousePointer(forms::MousePointer::Hourglass);
    const QString controlo = QDir(pastaTrabalho).filePath(kFicheiroControlo);
    // Must be written before the export, which takes it in through setAddFiles. The code, name and
    // year stored here are what a restore compares with its own session.
    gravaFicheiroControlo(lateral, controlo, gCodigoEmpresa(), gNomeEmpresa(), parametrosGerais().gAnoEmAberto);

    CImportExportXML xml;
    connect(&xml, &CImportExportXML::AccaoActual, this,
            [this](const QString &msg, const QString &tabela) { XML_AccaoActual(msg, tabela); });
    xml.setZipFileName(QDir(pastaTrabalho).filePath(arquivo));
    xml.setSQLServer(gServidor());
    xml.setSQLDataBase(QStringLiteral("Pravenor") + gCodigoEmpresa());
    xml.setSQLCommandTimeout(0);
    xml.setSQLConnectionTimeout(0);
    xml.setStripExcludeTables(QStringLiteral("lock,dtproperties"));
    xml.setSQLPassword(gPasswordSQL());
    xml.setSQLuID(gLoginSQL());
    xml.setXMLPrefixFileName(QStringLiteral("Pravenor"));
    xml.setZipCompressionFactor(7);
    xml.setEventRespondOcur(10);
    xml.setAddFiles({controlo});
    xml.setPastaTemporaria(pastaTrabalho);
    return xml.ExportDataBin(false);
}

void frmSegurancas::cmdSeguranca_Click()
{
    m_ultimaTabela.clear();
    m_contaTabelas = 0;
    if (txtPath_Files->text().trimmed().isEmpty()) {
        forms::msgBox(QStringLiteral("Não definiu a localização dos ficheiros!"), forms::vbExclamation);
        return;
    }
    if (!QDir(files::tempFolder()).exists()) {
        forms::msgBox(QStringLiteral("Localização TEMP inválida!"), forms::vbCritical);
        return;
    }
    if (!QDir(txtPath_Files->text()).exists()) {
        forms::msgBox(QStringLiteral("Localização ") + txtPath_Files->text() + QStringLiteral(" inválida!"),
                      forms::vbCritical);
        return;
    }
    txtPath_Files->setText(comSeparador(txtPath_Files->text()));
    if (gEDiv().Alert(QStringLiteral("Confirma?"), {Variant(QStringLiteral("Não")), Variant(QStringLiteral("Sim"))}) != 2)
        return;
    // The exits above come before this call and need no acabaCorrida; each one below has to call
    // it.
    comecaCorrida(m_totalTabelas + 5, QStringLiteral("Inicializando..."));
    try {
        // The run's private work folder, removed with what is in it at the end.
        const transfer_steps::PastaDaCorrida pasta{QString()};
        const ResultadoTransferencia r = exportaSeguranca(pasta.caminho());
        if (!r) {
            forms::setMousePointer(forms::MousePointer::Default);
            QString texto = QStringLiteral("A Operação não chegou ao Fim!");
            // The detail is added only when there is a number or a text: 5 and "falha" add a blank
            // line and "5 -> falha".
            if (r.numero != 0 || !r.descricao.isEmpty())
                texto += QStringLiteral("\n\n") + QString::number(r.numero) + QStringLiteral(" -> ") + r.descricao;
            forms::msgBox(texto, forms::vbCritical);
            acabaCorrida();
            return;
        }
        const QString arquivo = nomeDoArquivo(gCodigoEmpresa());
        lblStatus->setText(QStringLiteral("Copiando Ficheiro !"));
        // No result is looked at here, so only an exception can keep the archive from being
        // copied.
        verificaArquivoNovo(pasta.ficheiro(arquivo), pasta.caminho(), r.ficheiros);
        const QString destino = txtPath_Files->text() + arquivo;
        copiaArquivo(pasta.ficheiro(arquivo), destino);
        QString data, hora, utilizador;
        // Written after the copy, so a backup that failed to reach the folder leaves no row. The
        // archive itself cannot contain this row, as it was made earlier.
        gRavo().LancaLOG_DB(gConnEmpresa(), QStringLiteral("Segurança"), data, hora, utilizador, destino);
    } catch (const std::exception &e) {
        // The export leaves the hourglass on, so the pointer is put back before the error is
        // shown.
        forms::setMousePointer(forms::MousePointer::Default);
        Erros(e, caption(), QStringLiteral("Segurança"));
        acabaCorrida();
        return;
    }
    forms::doEvents();
    ActualizaDados();
    m_feito = true;
    forms::setMousePointer(forms::MousePointer::Default);
    acabaCorrida();
    lblStatus->hide();
    prgSatus->hide();
    forms::msgBox(QStringLiteral("Exportação Terminada!"), forms::vbInformation);
    cmdFechar->setFocus();
    // In automatic mode the window closes itself, as the last step, once the run has ended and its
    // message was shown.
    if (modoAutomatico()) {
        forms::doEvents();
        cmdFechar_Click();
    }
}

} // namespace wd::backup
