/*
 * Holds the steps that export and import runs lean on: choosing tables, opening the connection,
 * and turning failures into a result or a message. Several are objects whose constructor takes
 * something (a folder, a transaction, single-user mode) and whose destructor gives it back, so an
 * exception midway also undoes it. Those that use the connection again in their destructor need it
 * to outlive them.
 */
#include "backup/transfer/transfer_steps.h"

#include "core/files/temp_names.h"
#include "core/errors/error_reporter.h"
#include "core/session/session_state.h"
#include "platform/db/ado/recordset.h"
#include "platform/forms/constants.h"
#include "platform/forms/prompt_service.h"
#include "platform/forms/run_time.h"
#include "rules/ravo/ravo.h"
#include "platform/runtime/rt_error.h"

#include <QDir>

namespace wd::backup {

void TransferenciaInterna::divideExcluidas(CImportExportXML &x)
{
    // Emptied first, so a second run on the same object does not keep the old names. Blank text
    // skips DivideLista, which would answer with one empty item.
    x.m_listaExcluidas.clear();
    if (!x.m_stripExcludeTables.trimmed().isEmpty())
        x.m_listaExcluidas = CImportExportXML::DivideLista(x.m_stripExcludeTables, QStringLiteral(","));
}

bool TransferenciaInterna::abreOuMostra(CImportExportXML &x, ado::Connection &conn, const QString &database,
                                        const QString &erro, QChar quebra, bool mostra)
{
    if (abre(x, conn, database))
        return true;
    // Without the message the failure still stays in x, where the caller can read its number and
    // text.
    if (mostra)
        forms::msgBox(erro + quebra + QString::number(x.m_numeroFalhaLigacao) + quebra + x.m_descricaoFalhaLigacao,
                      forms::vbCritical);
    return false;
}

namespace transfer_steps {

QStringList tabelasDoCatalogo(const ado::Connection &conn, const QString &spTables)
{
    ado::Recordset rs;
    rs.Open(spTables, conn, ado::adOpenForwardOnly, ado::adLockReadOnly);
    QStringList tabelas;
    // The catalog also lists views and system tables; only rows typed TABLE are kept. A recordset
    // that did not stay open gives an empty list.
    for (; rs.State() == ado::adStateOpen && !rs.Eof(); rs.MoveNext())
        if (rs(QStringLiteral("table_type")).Value().toStringOrEmpty().trimmed().compare(QLatin1String("TABLE"),
                                                                                          Qt::CaseInsensitive)
            == 0)
            tabelas << rs(QStringLiteral("table_name")).Value().toStringOrEmpty();
    if (rs.State() == ado::adStateOpen)
        rs.Close();
    return tabelas;
}

bool naLista(const QStringList &lista, const QString &tabela)
{
    // Case and outer spaces do not count, and blank items are passed over: the list "Artigos,
    // clientes," matches "Clientes", while its empty last item matches nothing.
    const QString nome = tabela.trimmed();
    for (const QString &item : lista)
        if (!item.trimmed().isEmpty() && item.trimmed().compare(nome, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool excluidaDaSeguranca(const QStringList &lista, const QString &tabela)
{
    // Beyond the list, the name's start decides, in either case: "Locks1" and "transaX" are left
    // out even when the list is empty.
    return naLista(lista, tabela) || tabela.left(4).compare(QLatin1String("LOCK"), Qt::CaseInsensitive) == 0
           || tabela.left(6).compare(QLatin1String("TRANSA"), Qt::CaseInsensitive) == 0;
}

bool excluidaDaReposicao(const QString &stripExcludeTables, const QStringList &lista, const QString &tabela)
{
    if (tabela.compare(QLatin1String("dtproperties"), Qt::CaseInsensitive) == 0)
        return true;
    // With no exclusion text only dtproperties is left out, so "TransaX" is restored; once the
    // text names some table, "TransaX" is left out too. Names starting with LOCK are not tested
    // here, unlike in excluidaDaSeguranca.
    if (stripExcludeTables.trimmed().isEmpty())
        return false;
    return naLista(lista, tabela) || tabela.left(6).compare(QLatin1String("TRANSA"), Qt::CaseInsensitive) == 0;
}

bool nomeDeFicheiroAceite(const QString &tabela)
{
    // The name must stay a single component of a path. The test for two dots is broad: "a..b" is
    // refused as well.
    return !tabela.isEmpty() && !tabela.contains(QLatin1Char('/')) && !tabela.contains(QLatin1Char('\\'))
           && !tabela.contains(QLatin1String("..")) && !tabela.contains(QChar(0));
}

PastaDaCorrida::PastaDaCorrida(const QString &dada)
{
    // A folder given by the caller is used as it is and left in place; only one created here is
    // marked as the run's own, which lets the destructor remove it with its contents.
    if (!dada.isEmpty()) {
        m_caminho = dada;
        return;
    }
    m_caminho = files::createUniqueTempFolder(gLoginSQL());
    m_propria = true;
}

PastaDaCorrida::~PastaDaCorrida()
{
    if (m_propria)
        QDir(m_caminho).removeRecursively();
}

QString PastaDaCorrida::ficheiro(const QString &nome) const
{
    return QDir(m_caminho).filePath(nome);
}

LigacaoDaCorrida::~LigacaoDaCorrida()
{
    // An exception leaving a destructor would end the program, above all while another failure is
    // unwinding the stack.
    try {
        if (m_conn.State() == ado::adStateOpen)
            m_conn.Close();
    } catch (...) {
    }
}

LeituraConsistente::LeituraConsistente(ado::Connection &conn) : m_conn(conn)
{
    // The level is set before the transaction begins, because SQL Server does not let a running
    // transaction change to SNAPSHOT.
    m_conn.Execute(QStringLiteral("SET TRANSACTION ISOLATION LEVEL SNAPSHOT"), nullptr, ado::adExecuteNoRecords);
    m_conn.BeginTrans();
}

void LeituraConsistente::primeiraLeitura(const std::function<void()> &leitura)
{
    // "Snapshot isolation transaction failed accessing database ... because
    // snapshot isolation is not allowed in this database."
    constexpr long kSnapshotNaoPermitido = 3952;
    // SQL Server reports that snapshot is not allowed at the first data access, not at BeginTrans,
    // so the run's first read must pass through here. That read may run twice and has to start its
    // own results afresh each time.
    try {
        leitura();
        return;
    } catch (const RtError &) {
        const ado::Errors errors = m_conn.Errors();
        if (errors.Count() == 0 || errors.Item(0).NativeError() != kSnapshotNaoPermitido)
            throw;
    }
    // The failed transaction is ended first; the repeat then reads under SERIALIZABLE, and a
    // second failure goes to the caller.
    m_conn.RollbackTrans();
    m_conn.Execute(QStringLiteral("SET TRANSACTION ISOLATION LEVEL SERIALIZABLE"), nullptr, ado::adExecuteNoRecords);
    m_conn.BeginTrans();
    leitura();
}

LeituraConsistente::~LeituraConsistente()
{
    try {
        if (m_conn.inTransaction())
            m_conn.RollbackTrans(); // it wrote nothing
        // The isolation level belongs to the session, not the transaction, and would otherwise
        // carry over to later work on this connection.
        m_conn.Execute(QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ COMMITTED"), nullptr,
                       ado::adExecuteNoRecords);
    } catch (...) {
    }
}

UtilizadorUnico::UtilizadorUnico(ado::Connection &conn, const QString &baseDados, int esperaSegundos)
    : m_conn(conn), m_baseDados(baseDados)
{
    // The wait for the others is the command's own time-out: bounded here.
    const int antes = m_conn.CommandTimeout();
    // A time-out of 0 would wait without end, so 0 or less becomes 1 second. The earlier value is
    // put back before the result is judged.
    m_conn.setCommandTimeout(std::max(1, esperaSegundos));
    const bool sozinho = gRavo().SQL_SingleUser(m_conn, m_baseDados);
    m_conn.setCommandTimeout(antes);
    // Throwing in the constructor means the destructor does not run, so SQL_MultiUser is not
    // called for a mode that was refused.
    if (!sozinho)
        throw RtError(rterr::PathFileAccessError,
                      QStringLiteral("Há outros postos ligados à empresa (base de dados %1). A reposição só pode ser feita "
                                     "quando nenhum outro posto a estiver a usar.")
                          .arg(m_baseDados));
}

UtilizadorUnico::~UtilizadorUnico()
{
    gRavo().SQL_MultiUser(m_conn, m_baseDados);
}

void mostraFalha(const ResultadoTransferencia &r, bool mostra)
{
    if (!mostra)
        return;
    forms::setMousePointer(forms::MousePointer::Default);
    forms::msgBox(QString::number(r.numero) + u'\n' + r.descricao + QStringLiteral("\nTransferência Abortada!"),
                  forms::vbCritical);
}

ResultadoTransferencia falhou(long numero, const QString &descricao)
{
    // concluida keeps its false default, so the result tests as a failure even when numero is 0.
    ResultadoTransferencia r;
    r.numero = numero;
    r.descricao = descricao;
    return r;
}

ResultadoTransferencia falhou(const std::exception &e)
{
    const auto *rt = dynamic_cast<const RtError *>(&e);
    return falhou(rt ? rt->number() : -2147467259, errorDescription(e));
}

void recusa(const QString &texto)
{
    // Never returns: the caller's remaining steps are skipped, and falhou can turn the exception
    // into a result with this number.
    throw RtError(rterr::InvalidProcedureCall, texto);
}

} // namespace transfer_steps
} // namespace wd::backup
