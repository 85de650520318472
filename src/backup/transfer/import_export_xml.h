#pragma once

// CImportExportXML copies a company database table by table into files and
// back: ExportDataBin writes one table dump file per table and zips them
// into a backup archive, ImportDataBin loads such an archive back, and the
// XML pair does the same with ADO XML table files. Each run is one object:
// set the properties, call one operation, listen to AccaoActual.

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace wd::ado {
class Connection;
class Recordset;
} // namespace wd::ado

namespace wd::backup {

class frmSegurancas;

// How an operation ended. A failure carries its number and description; the
// caller never takes it for a success.
struct ResultadoTransferencia {
    bool concluida = false;
    long numero = 0;
    QString descricao;
    // ExportDataBin: the entries of the dump files it wrote, in archive order.
    QStringList ficheiros;
    // ImportDataBin: what failed after the data were committed (the restore
    // stands; the caller warns).
    QString aviso;
    explicit operator bool() const { return concluida; }
};

class CImportExportXML : public QObject {
    Q_OBJECT
public:
    CImportExportXML();
    ~CImportExportXML() override;

    // Rows between two progress events; at least 1 (a smaller value reads 1).
    qint32 EventRespondOcur() const { return m_eventRespondOcur; }
    void setEventRespondOcur(qint32 value);
    // Compression level 0 (stored) to 9; outside that, the nearest bound.
    qint16 ZipCompressionFactor() const { return m_zipCompressionFactor; }
    void setZipCompressionFactor(qint16 value);
    QString XMLPrefixFileName() const { return m_xmlPrefixFileName; }
    void setXMLPrefixFileName(const QString &value) { m_xmlPrefixFileName = value; }
    // Seconds; 0 waits without end.
    qint32 SQLConnectionTimeout() const { return m_sqlConnectionTimeout; }
    void setSQLConnectionTimeout(qint32 value) { m_sqlConnectionTimeout = value; }
    qint32 SQLCommandTimeout() const { return m_sqlCommandTimeout; }
    void setSQLCommandTimeout(qint32 value) { m_sqlCommandTimeout = value; }
    // Comma-separated names of tables left out.
    QString StripExcludeTables() const { return m_stripExcludeTables; }
    void setStripExcludeTables(const QString &value) { m_stripExcludeTables = value; }
    QString SQLuID() const { return m_sqlUid; }
    void setSQLuID(const QString &value) { m_sqlUid = value; }
    QString SQLServer() const { return m_sqlServer; }
    void setSQLServer(const QString &value) { m_sqlServer = value; }
    QString SQLDataBase() const { return m_sqlDataBase; }
    void setSQLDataBase(const QString &value) { m_sqlDataBase = value; }
    // The archive written or read.
    QString ZipFileName() const { return m_zipFileName; }
    void setZipFileName(const QString &value) { m_zipFileName = value; }

    // The dump files of every exported table, zipped with AddFiles after
    // them into ZipFileName. Tables are read inside one read transaction.
    ResultadoTransferencia ExportDataBin(bool blnShowMSG);
    // Loads the archive's dump files into the database, in one transaction.
    ResultadoTransferencia ImportDataBin(bool blnShowMSG, bool blnNewStruct);
    // The same with ADO XML table files (no control file in the archive).
    ResultadoTransferencia ExportDataXML(bool blnShowMSG);
    ResultadoTransferencia ImportDataXML(bool blnShowMSG);

    // Further files for the archive, after the dump files, under their bare names.
    QStringList AddFiles() const { return m_addFiles; }
    void setAddFiles(const QStringList &value) { m_addFiles = value; }

    // The folder where the dump files are written: the run's own private
    // folder by default (made for it and removed at its end).
    QString PastaTemporaria() const { return m_pastaTemporaria; }
    void setPastaTemporaria(const QString &value) { m_pastaTemporaria = value; }

    // A restore alone on the company: the working connection takes the
    // database's single-user mode first (refused while other sessions stay
    // connected) and gives it back at the end.
    bool UtilizadorUnico() const { return m_utilizadorUnico; }
    void setUtilizadorUnico(bool value) { m_utilizadorUnico = value; }
    // How long the others are waited for, in seconds (30 by default).
    int EsperaUtilizadorUnico() const { return m_esperaUtilizadorUnico; }
    void setEsperaUtilizadorUnico(int segundos) { m_esperaUtilizadorUnico = segundos; }
    // What the caller writes inside a restore's transaction, after the data
    // and before the commit, on the class's connection (its failure rolls the
    // whole restore back).
    using PassoFinal = std::function<void(ado::Connection &conn)>;
    void setAntesDeConfirmar(PassoFinal passo) { m_antesDeConfirmar = std::move(passo); }

Q_SIGNALS:
    // The progress text, and the table the step concerns (empty for none).
    void AccaoActual(const QString &strMsg, const QString &strTabela);

private:
    friend class frmSegurancas;
    friend struct AcessoPrivadoCImportExportXML; // the class's own tests
    friend struct TransferenciaInterna;          // the operations' shared steps

    // Only the program's own code sets or reads the password.
    QString SQLPassword() const { return m_sqlPassword; }
    void setSQLPassword(const QString &value) { m_sqlPassword = value; }

    // Opens the connection with the session's authentication type; false
    // with the failure kept for the messages (nothing is shown).
    bool AbreLigacaoSQL(ado::Connection &conn, const QString &server, const QString &database, const QString &login,
                        const QString &password);
    // The items between the delimiters, each trimmed; a trailing delimiter
    // gives an empty last item.
    static QStringList DivideLista(const QString &text, const QString &delimiter);
    // Whether sp_tables lists the table; any failure answers false.
    static bool TabelaExiste(const ado::Connection &conn, const QString &table);
    // The first field whose attributes are exactly "fixed", or empty.
    static QString ColunaIdentidade(const ado::Recordset &rs);

    void avisa(const QString &strMsg, const QString &strTabela) { Q_EMIT AccaoActual(strMsg, strTabela); }

    qint32 m_eventRespondOcur = 1;
    qint16 m_zipCompressionFactor = 0;
    QString m_xmlPrefixFileName;
    qint32 m_sqlConnectionTimeout = 0;
    qint32 m_sqlCommandTimeout = 0;
    QString m_stripExcludeTables;
    QString m_sqlPassword;
    QString m_sqlUid;
    QString m_sqlServer;
    QString m_sqlDataBase;
    QString m_zipFileName;
    QStringList m_addFiles;
    QString m_pastaTemporaria;
    bool m_utilizadorUnico = false;
    int m_esperaUtilizadorUnico = 30;
    PassoFinal m_antesDeConfirmar;
    QStringList m_listaExcluidas; // DivideLista of StripExcludeTables at a run's start
    long m_numeroFalhaLigacao = 0;
    QString m_descricaoFalhaLigacao;
};

} // namespace wd::backup
