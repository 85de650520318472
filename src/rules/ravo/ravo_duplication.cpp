#include "rules/ravo/ravo.h"
#include "rules/ravo/ravo_reads.h"

#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/runtime/rt_error.h"

namespace wd {

namespace ravo_duplication_detail {

// The row key of a table: the layout tables have their own.
QString chaveDaTabela(const QString &tabela)
{
    if (tabela.compare(QLatin1String("PCAMPOS"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("ID");
    if (tabela.compare(QLatin1String("PDOCUMENTOS"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Record");
    return QStringLiteral("NumRegisto");
}

// The identity columns of the suite's tables are never copied.
bool copia(const QString &coluna, const QString &excepcao)
{
    for (const char *identidade : {"NUMREGISTO", "NUMREGSITO", "ID", "RECORD"})
        if (coluna.compare(QLatin1String(identidade), Qt::CaseInsensitive) == 0)
            return false;
    return coluna.compare(excepcao, Qt::CaseInsensitive) != 0;
}

// The column list of the last copy and the description it was made from: a
// run of copies of one table reads the same names each time, and building
// the list (upper case, identifiers, joined) costs more than the copy.
// Kept only while the description read gives the very same names.
class ListaDeColunas {
public:
    const QString &de(const ado::Recordset &descricao, const QString &excepcao)
    {
        const int total = descricao.Fields().Count();
        if (!igual(descricao, total, excepcao)) {
            m_excepcao = excepcao;
            m_nomes.clear();
            m_nomes.reserve(total);
            QStringList colunas;
            for (int i = 0; i < total; ++i) {
                m_nomes << descricao(i).Name();
                if (copia(m_nomes.back(), excepcao))
                    colunas << db::sqlIdentifier(m_nomes.back().toUpper());
            }
            m_lista = colunas.join(u',');
        }
        return m_lista;
    }

private:
    bool igual(const ado::Recordset &descricao, int total, const QString &excepcao) const
    {
        if (total != m_nomes.size() || excepcao != m_excepcao || m_lista.isEmpty())
            return false;
        for (int i = 0; i < total; ++i)
            if (descricao(i).Name() != m_nomes.at(i))
                return false;
        return true;
    }

    QString m_excepcao;
    QStringList m_nomes;
    QString m_lista;
};

ListaDeColunas &ultimaLista()
{
    thread_local ListaDeColunas lista;
    return lista;
}

} // namespace ravo_duplication_detail

qint32 Ravo::ReplicaRegistoNormal(const QString &strTabela, qint32 lngNumRegisto, const QString &strCampoExcepcao,
                                  QString &strTabelaDestino, ado::Connection &ConnLiga)
{
    using namespace ravo_duplication_detail;
    // An open connection has its text: the text is only looked at when it is not.
    if (ConnLiga.State() != ado::adStateOpen && ConnLiga.ConnectionString().isEmpty())
        ravo_reads::useCompanyWhenClosed(ConnLiga);
    if (strTabelaDestino.isEmpty())
        strTabelaDestino = strTabela;
    const QString chave = db::sqlIdentifier(chaveDaTabela(strTabela));
    const QString origem = QStringLiteral(" From ") + db::sqlTableName(strTabela) + QStringLiteral(" Where ") + chave
                           + u'=' + QString::number(lngNumRegisto);

    // The row must exist; the columns come from the table's description (no
    // row's values read for their names).
    {
        ado::Recordset rs;
        rs.Open(QStringLiteral("Select ") + chave + origem, ConnLiga, ado::adOpenForwardOnly, ado::adLockReadOnly);
        const bool semLinha = rs.Eof();
        rs.Close();
        if (semLinha)
            throw RtError(3021, QStringLiteral("O registo ") + QString::number(lngNumRegisto)
                                    + QStringLiteral(" não existe na tabela ") + strTabela + u'.');
    }
    QString lista;
    {
        ado::Recordset rs;
        rs.Open(QStringLiteral("Select * From ") + db::sqlTableName(strTabela) + QStringLiteral(" Where 1=0"), ConnLiga,
                ado::adOpenForwardOnly, ado::adLockReadOnly);
        lista = ultimaLista().de(rs, strCampoExcepcao);
        rs.Close();
    }
    // One batch on the caller's connection, in its transaction: no procedure
    // to create (no DDL right, no name to collide), and the identity of this
    // insert, not of a trigger's.
    ado::Recordset novo = ConnLiga.Execute(QStringLiteral("Insert Into ") + db::sqlTableName(strTabelaDestino)
                                           + QStringLiteral(" (") + lista + QStringLiteral(") Select ") + lista + origem
                                           + QStringLiteral("; Select Convert(int, SCOPE_IDENTITY()) as NovoRegisto"));
    const qint32 registo = novo.Eof() ? 0 : novo(0).Value().toLong();
    novo.Close();
    return registo;
}

} // namespace wd
