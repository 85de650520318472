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
// Kept only while the description read gives the very same names; the copy's
// batch, made of the list, is kept with it for the same source and target.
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
            m_lote.clear();
        }
        return m_lista;
    }

    // The copy and the read of its identity and of the rows it inserted, in
    // one batch: into destino, from origem (" From ... Where key=n").
    const QString &lote(const QString &destino, const QString &origem)
    {
        if (m_lote.isEmpty() || destino != m_destino || origem != m_origem) {
            m_destino = destino;
            m_origem = origem;
            m_lote = QStringLiteral("Insert Into ") + db::sqlTableName(destino) + QStringLiteral(" (") + m_lista
                     + QStringLiteral(") Select ") + m_lista + origem
                     + QStringLiteral("; Select Convert(int, SCOPE_IDENTITY()) as NovoRegisto, @@ROWCOUNT as Copiados");
        }
        return m_lote;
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
    QString m_destino, m_origem, m_lote;
};

ListaDeColunas &ultimaLista()
{
    thread_local ListaDeColunas lista;
    return lista;
}

// The texts of the last copy's source row: a run copies one row again and again.
struct Origem {
    QString tabela;
    qint32 registo = 0;
    QString texto;     // " From t Where key=n"
    QString descricao; // the table's description, no row
    const Origem &de(const QString &t, qint32 r)
    {
        if (descricao.isEmpty() || r != registo || t != tabela) {
            tabela = t;
            registo = r;
            texto = QStringLiteral(" From ") + db::sqlTableName(t) + QStringLiteral(" Where ")
                    + db::sqlIdentifier(chaveDaTabela(t)) + u'=' + QString::number(r);
            descricao = QStringLiteral("Select * From ") + db::sqlTableName(t) + QStringLiteral(" Where 1=0");
        }
        return *this;
    }
};

Origem &ultimaOrigem()
{
    thread_local Origem origem;
    return origem;
}

[[noreturn]] void semRegisto(const QString &tabela, qint32 registo)
{
    throw RtError(3021, QStringLiteral("O registo ") + QString::number(registo)
                            + QStringLiteral(" não existe na tabela ") + tabela + u'.');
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
    const Origem &origem = ultimaOrigem().de(strTabela, lngNumRegisto);

    // The columns come from the table's description (no row's values read
    // for their names).
    ListaDeColunas &lista = ultimaLista();
    {
        ado::Recordset rs;
        rs.Open(origem.descricao, ConnLiga, ado::adOpenForwardOnly, ado::adLockReadOnly);
        lista.de(rs, strCampoExcepcao);
        rs.Close();
    }
    // One batch on the caller's connection, in its transaction: no procedure
    // to create (no DDL right, no name to collide), and the identity of this
    // insert, not of a trigger's. A source row that does not exist inserts
    // nothing: the rows the copy inserted say so.
    ado::Recordset novo = ConnLiga.Execute(lista.lote(strTabelaDestino, origem.texto));
    const bool copiado = !novo.Eof() && novo(1).Value().toLong() > 0;
    const qint32 registo = copiado ? novo(0).Value().toLong() : 0;
    novo.Close();
    if (!copiado)
        semRegisto(strTabela, lngNumRegisto);
    return registo;
}

} // namespace wd
