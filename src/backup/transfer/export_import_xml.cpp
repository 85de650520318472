// ExportDataXML and ImportDataXML: every table as an ADO XML rowset file,
// zipped, and loaded back in one transaction through an updatable recordset.

#include "backup/archive/archive_entries.h"
#include "backup/transfer/import_export_xml.h"
#include "backup/transfer/transfer_steps.h"
#include "core/ediv/ediv.h"
#include "core/session/transaccao_empresa.h"
#include "core/files/zip_stream.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/constants.h"
#include "platform/forms/prompt_service.h"
#include "platform/forms/run_time.h"
#include "platform/runtime/files.h"
#include "platform/runtime/rt_error.h"

#include <QFile>
#include <QFileInfo>

namespace wd::backup {

namespace export_import_xml_cpp {
namespace {

using namespace transfer_steps;

// The table files and the archive reader share this suffix; changing it would stop the import from
// matching the entries of existing archives. The cleanup pattern in ExportDataXML spells it out
// again and has to change with it.
const QString kSufixo = QStringLiteral(".xml");

// Used in both directions: the export lists the source's tables, the import those of the
// destination. A table that exists only in the archive is therefore never loaded.
QStringList tabelasDoXml(const CImportExportXML &x, const ado::Connection &conn)
{
    QStringList tabelas;
    for (const QString &t : tabelasDoCatalogo(conn, QStringLiteral("exec sp_tables")))
        if (!naLista(TransferenciaInterna::excluidas(x), t))
            tabelas << t;
    return tabelas;
}

// One table's rows saved as its table file; the file's name.
QString exportaTabela(CImportExportXML &x, ado::Connection &conn, const PastaDaCorrida &pasta, const QString &tabela)
{
    TransferenciaInterna::avisa(x, QStringLiteral("Exportando Tabela (") + tabela + u')', tabela);
    if (!nomeDeFicheiroAceite(tabela))
        recusa(QStringLiteral("O nome da tabela %1 não pode ser o de um ficheiro da cópia de segurança.").arg(tabela));
    ado::Recordset topo;
    // One row is enough to learn the identity column from the recordset's fields; an empty table
    // works too, since the fields are there without rows.
    topo.Open(QStringLiteral("select top 1 * from ") + db::sqlTableName(tabela), conn, ado::adOpenForwardOnly,
              ado::adLockReadOnly);
    const QString identidade = TransferenciaInterna::colunaIdentidade(topo).trimmed();
    topo.Close();
    ado::Recordset rs;
    // Saved in identity order, so that rows added one at a time on import receive new identities
    // in the same relative order.
    rs.Open(QStringLiteral("select  * from ") + db::sqlTableName(tabela)
                + (identidade.isEmpty() ? QString() : QStringLiteral(" order by ") + db::sqlIdentifier(identidade)),
            conn, ado::adOpenForwardOnly, ado::adLockReadOnly);
    const QString nome = x.XMLPrefixFileName() + tabela + kSufixo;
    // Save writes the column descriptions together with the rows, which lets importaTabela open
    // the file as a recordset without asking a database.
    rs.Save(pasta.ficheiro(nome), ado::adPersistXML);
    rs.Close();
    return nome;
}

// One table emptied and filled from its file; the rows copied.
qint64 importaTabela(CImportExportXML &x, ado::Connection &conn, const ArquivoLido &arquivo, const PastaDaCorrida &pasta,
                     const QString &tabela, int entrada)
{
    TransferenciaInterna::avisa(x, QStringLiteral("Limpando Tabela Destino (") + tabela + u')', tabela);
    // Runs inside the caller's transaction: if the file then fails to open or a row is refused,
    // the deletion is undone with the rest.
    conn.Execute(QStringLiteral("delete from ") + db::sqlTableName(tabela), nullptr, ado::adExecuteNoRecords);
    const QString ficheiro = pasta.ficheiro(arquivo.nomeDaEntrada(entrada));
    // Clears a file of the same name left by an earlier run; none being there is fine, as the
    // result is ignored.
    QFile::remove(ficheiro);
    arquivo.extrai(entrada, ficheiro);
    ado::Recordset origem;
    // MSPersist is ADO's provider for saved recordsets: the connection string names it and the
    // source is the file's path.
    origem.Open(ficheiro, QStringLiteral("Provider=MSPersist;"), ado::adOpenUnspecified, ado::adLockUnspecified,
                ado::adCmdFile | ado::adAsyncFetch);
    // An archived table without rows leaves the destination table empty, since the deletion has
    // already been done; the updatable recordset is then not opened.
    if (origem.Eof()) {
        origem.Close();
        return 0;
    }
    ado::Recordset destino;
    destino.Open(tabela, conn, ado::adOpenDynamic, ado::adLockOptimistic, ado::adCmdTable);
    TransferenciaInterna::avisa(x, QStringLiteral("Copiando Tabela (") + tabela + u')', tabela);
    const QString copiando = QStringLiteral("Copiando Tabela (") + tabela + QStringLiteral(") registo ");
    const ado::Fields campos = origem.Fields();
    qint64 registos = 0;
    for (; !origem.Eof(); origem.MoveNext()) {
        // Each row is one AddNew and Update pair; the fields are matched by name, so the column
        // order of file and table may differ.
        destino.AddNew();
        // The identity column gives the new rows values of its own.
        for (int i = 0; i < campos.Count(); ++i)
            if (campos.Item(i).Attributes() != ado::adFldFixed)
                destino(campos.Item(i).Name()).setValue(campos.Item(i).Value());
        destino.Update();
        if (++registos % x.EventRespondOcur() == 0)
            TransferenciaInterna::avisa(x, copiando + QString::number(registos), tabela);
    }
    TransferenciaInterna::avisa(x, copiando + QString::number(registos), tabela);
    origem.Close();
    destino.Close();
    return registos;
}

} // namespace
} // namespace export_import_xml_cpp

// Writes one file per table to the work folder, closes the source, then packs the files under the
// names exportaTabela returned. Those names also go back in the result, so they list what the
// archive holds. An error becomes a failed result.
ResultadoTransferencia CImportExportXML::ExportDataXML(bool blnShowMSG)
{
    using namespace export_import_xml_cpp;
    TransferenciaInterna::divideExcluidas(*this);
    struct Ponteiro {
        // As a destructor it covers the early returns for a failed connection as well as the catch
        // path.
        ~Ponteiro() { forms::setMousePointer(forms::MousePointer::Default); }
    } ponteiro;
    try {
        PastaDaCorrida pasta(m_pastaTemporaria);
        for (const QString &velho : files::listFiles(pasta.caminho(), m_xmlPrefixFileName + QStringLiteral("*.xml")))
            QFile::remove(pasta.ficheiro(velho));
        avisa(QStringLiteral("Abrindo Conecção com o Servidor!"), QString());
        LigacaoDaCorrida master;
        if (!TransferenciaInterna::abreOuMostra(*this, *master, QStringLiteral("master"),
                                                QStringLiteral("Erro ao tentar Conectar com o Servidor"), u'\r',
                                                blnShowMSG)) {
            return falhou(m_numeroFalhaLigacao, m_descricaoFalhaLigacao);
        }
        forms::setMousePointer(forms::MousePointer::Hourglass);
        LigacaoDaCorrida origem;
        if (!TransferenciaInterna::abreOuMostra(*this, *origem, m_sqlDataBase,
                                                QStringLiteral("Erro ao tentar Abrir a B.Dados Origem ") + m_sqlDataBase, u'\r',
                                                blnShowMSG)) {
            return falhou(m_numeroFalhaLigacao, m_descricaoFalhaLigacao);
        }
        QStringList ficheiros;
        {
            // The block keeps this object alive from the table list to the last table, and ends it
            // before the connection closes.
            LeituraConsistente momento(*origem);
            avisa(QStringLiteral("Abrindo as Tabelas Existentes!"), QString());
            QStringList tabelas;
            momento.primeiraLeitura([&] { tabelas = tabelasDoXml(*this, *origem); });
            for (const QString &t : tabelas)
                ficheiros << exportaTabela(*this, *origem, pasta, t);
        }
        origem->Close();
        avisa(QStringLiteral("Compactando Dados !"), QString());
        // The archive is replaced only now that every table file is written.
        if (QFileInfo::exists(m_zipFileName) && !QFile::remove(m_zipFileName))
            recusa(QStringLiteral("Não foi possível apagar o arquivo %1.").arg(m_zipFileName));
        files::ZipWriter zip(m_zipFileName, m_zipCompressionFactor);
        for (const QString &f : ficheiros)
            zip.addFile(f, pasta.ficheiro(f), QFileInfo(pasta.ficheiro(f)).lastModified());
        zip.close();
        forms::setMousePointer(forms::MousePointer::Default);
        avisa(QStringLiteral("Exportação Terminada !"), QString());
        if (blnShowMSG)
            forms::msgBox(QStringLiteral("Exportação Terminada !"), forms::vbOKOnly);
        ResultadoTransferencia r;
        r.concluida = true;
        r.ficheiros = ficheiros;
        return r;
    } catch (const std::exception &e) {
        ResultadoTransferencia r = falhou(e);
        mostraFalha(r, blnShowMSG);
        return r;
    }
}

// Reloads the destination's tables from the archive in one transaction: either all the tables are
// replaced or none. Cleaning up files and shrinking the database come after the commit, when they
// can no longer undo it.
ResultadoTransferencia CImportExportXML::ImportDataXML(bool blnShowMSG)
{
    using namespace export_import_xml_cpp;
    TransferenciaInterna::divideExcluidas(*this);
    forms::setMousePointer(forms::MousePointer::Hourglass);
    struct Ponteiro {
        ~Ponteiro() { forms::setMousePointer(forms::MousePointer::Default); }
    } ponteiro;
    try {
        PastaDaCorrida pasta(m_pastaTemporaria);
        avisa(QStringLiteral("Descompactando Informação"), QString());
        // Opened before the connection, so an archive that cannot be read ends the import with the
        // database untouched.
        const ArquivoLido arquivo(m_zipFileName, m_xmlPrefixFileName, kSufixo);
        avisa(QStringLiteral("Abrindo Conecções no Destino"), QString());
        LigacaoDaCorrida destino;
        if (!TransferenciaInterna::abreOuMostra(*this, *destino, m_sqlDataBase,
                                                QStringLiteral("Erro ao tentar Abrir a B.Dados Destino ") + m_sqlDataBase, u'\r',
                                                blnShowMSG)) {
            return falhou(m_numeroFalhaLigacao, m_descricaoFalhaLigacao);
        }
        const QStringList tabelas = tabelasDoXml(*this, *destino);
        QStringList extraidos;
        {
            TransaccaoEmpresa transaccao(*destino);
            for (const QString &t : tabelas) {
                if (!TabelaExiste(*destino, t))
                    continue;
                avisa(QStringLiteral("Abrindo Tabela (") + t + u')', QString());
                const int entrada = arquivo.entradaDaTabela(t);
                // Tested before importaTabela deletes anything, so a table absent from the archive
                // keeps its present rows.
                if (entrada < 0) {
                    if (blnShowMSG)
                        forms::msgBox(QStringLiteral("Nos dados importados não consta a tabela ") + t, forms::vbInformation);
                    continue;
                }
                importaTabela(*this, *destino, arquivo, pasta, t, entrada);
                // Noted now and deleted after the commit; the list holds paths, not entry names.
                extraidos << pasta.ficheiro(arquivo.nomeDaEntrada(entrada));
                gEDiv().RunSQL(*destino, QStringLiteral("checkpoint"));
            }
            // An exception from any table leaves the block before this line, and the whole import
            // is rolled back.
            transaccao.commit();
        }
        ResultadoTransferencia r;
        r.concluida = true;
        for (const QString &f : extraidos)
            QFile::remove(f);
        avisa(QStringLiteral("Verificando os Dados Copiados!"), QString());
        // The server does not allow this command inside a transaction, hence its place after the
        // commit. A failure here only fills aviso; concluida stays true because the data are in.
        try {
            destino->Execute(QStringLiteral("DBCC SHRINKDATABASE (") + db::sqlIdentifier(m_sqlDataBase) + u')', nullptr,
                             ado::adExecuteNoRecords);
        } catch (const std::exception &e) {
            r.aviso = QStringLiteral("A importação foi feita, mas não foi possível reduzir a base de dados: ")
                      + falhou(e).descricao;
        }
        forms::setMousePointer(forms::MousePointer::Default);
        avisa(QStringLiteral("Transferência Terminada!"), QString());
        return r;
    } catch (const std::exception &e) {
        ResultadoTransferencia r = falhou(e);
        mostraFalha(r, blnShowMSG);
        return r;
    }
}

} // namespace wd::backup
