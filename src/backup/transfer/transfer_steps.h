#pragma once

// What the operations of CImportExportXML share: the tables of the
// catalogue and the rules that leave some out, the run's work folder, the
// read transaction of a backup, and the failure that ends a run.

#include "backup/transfer/import_export_xml.h"
#include "platform/db/ado/connection.h"

#include <QString>
#include <QStringList>

#include <exception>
#include <functional>

namespace wd::backup {

struct TransferenciaInterna {
    static void avisa(CImportExportXML &x, const QString &strMsg, const QString &strTabela = {})
    {
        x.avisa(strMsg, strTabela);
    }
    static bool abre(CImportExportXML &x, ado::Connection &conn, const QString &database)
    {
        return x.AbreLigacaoSQL(conn, x.m_sqlServer, database, x.m_sqlUid, x.m_sqlPassword);
    }
    // Opens conn on database; on failure, when the caller allows messages,
    // shows `erro` and the failure's number and description, one a line
    // (`quebra`: the line break of the operation's own messages). Every
    // operation opens its connections so and ends the run on a false.
    static bool abreOuMostra(CImportExportXML &x, ado::Connection &conn, const QString &database, const QString &erro,
                             QChar quebra, bool mostra);
    static QString colunaIdentidade(const ado::Recordset &rs) { return CImportExportXML::ColunaIdentidade(rs); }
    static bool tabelaExiste(const ado::Connection &conn, const QString &table)
    {
        return CImportExportXML::TabelaExiste(conn, table);
    }
    static long numeroFalhaLigacao(const CImportExportXML &x) { return x.m_numeroFalhaLigacao; }
    static const QString &descricaoFalhaLigacao(const CImportExportXML &x) { return x.m_descricaoFalhaLigacao; }
    // StripExcludeTables split into its items when it is not blank.
    static void divideExcluidas(CImportExportXML &x);
    static const QStringList &excluidas(const CImportExportXML &x) { return x.m_listaExcluidas; }
    static const CImportExportXML::PassoFinal &antesDeConfirmar(const CImportExportXML &x) { return x.m_antesDeConfirmar; }
};

namespace transfer_steps {

// The names of sp_tables' rows of type TABLE, in the order returned.
QStringList tabelasDoCatalogo(const ado::Connection &conn, const QString &spTables);

// A name of the list (blanks and empty items ignored), compared whole
// without regard to case.
bool naLista(const QStringList &lista, const QString &tabela);
// The backup's rule: the list, and the prefixes "LOCK" and "TRANSA".
bool excluidaDaSeguranca(const QStringList &lista, const QString &tabela);
// The restore's: the list and "TRANSA" when the list is not blank, and dtproperties.
bool excluidaDaReposicao(const QString &stripExcludeTables, const QStringList &lista, const QString &tabela);

// A table name that can stand in a file name (no folder separator, no "..").
bool nomeDeFicheiroAceite(const QString &tabela);

// The run's work folder: the one given, or a private one made for the run
// and removed with everything in it when the run ends.
class PastaDaCorrida {
public:
    explicit PastaDaCorrida(const QString &dada);
    ~PastaDaCorrida();
    PastaDaCorrida(const PastaDaCorrida &) = delete;
    PastaDaCorrida &operator=(const PastaDaCorrida &) = delete;
    const QString &caminho() const { return m_caminho; }
    QString ficheiro(const QString &nome) const;

private:
    QString m_caminho;
    bool m_propria = false;
};

// Closes a connection on every way out of a run.
class LigacaoDaCorrida {
public:
    LigacaoDaCorrida() = default;
    ~LigacaoDaCorrida();
    LigacaoDaCorrida(const LigacaoDaCorrida &) = delete;
    LigacaoDaCorrida &operator=(const LigacaoDaCorrida &) = delete;
    ado::Connection &operator*() { return m_conn; }
    ado::Connection *operator->() { return &m_conn; }

private:
    ado::Connection m_conn;
};

// Every table of a backup read at one moment: a snapshot where the database
// allows it (the embedded server always; SQL Server with snapshot isolation
// allowed), else one serializable transaction. Ended by its destructor.
class LeituraConsistente {
public:
    explicit LeituraConsistente(ado::Connection &conn);
    ~LeituraConsistente();
    // The transaction's first read: SQL Server refuses a snapshot there when
    // the database does not allow one, and the read is made again in a
    // serializable transaction.
    void primeiraLeitura(const std::function<void()> &leitura);
    LeituraConsistente(const LeituraConsistente &) = delete;
    LeituraConsistente &operator=(const LeituraConsistente &) = delete;

private:
    ado::Connection &m_conn;
};

// The failure of a step as the caller gets it.
ResultadoTransferencia falhou(const std::exception &e);
ResultadoTransferencia falhou(long numero, const QString &descricao);

// The database alone for the run's connection (SQL_SingleUser, its wait
// bounded); multi-user again when it goes. RtError when others stay.
class UtilizadorUnico {
public:
    UtilizadorUnico(ado::Connection &conn, const QString &baseDados, int esperaSegundos);
    ~UtilizadorUnico();
    UtilizadorUnico(const UtilizadorUnico &) = delete;
    UtilizadorUnico &operator=(const UtilizadorUnico &) = delete;

private:
    ado::Connection &m_conn;
    QString m_baseDados;
};

// The critical message of a run that failed (shown when the caller allows it).
void mostraFalha(const ResultadoTransferencia &r, bool mostra);

// Raises the run's own refusal (number 5, the Portuguese text).
[[noreturn]] void recusa(const QString &texto);

} // namespace transfer_steps
} // namespace wd::backup
