// The restore run of the backup window: the archive of the session's company
// in the chosen folder, its control file compared with the company, two
// questions, the class's load with the company to itself, and the history
// kept across it.

#include "backup/window/frm_segurancas.h"

#include "backup/archive/backup_archive.h"
#include "backup/transfer/import_export_xml.h"
#include "backup/transfer/transfer_steps.h"
#include "core/ediv/ediv.h"
#include "core/errors/error_reporter.h"
#include "core/parameters/parametros_gerais.h"
#include "core/session/session_state.h"
#include "core/sql/recordset_state.h"
#include "core/files/zip_stream.h"
#include "platform/db/ado/command.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/constants.h"
#include "platform/forms/progress_bar.h"
#include "platform/forms/prompt_service.h"
#include "platform/forms/run_time.h"
#include "platform/runtime/rt_error.h"
#include "rules/ravo/ravo.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <optional>

namespace wd::backup {

namespace frm_segurancas_reposicao {
namespace {

// Log_DB as it was before the restore, every column but the identity.
struct Historico {
    // The names stand in the same order as the values in each row of linhas; the insert pairs them
    // by position.
    QStringList colunas;
    QList<QList<Variant>> linhas;
};

// Reads the whole table into memory, since the restore replaces the data it comes from. Rows are
// taken by NumRegisto, and reescreveHistorico inserts them in that same order.
Historico leHistorico(const ado::Connection &conn)
{
    Historico h;
    ado::Recordset rs;
    rs.Open(QStringLiteral("select * from Log_DB order by NumRegisto"), conn, ado::adOpenForwardOnly, ado::adLockReadOnly);
    // Positions of the columns that are kept. The test leaves out a column whose attributes are
    // exactly adFldFixed; one that has this flag together with others is kept.
    std::vector<int> indices;
    for (int i = 0; i < rs.Fields().Count(); ++i)
        if (rs.Fields(i).Attributes() != ado::adFldFixed) {
            h.colunas << rs.Fields(i).Name();
            indices.push_back(i);
        }
    for (; !rs.Eof(); rs.MoveNext()) {
        QList<Variant> linha;
        for (const int i : indices)
            linha << rs(i).Value();
        h.linhas << linha;
    }
    rs.Close();
    return h;
}

// The rows back as they were stored (their own workstation and program),
// each by a bound insert; with none before, the archive's rows stay.
void reescreveHistorico(ado::Connection &conn, const Historico &h)
{
    if (h.linhas.isEmpty())
        return;
    conn.Execute(QStringLiteral("Delete from Log_DB"), nullptr, ado::adExecuteNoRecords);
    // Names and markers grow together, one of each per column. For columns A and B the values part
    // is "(?,?)". Names cannot be bound as parameters, so they go through sqlIdentifier, while the
    // values are bound.
    QStringList nomes, marcas;
    for (const QString &c : h.colunas) {
        nomes << db::sqlIdentifier(c);
        marcas << QStringLiteral("?");
    }
    ado::Command insercao;
    insercao.setActiveConnection(conn);
    insercao.setCommandType(ado::adCmdText);
    insercao.setCommandText(QStringLiteral("insert into Log_DB (") + nomes.join(u',') + QStringLiteral(") values (")
                            + marcas.join(u',') + u')');
    // The markers are matched by position, so the parameters are appended in the order of
    // h.colunas. They are made once, and each row below only changes their values. All are
    // declared as wide text of up to 255 characters, whatever the column's own type.
    for (int i = 0; i < h.colunas.size(); ++i)
        insercao.Parameters().Append(insercao.CreateParameter(QString(), ado::adVarWChar, ado::adParamInput, 255));
    for (const QList<Variant> &linha : h.linhas) {
        for (int i = 0; i < linha.size(); ++i)
            insercao.Parameters(i).setValue(linha[i]);
        insercao.Execute(nullptr, ado::adExecuteNoRecords);
    }
}

// The session's connections to the company closed while it is restored,
// and opened again afterwards whatever happened.
class LigacoesDaSessao {
public:
    // Closes only the connections that are open and remembers them, so one that was closed before
    // the restore is not opened by it.
    LigacoesDaSessao()
    {
        for (ado::Connection *c : {&gConnEmpresa(), &gConnEmpresa2(), &gConnEmpresa3(), &gConnEmpresa4()})
            if (c->State() == ado::adStateOpen) {
                c->Close();
                m_fechadas.push_back(c);
            }
    }
    ~LigacoesDaSessao()
    {
        for (ado::Connection *c : m_fechadas) {
            // A destructor must not let an exception out, as that would end the program. Catching
            // inside the loop also lets the remaining connections have their turn after one fails.
            try {
                c->Open();
            } catch (const std::exception &) {
                // Only the main connection has a second way to open, through the connection
                // routine. Another one that fails stays closed without a message.
                if (c == &gConnEmpresa())
                    gRavo().Abre_Connexao_Local(*c, 120, 60, false, false);
            }
        }
    }
    // A copy would open the same connections a second time when it was destroyed.
    LigacoesDaSessao(const LigacoesDaSessao &) = delete;
    LigacoesDaSessao &operator=(const LigacoesDaSessao &) = delete;

private:
    std::vector<ado::Connection *> m_fechadas;
};

// The archive's control file into the work folder; nothing when the
// archive is missing, damaged or has none.
void extraiControlo(const QString &arquivo, const QString &destino)
{
    // Any failure ends here in silence. The caller learns the outcome only from whether destino
    // exists afterwards.
    try {
        const files::ZipReader zip(arquivo);
        // A negative index means the archive has no such entry.
        const int i = zip.find(kFicheiroControlo);
        if (i >= 0)
            zip.extract(i, destino);
    } catch (const std::exception &) {
    }
}

// What the archive says about the company it was made from, to be compared with the session's
// company before anything is changed.
struct Controlo {
    QString ano, nome, codigo;
    int newStruct = 0;
};

// A column that is missing or cannot be read gives an empty text instead of an exception, so the
// run still gets as far as the comparisons and their messages.
QString campoTexto(const ado::Recordset &rs, const char *campo)
{
    try {
        return rs(QString::fromLatin1(campo)).Value().toStringOrEmpty();
    } catch (const std::exception &) {
        return {};
    }
}

} // namespace
} // namespace frm_segurancas_reposicao

// Runs a restore in stages: a first question, the control file taken out of the archive, the
// comparisons, a second question, then the load. The database is not touched before the second
// question is answered with yes, so the earlier exits leave the data as it was.
void frmSegurancas::cmdReposicao_Click()
{
    using namespace frm_segurancas_reposicao;
    m_ultimaTabela.clear();
    m_contaTabelas = 0;
    if (txtPath_Files->text().trimmed().isEmpty()) {
        forms::msgBox(QStringLiteral("Não definiu a localização dos ficheiros!"), forms::vbExclamation);
        return;
    }
    // The answer is the position of the button, counted from 1. "Sim" stands second here, so 2
    // goes on; in the second question it stands first, and 1 goes on.
    if (gEDiv().Alert(QStringLiteral("Confirma a Reposição da Base de Dados?"),
                      {Variant(QStringLiteral("Não")), Variant(QStringLiteral("Sim"))})
        != 2)
        return;
    // Set before doEvents, so that a handler run from there already finds the window in a run.
    // Disabling the panel keeps a second click from starting another run while events are
    // processed.
    m_emCorrida = true;
    fraGeral->setEnabled(false);
    forms::doEvents();
    // Every way out from here ends the same.
    struct Fecho {
        frmSegurancas &w;
        // The object is declared outside the try, so after an exception this runs once the catch
        // block has shown the error. It also runs when the second question is refused.
        ~Fecho()
        {
            forms::doEvents();
            w.acabaCorrida();
            w.lblStatus->hide();
            w.prgSatus->hide();
            forms::setMousePointer(forms::MousePointer::Default);
            forms::msgBox(QStringLiteral("Operação Terminada!"), forms::vbInformation);
            w.cmdFechar->setFocus();
        }
    } fecho{*this};
    try {
        const QString codigo = gCodigoEmpresa();
        const QString nome = gNomeEmpresa();
        const QString ano = parametrosGerais().gAnoEmAberto;
        // A fresh private folder: only this archive's control file is ever read.
        const transfer_steps::PastaDaCorrida pasta{QString()};
        txtPath_Files->setText(comSeparador(txtPath_Files->text()));
        // The tables count twice here and once in the backup: with 40 tables this passes 85, the
        // backup 45.
        comecaCorrida(2 * m_totalTabelas + 5, QStringLiteral("Abrindo ficheiro !"));
        // The name comes from the session's company code, so only an archive named for this
        // company is found in the folder.
        const QString arquivo = txtPath_Files->text() + nomeDoArquivo(codigo);
        const QString controlo = pasta.ficheiro(kFicheiroControlo);
        extraiControlo(arquivo, controlo);
        if (!QFileInfo::exists(controlo)) {
            forms::msgBox(QStringLiteral("Não existe ficheiro de controle ou a origem não contém ficheiros válidos para "
                                         "esta importação !\nNão vai ser possivel importar os dados!\nVerificar o Caminho "
                                         "TEMP -> ")
                              + comSeparador(pasta.caminho()),
                          forms::vbCritical);
            return;
        }
        Controlo lido;
        {
            ado::Recordset rs;
            // The control file is a saved recordset. The persistence provider reads it straight
            // from the path, and no server takes part.
            rs.Open(controlo, QStringLiteral("Provider=MSPersist;"), ado::adOpenUnspecified, ado::adLockUnspecified,
                    ado::adCmdFile | ado::adAsyncFetch);
            if (RecordsetVazio(rs)) {
                rs.Close();
                forms::msgBox(QStringLiteral("O ficheiro de controle está vazio!\nNão vai ser possivel importar os dados!"),
                              forms::vbCritical);
                return;
            }
            lido.ano = campoTexto(rs, "ano");
            lido.nome = campoTexto(rs, "nome");
            lido.codigo = campoTexto(rs, "codigo");
            try {
                lido.newStruct = rs(QStringLiteral("NewStruct")).Value().toInteger();
            } catch (const std::exception &) {
                lido.newStruct = 0; // an archive made before the column existed
            }
            rs.Close();
        }
        forms::setMousePointer(forms::MousePointer::Default);
        // The three comparisons warn and do not stop the run. Each difference shows its own
        // message, up to three in a row, and only the answer to the next question decides.
        if (ano != lido.ano)
            forms::msgBox(QStringLiteral("Os anos são diferentes. Não deve Importar"), forms::vbCritical);
        if (nome != lido.nome)
            forms::msgBox(QStringLiteral("Os nomes são diferentes. Não deve Importar"), forms::vbCritical);
        if (codigo != lido.codigo)
            forms::msgBox(QStringLiteral("Os codigos são diferentes. Não deve Importar"), forms::vbCritical);
        if (gEDiv().Alert(QStringLiteral("Reconfirma a Reposição da Base de Dados?"),
                          {Variant(QStringLiteral("Sim")), Variant(QStringLiteral("Não"))})
            != 1)
            return;
        forms::setMousePointer(forms::MousePointer::Hourglass);
        lblStatus->setText(QStringLiteral("Abrindo a Empresa para onde vão os dados!"));
        // Must come before the block below, which closes gConnEmpresa.
        const Historico historico = leHistorico(gConnEmpresa());
        // Declared outside the block so that the result outlives it and is handled with the
        // session's connections open again.
        ResultadoTransferencia r;
        {
            // The company to the restore alone: the session's own connections go first.
            const LigacoesDaSessao ligacoes;
            // Declared after ligacoes and so destroyed before it: the restore object is gone when
            // the session's connections open again.
            CImportExportXML xml;
            connect(&xml, &CImportExportXML::AccaoActual, this,
                    [this](const QString &msg, const QString &tabela) { XML_AccaoActual(msg, tabela); });
            xml.setZipFileName(arquivo);
            xml.setSQLServer(gServidor());
            // The database name is the prefix and the company code, so code 001 gives Pravenor001.
            xml.setSQLDataBase(QStringLiteral("Pravenor") + gCodigoEmpresa());
            xml.setSQLCommandTimeout(0);
            xml.setSQLConnectionTimeout(0);
            xml.setStripExcludeTables(QStringLiteral("Lock,dtproperties,"));
            xml.setSQLPassword(gPasswordSQL());
            xml.setSQLuID(gLoginSQL());
            xml.setXMLPrefixFileName(QStringLiteral("Pravenor"));
            xml.setZipCompressionFactor(7);
            xml.setEventRespondOcur(10);
            xml.setUtilizadorUnico(true);
            // The history and the restore's own row go in with the data, or not at all.
            xml.setAntesDeConfirmar([&historico, &arquivo](ado::Connection &conn) {
                // The old rows go first, because reescreveHistorico empties the table and would
                // take the restore's new row with it.
                reescreveHistorico(conn, historico);
                QString data, hora, utilizador;
                gRavo().LancaLOG_DB(conn, QStringLiteral("Reposição"), data, hora, utilizador, arquivo);
            });
            // The callback holds historico and arquivo by reference, so both must live until this
            // call returns. newStruct tells the load which structure the archive declared, 0 when
            // it had no such column.
            r = xml.ImportDataBin(true, gEDiv().IntToBool(lido.newStruct));
        }
        if (!r)
            return;
        // A load that succeeded can still carry a warning, so this is shown without leaving the
        // method.
        if (!r.aviso.isEmpty())
            forms::msgBox(r.aviso, forms::vbExclamation);
        forms::doEvents();
        // Reached only after a successful load, with the session's connections already reopened by
        // the end of the block.
        ActualizaDados();
        m_feito = true;
    } catch (const std::exception &e) {
        forms::setMousePointer(forms::MousePointer::Default);
        Erros(e, caption(), QStringLiteral("Reposição"));
    }
}

} // namespace wd::backup
