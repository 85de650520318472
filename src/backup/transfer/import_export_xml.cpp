/*
 * Opens the SQL connection for a transfer and answers small questions about lists, tables and
 * fields. A failure to connect is not thrown to the caller: its number and text stay in the
 * object, to be read after a false return. The range setters bring a value to the nearest bound
 * instead of refusing it.
 */
#include "backup/transfer/import_export_xml.h"

#include "core/connections/connection_texts.h"
#include "core/errors/error_reporter.h"
#include "core/session/session_state.h"
#include "core/sql/recordset_state.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/runtime/rt_error.h"

namespace wd::backup {

CImportExportXML::CImportExportXML() = default;
CImportExportXML::~CImportExportXML() = default;

void CImportExportXML::setEventRespondOcur(qint32 value)
{
    // A count below 1 would divide by zero at the first row.
    m_eventRespondOcur = value < 1 ? 1 : value;
}

void CImportExportXML::setZipCompressionFactor(qint16 value)
{
    // -3 becomes 0, 12 becomes 9 and 6 stays 6.
    m_zipCompressionFactor = value < 0 ? qint16(0) : value > 9 ? qint16(9) : value;
}

bool CImportExportXML::AbreLigacaoSQL(ado::Connection &conn, const QString &server, const QString &database,
                                      const QString &login, const QString &password)
{
    try {
        // ADO takes a new connection time-out only while the connection is closed, so this comes
        // before the two settings.
        if (conn.State() == ado::adStateOpen)
            conn.Close();
        conn.setCommandTimeout(m_sqlCommandTimeout);
        conn.setConnectionTimeout(m_sqlConnectionTimeout);
        const QString tipo = gTipoAutenticacao().trimmed().isEmpty() ? QStringLiteral("SQL") : gTipoAutenticacao();
        const QString text = connectionTextFor(tipo, server, database, login, false);
        if (text.isEmpty())
            throw RtError(-2147217843, QStringLiteral("Tipo de autenticação desconhecido: %1").arg(tipo));
        // The text is built without the password, which goes to Open as its own argument.
        conn.Open(text, QString(), password);
        return true;
    } catch (const std::exception &e) {
        // An unknown authentication type, thrown above, ends here too. A later success does not
        // clear the kept number and text, so they count only after false.
        const auto *rt = dynamic_cast<const RtError *>(&e);
        m_numeroFalhaLigacao = rt ? rt->number() : -2147467259;
        m_descricaoFalhaLigacao = errorDescription(e);
        return false;
    }
}

QStringList CImportExportXML::DivideLista(const QString &text, const QString &delimiter)
{
    // Empty text still gives one item, an empty one.
    QStringList items = text.split(delimiter);
    for (QString &item : items)
        item = item.trimmed();
    return items;
}

bool CImportExportXML::TabelaExiste(const ado::Connection &conn, const QString &table)
{
    try {
        ado::Recordset rs;
        rs.Open(QStringLiteral("sp_tables @table_name = ") + db::sqlQuote(table), conn, ado::adOpenForwardOnly,
                ado::adLockReadOnly);
        const bool existe = rs.State() == ado::adStateOpen && !RecordsetVazio(rs);
        if (rs.State() == ado::adStateOpen)
            rs.Close();
        return existe;
    } catch (...) {
        return false;
    }
}

QString CImportExportXML::ColunaIdentidade(const ado::Recordset &rs)
{
    const ado::Fields fields = rs.Fields();
    for (int i = 0; i < fields.Count(); ++i)
        if (fields.Item(i).Attributes() == ado::adFldFixed)
            return fields.Item(i).Name();
    return {};
}

} // namespace wd::backup
