// ExportDataBin: one table dump file per table of the database, zipped into
// the backup archive with the files of AddFiles.

#include "backup/dump/table_dump.h"
#include "backup/transfer/import_export_xml.h"
#include "backup/transfer/transfer_steps.h"
#include "core/files/zip_stream.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/constants.h"
#include "platform/forms/prompt_service.h"
#include "platform/forms/run_time.h"
#include "platform/runtime/files.h"
#include "platform/runtime/rt_error.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <vector>

namespace wd::backup {

namespace export_data_bin_cpp {
namespace {

using namespace transfer_steps;

// One column of the dump: where the recordset has it, its name as a text
// field, the tag and ADO type its values are written with.
struct ColunaDump {
    // Kept because leaving out the identity column shifts positions: with the identity at 0, the
    // first dump column has index 1. The index also fits the later full read, which selects the
    // same columns in the same order.
    int indice = 0;
    QString nome;
    QByteArray campoNome;
    dump::Tag tag = dump::Tag::String;
    qint16 tipoAdo = 0;
};

// The columns but the identity column, in the recordset's order.
std::vector<ColunaDump> colunasDoDump(const ado::Recordset &rs, const QString &tabela, const QString &identidade)
{
    std::vector<ColunaDump> colunas;
    const ado::Fields fields = rs.Fields();
    for (int i = 0; i < fields.Count(); ++i) {
        const ado::Field f = fields.Item(i);
        // An empty name means the table has no identity column. The identity is left out because a
        // restore inserts rows with the dump's columns only, and the server then numbers them
        // itself.
        if (!identidade.isEmpty() && f.Name().compare(identidade, Qt::CaseInsensitive) == 0)
            continue;
        const std::optional<QByteArray> campo = dump::textField(f.Name());
        if (!campo)
            recusa(QStringLiteral("O nome da coluna %1 da tabela %2 não pode ser guardado na cópia de segurança.")
                       .arg(f.Name(), tabela));
        colunas.push_back({i, f.Name(), *campo, dump::tagForAdoType(int(f.Type())), qint16(f.Type())});
    }
    return colunas;
}

// sp_columns' layout of each dump column (it takes a pattern: only the
// table's own rows count).
void escreveLayout(dump::DumpWriter &w, const ado::Connection &conn, const QString &tabela,
                   const std::vector<ColunaDump> &colunas)
{
    // Keyed by lower-case name, so the catalogue's rows can come in any order and still be written
    // in the order of colunas, which is the order of the fields in each row.
    QHash<QString, dump::LayoutColumn> porNome;
    ado::Recordset rs;
    rs.Open(QStringLiteral("sp_columns ") + db::sqlQuote(tabela), conn, ado::adOpenForwardOnly, ado::adLockReadOnly);
    for (; rs.State() == ado::adStateOpen && !rs.Eof(); rs.MoveNext()) {
        // In a pattern "_" stands for any one character, so asking for Mov_A would also bring the
        // columns of MovXA.
        if (rs(QStringLiteral("TABLE_NAME")).Value().toStringOrEmpty().compare(tabela, Qt::CaseInsensitive) != 0)
            continue;
        dump::LayoutColumn c;
        c.name = rs(QStringLiteral("COLUMN_NAME")).Value().toStringOrEmpty();
        c.typeName = rs(QStringLiteral("TYPE_NAME")).Value().toStringOrEmpty();
        const Variant precision = rs(QStringLiteral("PRECISION")).Value();
        const Variant scale = rs(QStringLiteral("SCALE")).Value();
        c.precision = precision.isNull() ? 0 : precision.toLong();
        c.scale = scale.isNull() ? 0 : scale.toLong(); // texts have none
        porNome.insert(c.name.toLower(), c);
    }
    if (rs.State() == ado::adStateOpen)
        rs.Close();
    // The count comes before the layout records because the reader uses it to know how many to
    // take; a column the catalogue lacks therefore ends the export rather than being skipped.
    w.columnCount(int(colunas.size()));
    for (const ColunaDump &c : colunas) {
        const auto it = porNome.constFind(c.nome.toLower());
        if (it == porNome.constEnd())
            recusa(QStringLiteral("O servidor não descreve a coluna %1 da tabela %2.").arg(c.nome, tabela));
        if (!w.layout(*it))
            recusa(QStringLiteral("A definição da coluna %1 da tabela %2 não pode ser guardada na cópia de segurança.")
                       .arg(c.nome, tabela));
    }
}

// Turns a refused text value into an error naming column, table and record, so the user can find
// and correct the value. The record number counts from 1, in the order of the dump.
[[noreturn]] void recusaTexto(dump::Refusal porque, const QString &tabela, const QString &coluna, qint64 registo)
{
    const QString motivo = porque == dump::Refusal::TextTooLong
                               ? QStringLiteral("tem mais de 65.535 caracteres")
                               : QStringLiteral("tem caracteres que a página de código Windows-1252 não tem");
    recusa(QStringLiteral("Não é possível fazer a cópia de segurança: o texto da coluna %1 da tabela %2, no registo %3, "
                          "%4.")
               .arg(coluna, tabela)
               .arg(registo)
               .arg(motivo));
}

// Dumps one table into the work folder; the dump file's name.
QString exportaTabela(CImportExportXML &x, ado::Connection &conn, const transfer_steps::PastaDaCorrida &pasta,
                             const QString &tabela)
{
    using namespace export_data_bin_cpp;
    TransferenciaInterna::avisa(x, QStringLiteral("Copiando Tabela (") + tabela + u')', tabela);
    // Checked before the name becomes part of a path in the work folder and of an entry name in
    // the archive.
    if (!nomeDeFicheiroAceite(tabela))
        recusa(QStringLiteral("O nome da tabela %1 não pode ser o de um ficheiro da cópia de segurança.").arg(tabela));
    // The columns and the layout first: the catalogue's procedures would
    // make an open read take all its rows ahead.
    ado::Recordset topo;
    topo.Open(QStringLiteral("select top 1 * from ") + db::sqlTableName(tabela), conn, ado::adOpenForwardOnly,
              ado::adLockReadOnly);
    const QString identidade = TransferenciaInterna::colunaIdentidade(topo).trimmed();
    const std::vector<ColunaDump> colunas = colunasDoDump(topo, tabela, identidade);
    topo.Close();
    const QString nome = x.XMLPrefixFileName() + tabela + QStringLiteral(".dat");
    dump::DumpWriter w(pasta.ficheiro(nome));
    escreveLayout(w, conn, tabela, colunas);
    // Rows in the order of the identity; a table without one is copied all the same.
    ado::Recordset rs;
    // The order matters at restore: rows are inserted one by one, so identities 3, 7 and 9 get new
    // values that rise in the same sequence.
    rs.Open(QStringLiteral("select  * from ") + db::sqlTableName(tabela)
                + (identidade.isEmpty() ? QString() : QStringLiteral(" order by ") + db::sqlIdentifier(identidade)),
            conn, ado::adOpenForwardOnly, ado::adLockReadOnly);
    qint64 registos = 0;
    const qint64 cada = x.EventRespondOcur();
    const QString copiando = QStringLiteral("Copiando Tabela (") + tabela + QStringLiteral(") registo ");
    for (; !rs.Eof(); rs.MoveNext()) {
        for (const ColunaDump &c : colunas) {
            // One value that cannot be written stops the whole export. That happens before
            // compacta runs, so an archive from an earlier run is still there.
            const dump::Refusal r = w.field(c.campoNome, rs(c.indice).Value(), c.tag, c.tipoAdo);
            if (r != dump::Refusal::None)
                recusaTexto(r, tabela, c.nome, registos + 1);
        }
        ++registos;
        // With a step of 100, a table of 250 rows reports at 100 and 200, and the call after the
        // loop reports 250.
        if (registos % cada == 0)
            TransferenciaInterna::avisa(x, copiando + QString::number(registos), tabela);
    }
    w.finish();
    TransferenciaInterna::avisa(x, copiando + QString::number(registos), tabela);
    rs.Close();
    return nome;
}

// The dump files, in the order written, then the further files, each under its bare name.
void compacta(CImportExportXML &x, const transfer_steps::PastaDaCorrida &pasta, const QStringList &dumps)
{
    TransferenciaInterna::avisa(x, QStringLiteral("Compactando Dados !"));
    // Reached only when every table has been dumped; a file that cannot be deleted stops the
    // export before the writer is opened on its name.
    if (QFileInfo::exists(x.ZipFileName()) && !QFile::remove(x.ZipFileName()))
        recusa(QStringLiteral("Não foi possível apagar o arquivo %1.").arg(x.ZipFileName()));
    files::ZipWriter zip(x.ZipFileName(), x.ZipCompressionFactor());
    for (const QString &d : dumps) {
        const QString caminho = pasta.ficheiro(d);
        zip.addFile(d, caminho, QFileInfo(caminho).lastModified());
    }
    for (const QString &f : x.AddFiles()) {
        const QFileInfo info(f);
        zip.addFile(info.fileName(), f, info.lastModified());
    }
    // Compressing a large archive takes a while: the window goes on repainting.
    QElapsedTimer desde;
    desde.start();
    zip.setProgress([&desde](double) {
        // Reports at 40, 90 and 130 ms run the event loop once, at 130, and the count restarts
        // from there, so frequent reports do not slow the compression.
        if (desde.elapsed() >= 100) {
            forms::doEvents();
            desde.restart();
        }
    });
    zip.close();
}

} // namespace
} // namespace export_data_bin_cpp

// Clears old dumps, opens the connections, dumps the tables that are not excluded, closes the
// source and only then compresses, so the source database is not held during the slow part. A
// std::exception comes back as a failed result and does not reach the caller.
ResultadoTransferencia CImportExportXML::ExportDataBin(bool blnShowMSG)
{
    using namespace export_data_bin_cpp;
    TransferenciaInterna::divideExcluidas(*this);
    struct Ponteiro {
        // Resets the pointer on every way out, the early returns included. The explicit resets
        // below come earlier so that a message box is not shown under the hourglass.
        ~Ponteiro() { forms::setMousePointer(forms::MousePointer::Default); }
    } ponteiro;
    try {
        PastaDaCorrida pasta(m_pastaTemporaria);
        // Dump files of an earlier run with this prefix; others stay.
        for (const QString &velho : files::listFiles(pasta.caminho(), m_xmlPrefixFileName + QStringLiteral("*.dat")))
            QFile::remove(pasta.ficheiro(velho));
        avisa(QStringLiteral("Abrindo Conecção com o Servidor!"), QString());
        LigacaoDaCorrida master;
        // Nothing is read through master here; opening it first separates a server that cannot be
        // reached from a database that cannot be opened, each with its own message.
        if (!TransferenciaInterna::abreOuMostra(*this, *master, QStringLiteral("master"),
                                                QStringLiteral("Erro ao tentar Conectar com o Servidor"), u'\n',
                                                blnShowMSG)) {
            // Returning here passes by the message box of the catch block; abreOuMostra has
            // already been given blnShowMSG for its own message.
            return falhou(m_numeroFalhaLigacao, m_descricaoFalhaLigacao);
        }
        forms::setMousePointer(forms::MousePointer::Hourglass);
        LigacaoDaCorrida origem;
        if (!TransferenciaInterna::abreOuMostra(*this, *origem, m_sqlDataBase,
                                                QStringLiteral("Erro ao tentar Abrir a B.Dados Origem ") + m_sqlDataBase, u'\n',
                                                blnShowMSG)) {
            return falhou(m_numeroFalhaLigacao, m_descricaoFalhaLigacao);
        }
        QStringList dumps;
        {
            // Lives for the table list and all the dumps, so they are read under the same object,
            // and the block ends it before origem is closed.
            LeituraConsistente momento(*origem);
            avisa(QStringLiteral("Abrindo as Tabelas Existentes!"), QString());
            QStringList tabelas;
            momento.primeiraLeitura(
                [&] { tabelas = tabelasDoCatalogo(*origem, QStringLiteral("sp_tables @table_owner='dbo'")); });
            for (const QString &tabela : tabelas)
                if (!excluidaDaSeguranca(m_listaExcluidas, tabela))
                    dumps << exportaTabela(*this, *origem, pasta, tabela);
        }
        origem->Close();
        compacta(*this, pasta, dumps);
        forms::setMousePointer(forms::MousePointer::Default);
        avisa(QStringLiteral("Exportação Terminada !"), QString());
        if (blnShowMSG)
            forms::msgBox(QStringLiteral("Exportação Terminada !"), forms::vbOKOnly);
        ResultadoTransferencia r;
        r.concluida = true;
        r.ficheiros = dumps;
        return r;
    } catch (const std::exception &e) {
        ResultadoTransferencia r = falhou(e);
        if (blnShowMSG) {
            forms::setMousePointer(forms::MousePointer::Default);
            forms::msgBox(QString::number(r.numero) + u'\n' + r.descricao, forms::vbCritical);
        }
        return r;
    }
}

} // namespace wd::backup
